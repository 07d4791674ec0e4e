#include "Twips.h"

// The inch of a twip is the logical inch, the one Qt sizes fonts given in
// points by, so that windows and their texts grow together. Qt 6 does the
// desktop's scaling itself (QT_SCALE_FACTOR, a 4K desktop's Xft.dpi of 192 or
// 144): it raises the device pixel ratio and keeps the logical inch at 96
// pixels, so a twip stays a fifteenth of a device-independent pixel at 150 %
// and 200 % and nothing is scaled twice. Only where Qt is told not to scale,
// or to round the scale down, is the logical inch more than 96 pixels; fonts
// given in points grow with it, and so do the windows. Without a widget the
// primary screen's logical inch counts.

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

int logicalDpi(const QWidget* widget)
{
    int dpi = 0;
    if (widget)
        dpi = widget->logicalDpiX();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        dpi = static_cast<int>(std::lround(screen->logicalDotsPerInchX()));
    return dpi > 0 ? dpi : 96;
}

int twipsToPixels(int twips, const QWidget* widget)
{
    return static_cast<int>(std::lround(static_cast<double>(twips) * logicalDpi(widget) / 1440.0));
}

int pixelsToTwips(int pixels, const QWidget* widget)
{
    return static_cast<int>(std::lround(static_cast<double>(pixels) * 1440.0 / logicalDpi(widget)));
}
