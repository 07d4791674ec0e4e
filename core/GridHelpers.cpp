/*
 * Colours and sizes list grids. StripeGrid selects one row at a time across every column and
 * paints it, then gives all rows one height. AutoSizeColumns measures the distinct texts of each
 * visible column with a window's font and converts the widest width to twips.
 */
#include "GridHelpers.h"

#include "FlexGrid.h"
#include "Twips.h"

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

namespace {
constexpr QRgb kWhite = 0xffffff;
constexpr QRgb kPaleGreen = 0xf0fff0;
constexpr QRgb kPaleYellow = 0xffffc0;
constexpr int kRowHeightTwips = 350;
}  // namespace

void StripeGrid(FlexGrid& grid, Striping striping)
{
    // Grid lines on, so that the coloured rows stay apart.
    grid.setShowGrid(true);
    grid.setFillStyle(FlexGrid::FillStyle::Repeat);
    const int lastCol = grid.cols() - 1;
    for (int r = 0; r < grid.rows(); ++r) {
        // The selection runs from column 0 to the last column of row r, so the colour set below
        // covers the whole row.
        grid.setRow(r);
        grid.setCol(0);
        grid.setColSel(lastCol);
        // Reminder gives every row one colour. Alternate starts with white on row 0, the heading,
        // and switches colour on each following row.
        const QRgb rgb = striping == Striping::Reminder ? kPaleYellow : (r % 2 == 0 ? kWhite : kPaleGreen);
        grid.setCellBackColor(QColor::fromRgb(rgb));
    }
    grid.setAllRowHeights(kRowHeightTwips);
}

void AutoSizeColumns(const QWidget& window, FlexGrid& grid, int marginTwips)
{
    const QFontMetrics metrics(window.font());
    for (int c = 0; c < grid.cols(); ++c) {
        // A width of 0 marks a hidden column, and skipping it leaves that width at 0.
        if (grid.colWidth(c) == 0)
            continue;
        int widest = 0;
        grid.gridModel().forEachDistinctText(c, [&](const QString& text) {
            widest = std::max(widest, metrics.horizontalAdvance(text));
        });
        // At 96 dpi, a widest text of 80 px is 80*1440/96 = 1200 twips. With a margin of 50, the
        // column becomes 1200+50+100 = 1350 twips.
        grid.setColWidth(c, pixelsToTwips(widest, &window) + marginTwips + 100);
    }
}
