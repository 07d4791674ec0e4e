/*
 * Converts between twips and pixels at 1440 twips to the inch, using the widget's horizontal
 * logical DPI, or 96 when there is no widget or its DPI is not positive.
 */
#include "Twips.h"

#include <QWidget>
#include <cmath>

int logicalDpi(const QWidget* widget)
{
    const int dpi = widget ? widget->logicalDpiX() : 96;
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
