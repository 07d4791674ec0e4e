#include "GridHelpers.h"

#include "FlexGrid.h"
#include "GridRowSink.h"
#include "Twips.h"

#include <QFontMetrics>
#include <QHash>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <exception>

namespace {
constexpr QRgb kWhite = 0xffffff;
constexpr QRgb kPaleGreen = 0xf0fff0;
constexpr QRgb kPaleYellow = 0xffffc0;
constexpr int kRowHeightTwips = 350;
}  // namespace

void stripeGrid(FlexGrid& grid, Striping striping)
{
    // Grid lines on, so that the coloured rows stay apart.
    grid.setShowGrid(true);
    grid.setFillStyle(FlexGrid::FillStyle::Repeat);
    const int lastCol = grid.cols() - 1;
    for (int r = 0; r < grid.rows(); ++r) {
        grid.setRow(r);
        grid.setCol(0);
        grid.setColSel(lastCol);
        const QRgb rgb = striping == Striping::Reminder ? kPaleYellow : (r % 2 == 0 ? kWhite : kPaleGreen);
        grid.setCellBackColor(QColor::fromRgb(rgb));
    }
    grid.setAllRowHeights(kRowHeightTwips);
}

namespace {

// Whether the ten digits of the font are equally wide, as in most UI fonts.
// Widths already measured in one font. A list is filled again after every
// save, mostly with the texts it had, and shaping a text is most of a small
// list's fill; the cache is dropped when the font changes or it grows large.
class WidthCache {
public:
    int width(const QFontMetrics& metrics, const QString& fontKey, const QString& text)
    {
        if (fontKey != m_fontKey || m_widths.size() > 50'000) {
            m_widths.clear();
            m_fontKey = fontKey;
        }
        const auto found = m_widths.constFind(text);
        if (found != m_widths.cend())
            return *found;
        const int w = metrics.horizontalAdvance(text);
        m_widths.insert(text, w);
        return w;
    }

private:
    QString m_fontKey;
    QHash<QString, int> m_widths;
};

bool tabularDigits(const QFontMetrics& metrics)
{
    const int zero = metrics.horizontalAdvance(u'0');
    for (char16_t d = u'1'; d <= u'9'; ++d) {
        if (metrics.horizontalAdvance(QChar(d)) != zero)
            return false;
    }
    return true;
}

}  // namespace

void autoSizeColumns(const QWidget& window, FlexGrid& grid, int marginTwips)
{
    const QFontMetrics metrics(window.font());
    static WidthCache cache;
    // The font and the resolution it is measured at.
    const QString fontKey = window.font().key() + u'@' + QString::number(metrics.fontDpi());
    // Ids, amounts and dates are nearly all distinct texts. When every digit
    // has the same width, a text is as wide as the same text with each digit
    // made 0, so each such shape is measured once instead of each text.
    const bool sameDigits = tabularDigits(metrics);
    // The view draws a cell's text inside a margin on either side and next to
    // a grid line: a column as wide as its text alone would cut the text short.
    const int cellPadding = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + 1;
    // No column grows wider than about thirty Chinese characters: one long
    // name or remark would otherwise push every other column off the
    // screen. A longer text ends in an ellipsis and shows whole on hover.
    const int widestAllowed = metrics.horizontalAdvance(QString(30, QChar(0x6C49)));
    for (int c = 0; c < grid.cols(); ++c) {
        if (grid.colWidth(c) == 0)
            continue;
        const int widest = grid.gridModel().widestCell(c, fontKey, sameDigits, [&](const QString& text) {
            if (!sameDigits)
                return cache.width(metrics, fontKey, text);
            QString shape = text;
            for (QChar& ch : shape) {
                if (ch >= u'1' && ch <= u'9')
                    ch = u'0';
            }
            return cache.width(metrics, fontKey, shape);
        });
        grid.setColWidth(c, pixelsToTwips(std::min(widest, widestAllowed) + cellPadding, &window) + marginTwips + 100);
    }
}

void showListRows(const QWidget& window, FlexGrid& grid, int expectedRows, const std::function<void(CellSink&)>& read)
{
    GridRowSink sink(grid, expectedRows);
    // Rows given before a failure are shown all the same.
    std::exception_ptr failure;
    try {
        read(sink);
    } catch (...) {
        failure = std::current_exception();
    }
    sink.finish();
    stripeGrid(grid);
    autoSizeColumns(window, grid, 0);
    if (failure)
        std::rethrow_exception(failure);
}
