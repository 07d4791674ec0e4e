#pragma once
// How wide a text shows in a fixed-pitch column: the terminal's table of
// `paydove` and the column widths of an exported workbook both count this way.

#include <QString>

// Two columns for each wide character of Chinese, Japanese and Korean, one
// for any other.
int displayWidth(const QString& text);
