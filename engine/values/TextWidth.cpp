/*
 * Counts the columns a text takes by walking its code points, two for each one in the listed East
 * Asian wide ranges and one for any other.
 */
#include "values/TextWidth.h"

#include <QList>

int displayWidth(const QString& text)
{
    int width = 0;
    // Code points are walked, not QChars, so a character outside the BMP counts once; "ab中" gives
    // 1 + 1 + 2 = 4.
    for (const char32_t u : text.toUcs4()) {
        const bool wide =
            (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0x303E) || (u >= 0x3041 && u <= 0x33FF)
            || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xA000 && u <= 0xA4CF)
            || (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F)
            || (u >= 0xFF00 && u <= 0xFF60) || (u >= 0xFFE0 && u <= 0xFFE6) || (u >= 0x20000 && u <= 0x3FFFD);
        width += wide ? 2 : 1;
    }
    return width;
}
