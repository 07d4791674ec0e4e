/*
 * Keeps a list grid's cells as one row-major array of 32-bit values. A cell is 0 (empty), an index
 * into a pool of distinct texts, or a number of up to nine digits and three places packed into the
 * value itself behind GridStore::kInlineFlag. intern and internUtf8 choose among these, and text
 * and inlineText turn a cell back into its text. Colours are one value per row plus a sparse hash
 * of per-cell overrides. keepRows sets the unfiltered arrays aside until a change calls
 * dropUnfiltered, and restoreRows brings them back; compactPool renumbers the pool to the texts
 * the cells use, and rowsWhere and widestCell look at each distinct text once.
 */
#include "GridStore.h"

#include "values/Number.h"

#include <algorithm>

namespace {
// Row colours and overrides use 0 for "none"; setBackground forces the alpha byte on every valid
// colour, so even black stays distinct from this.
constexpr QRgb kNoColor = 0;

// Row in the high 32 bits and column in the low 32, so row 2, column 5 gives 0x0000000200000005;
// the code that walks m_cellColor gets them back by shifting and masking.
std::uint64_t cellKey(int row, int col)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32) | static_cast<std::uint32_t>(col);
}

// An inline cell: the flag, the sign, the number of places after the point
// (0 to 3) and the digits without the point as one whole number.
constexpr std::uint32_t kNegative = 0x40000000u;
// Places sit in bits 28 and 29 and the digits in the low 28 bits (at most 268,435,455). For
// example, "-12.5" packs as the flag, kNegative, 1 << 28 and 125.
constexpr int kPlacesShift = 28;
constexpr std::uint32_t kDigitsMask = 0x0fffffffu;
constexpr int kMostPlaces = 3;

// A set of inline cells, for walking a column's distinct texts: an id column
// of a million rows holds a million of them. Open addressing with linear
// probing in one array, slots picked by multiplicative (Fibonacci) hashing,
// doubled when half full: O(1) expected per insert, no node per cell.
class InlineSet {
public:
    // True when `cell` was not in the set yet.
    bool insert(std::uint32_t cell)
    {
        // The first insert makes 64 slots, and an insert that would pass half full doubles them,
        // so a probe always reaches an empty slot and the loop below ends.
        if (2 * (m_count + 1) > m_slots.size())
            grow();
        std::size_t i = slot(cell);
        while (m_slots[i] != 0) {
            if (m_slots[i] == cell)
                return false;
            i = (i + 1) & (m_slots.size() - 1);
        }
        m_slots[i] = cell;
        ++m_count;
        return true;
    }

private:
    std::size_t slot(std::uint32_t cell) const
    {
        // The table size is 64 doubled some number of times, a power of two, so the mask wraps the
        // hashed value into range, as it wraps each probe step.
        return static_cast<std::size_t>((static_cast<std::uint64_t>(cell) * 0x9e3779b97f4a7c15ull) >> 32)
               & (m_slots.size() - 1);
    }
    void grow()
    {
        // Every cell held is placed again in the larger array, since a slot depends on the array's
        // size.
        std::vector<std::uint32_t> old = std::move(m_slots);
        m_slots.assign(std::max<std::size_t>(64, old.size() * 2), 0);
        for (const std::uint32_t cell : old) {
            if (cell == 0)
                continue;
            std::size_t i = slot(cell);
            while (m_slots[i] != 0)
                i = (i + 1) & (m_slots.size() - 1);
            m_slots[i] = cell;
        }
    }

    std::vector<std::uint32_t> m_slots;  // 0: empty (an inline cell always has its flag set)
    std::size_t m_count = 0;
};

int unit(QChar c)
{
    return c.unicode();
}

// Bytes from 0x80 up stay positive, and they never pass the digit test, so a UTF-8 text that is
// not ASCII is never inline.
int unit(char c)
{
    return static_cast<unsigned char>(c);
}

// The inline cell of a text in UTF-16 or UTF-8: only ASCII makes a number.
template <typename Char>
std::optional<std::uint32_t> inlineFrom(const Char* c, qsizetype n)
{
    // A sign, nine digits, the point.
    if (n == 0 || n > 11)
        return std::nullopt;
    const auto digit = [&](qsizetype i) { return unit(c[i]) >= '0' && unit(c[i]) <= '9'; };
    qsizetype i = 0;
    // Only a leading '-' is taken as a sign; "+5" finds no digit at its start and is refused.
    const bool negative = unit(c[0]) == '-';
    if (negative)
        ++i;
    const qsizetype wholeStart = i;
    std::uint32_t digits = 0;
    // Checking after each digit keeps the sum within 32 bits: 268,435,455 × 10 + 9 is still below
    // 2^32.
    for (; i < n && digit(i); ++i) {
        digits = digits * 10 + static_cast<std::uint32_t>(unit(c[i]) - '0');
        if (digits > kDigitsMask)
            return std::nullopt;
    }
    // A single "0" may start the whole part, so "0.5" is inline but "05" is not.
    const qsizetype whole = i - wholeStart;
    // "007" would come back as "7".
    if (whole == 0 || (whole > 1 && unit(c[wholeStart]) == '0'))
        return std::nullopt;
    int places = 0;
    if (i < n) {
        if (unit(c[i]) != '.')
            return std::nullopt;
        // Places extend the same whole number: "12.34" becomes digits 1234 with places 2, and a
        // fourth place is refused.
        for (++i; i < n && digit(i); ++i) {
            digits = digits * 10 + static_cast<std::uint32_t>(unit(c[i]) - '0');
            if (digits > kDigitsMask || ++places > kMostPlaces)
                return std::nullopt;
        }
        // "1.50" and "1." would come back as "1.5" and "1".
        if (i < n || places == 0 || unit(c[n - 1]) == '0')
            return std::nullopt;
    }
    // "-0" would come back as "0".
    if (negative && digits == 0)
        return std::nullopt;
    return GridStore::kInlineFlag | (negative ? kNegative : 0u) | (static_cast<std::uint32_t>(places) << kPlacesShift)
           | digits;
}

}  // namespace

// Both forms share one parser, so a text read as UTF-8 and the same text as a QString give the
// same cell.
std::optional<std::uint32_t> GridStore::inlineCell(const QString& text)
{
    return inlineFrom(text.constData(), text.size());
}

std::optional<std::uint32_t> GridStore::inlineCell(std::string_view utf8)
{
    return inlineFrom(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// `scaled` is the value times 10^places. An amount of 1.2500 comes as 12500 with places 4 and
// becomes 125 with places 2, i.e. "1.25". Zero drops every place and gives the cell for "0".
std::optional<std::uint32_t> GridStore::inlineDecimal(std::int64_t scaled, int places)
{
    // The shortest form drops the zeros at the end of the places.
    while (places > 0 && scaled % 10 == 0) {
        scaled /= 10;
        --places;
    }
    if (places > kMostPlaces || scaled > kDigitsMask || scaled < -static_cast<std::int64_t>(kDigitsMask))
        return std::nullopt;
    const bool negative = scaled < 0;
    const auto digits = static_cast<std::uint32_t>(negative ? -scaled : scaled);
    return kInlineFlag | (negative ? kNegative : 0u) | (static_cast<std::uint32_t>(places) << kPlacesShift) | digits;
}

QString GridStore::inlineText(std::uint32_t cell)
{
    // Written from the right end of the buffer; a sign, nine digits, a leading zero and a point
    // fit in 16 units.
    char16_t out[16];
    int start = 16;
    std::uint32_t digits = cell & kDigitsMask;
    const int places = static_cast<int>((cell >> kPlacesShift) & 3u);
    for (int p = 0; p < places; ++p) {
        out[--start] = static_cast<char16_t>(u'0' + digits % 10);
        digits /= 10;
    }
    if (places > 0)
        out[--start] = u'.';
    // The do-while writes at least one digit before the point: digits 5 with places 3 reads
    // "0.005".
    do {
        out[--start] = static_cast<char16_t>(u'0' + digits % 10);
        digits /= 10;
    } while (digits != 0);
    if (cell & kNegative)
        out[--start] = u'-';
    return QString::fromUtf16(out + start, 16 - start);
}

// ---------------------------------------------------------------- store

GridStore::GridStore()
{
    // Pool index 0 is the empty text, so a zeroed cell reads as "" and intern gives 0 for an empty
    // text.
    m_pool.emplace_back();
    m_poolIndex.insert(QString(), 0);
}

// With the column count unchanged the row stride is too, so only rows change; otherwise the
// overlap is copied into a new array with the new stride, cell colours are dropped and row colours
// kept.
void GridStore::setShape(int rows, int cols)
{
    rows = std::max(0, rows);
    cols = std::max(0, cols);
    if (cols == m_cols) {
        setRows(rows);
        return;
    }
    dropUnfiltered();
    // The per-column cache of last texts is sized by the column count, which is about to change.
    m_lastText.clear();
    std::vector<std::uint32_t> cells(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), 0);
    const int keepRows = std::min(rows, m_rows);
    const int keepCols = std::min(cols, m_cols);
    for (int r = 0; r < keepRows; ++r) {
        for (int c = 0; c < keepCols; ++c)
            cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c)] =
                m_cells[cellIndex(r, c)];
    }
    m_cells = std::move(cells);
    m_rowColor.resize(static_cast<std::size_t>(rows), kNoColor);
    m_cellColor.clear();
    m_rows = rows;
    m_cols = cols;
}

void GridStore::setRows(int rows)
{
    rows = std::max(0, rows);
    if (rows == m_rows)
        return;
    dropUnfiltered();
    // Added rows are zero cells (empty) with no colour.
    if (rows > m_rows) {
        m_cells.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(m_cols), 0);
        m_rowColor.resize(static_cast<std::size_t>(rows), kNoColor);
        m_rows = rows;
        return;
    }
    m_cells.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(m_cols));
    m_rowColor.resize(static_cast<std::size_t>(rows));
    // Overrides on rows cut off are removed, so a later regrow does not bring their colours back.
    for (auto it = m_cellColor.begin(); it != m_cellColor.end();) {
        if (static_cast<int>(it.key() >> 32) >= rows)
            it = m_cellColor.erase(it);
        else
            ++it;
    }
    m_rows = rows;
    // A list cut back to its heading row is about to be filled again, mostly
    // with the texts it had: they stay in the pool, with their widths, unless
    // the pool has grown well past what it held when it was last compacted.
    if (rows <= 1 && !m_filling && m_pool.size() > 2 * m_poolKept + 1024)
        compactPool();
}

// Outside the grid the text is empty rather than an error.
QString GridStore::text(int row, int col) const
{
    if (row < 0 || col < 0 || row >= m_rows || col >= m_cols)
        return {};
    const std::uint32_t cell = m_cells[cellIndex(row, col)];
    return isInline(cell) ? inlineText(cell) : m_pool[cell];
}

bool GridStore::setText(int row, int col, const QString& text)
{
    if (row < 0 || col < 0 || row >= m_rows || col >= m_cols)
        return false;
    m_cells[cellIndex(row, col)] = intern(col, text);
    dropUnfiltered();
    return true;
}

bool GridStore::isNumberCell(int row, int col) const
{
    const std::uint32_t cell = m_cells[cellIndex(row, col)];
    // Any inline cell is a number; a pool text, e.g. one with leading zeros or too many places to
    // be inline, is passed to isNumeric.
    return isInline(cell) || isNumeric(m_pool[cell]);
}

// Interns through a one-entry cache per column, for readers that hand the same QString to a column
// row after row.
std::uint32_t GridStore::intern(int col, const QString& text)
{
    if (text.isEmpty())
        return 0;
    if (static_cast<std::size_t>(col) >= m_lastText.size())
        m_lastText.resize(static_cast<std::size_t>(m_cols));
    LastText& last = m_lastText[static_cast<std::size_t>(col)];
    // Compares buffer and length, not contents: an equal text in another buffer misses here but is
    // still found by the full intern below.
    if (text.constData() == last.text.constData() && text.size() == last.text.size())
        return last.id;
    last.id = intern(text);
    last.text = text;
    return last.id;
}

// A text that fits inline never enters the pool: "42" gives an inline cell, while "007" and "1.50"
// are pooled.
std::uint32_t GridStore::intern(const QString& text)
{
    if (text.isEmpty())
        return 0;
    if (const auto cell = inlineCell(text))
        return *cell;
    const auto found = m_poolIndex.constFind(text);
    if (found != m_poolIndex.cend())
        return *found;
    const auto id = static_cast<std::uint32_t>(m_pool.size());
    m_pool.push_back(text);
    m_poolIndex.insert(text, id);
    return id;
}

void GridStore::compactPool()
{
    // Every index the pool had may now name another text, or none.
    m_lastText.clear();
    // Mark and renumber in one pass: a text gets its new index when the
    // first cell using it is met.
    std::vector<std::uint32_t> remap(m_pool.size(), 0);
    std::vector<QString> pool;
    QHash<QString, std::uint32_t> index;
    pool.emplace_back();
    index.insert(QString(), 0);
    // Pool texts get new indices in the order their first cell is met; an unused text keeps remap
    // 0 and is dropped.
    for (std::uint32_t& id : m_cells) {
        if (isInline(id))
            continue;
        // Index 0 stays 0 (remap[0] is never set), so empty cells stay empty.
        if (id != 0 && remap[id] == 0) {
            remap[id] = static_cast<std::uint32_t>(pool.size());
            index.insert(m_pool[id], remap[id]);
            pool.push_back(m_pool[id]);
        }
        id = remap[id];
    }
    // Byte keys of dropped texts are erased, and the rest point at the new indices.
    for (auto it = m_utf8Index.begin(); it != m_utf8Index.end();) {
        if (remap[it->second] == 0) {
            it = m_utf8Index.erase(it);
        } else {
            it->second = remap[it->second];
            ++it;
        }
    }
    // Measured widths follow their texts; -1 marks one not measured yet.
    std::vector<int> widths(pool.size(), -1);
    for (std::size_t id = 1; id < std::min(remap.size(), m_poolWidth.size()); ++id) {
        if (remap[id] != 0)
            widths[remap[id]] = m_poolWidth[id];
    }
    m_poolWidth = std::move(widths);
    m_pool = std::move(pool);
    m_poolIndex = std::move(index);
    // setRows compares the pool's later growth against this size before it compacts again.
    m_poolKept = m_pool.size();
}

// A repeated stored text is found by its bytes without decoding; a miss decodes, interns and
// records the bytes.
std::uint32_t GridStore::internUtf8(std::string_view utf8)
{
    if (utf8.empty())
        return 0;
    const auto found = m_utf8Index.find(utf8);
    if (found != m_utf8Index.end())
        return found->second;
    const std::uint32_t id = intern(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    m_utf8Index.emplace(std::string(utf8), id);
    return id;
}

void GridStore::removeRow(int row)
{
    if (row < 0 || row >= m_rows)
        return;
    dropUnfiltered();
    // Erasing one row's cells moves every later row up by one, since the array is row-major.
    const auto first = m_cells.begin() + static_cast<std::ptrdiff_t>(cellIndex(row, 0));
    m_cells.erase(first, first + m_cols);
    m_rowColor.erase(m_rowColor.begin() + row);
    if (!m_cellColor.isEmpty()) {
        QHash<std::uint64_t, QRgb> moved;
        for (auto it = m_cellColor.cbegin(); it != m_cellColor.cend(); ++it) {
            const int r = static_cast<int>(it.key() >> 32);
            const int c = static_cast<int>(it.key() & 0xffffffffu);
            // Overrides below the removed row move up with it; those on the row itself are
            // dropped.
            if (r != row)
                moved.insert(cellKey(r > row ? r - 1 : r, c), it.value());
        }
        m_cellColor = std::move(moved);
    }
    --m_rows;
}

void GridStore::keepRows(const std::vector<bool>& keep)
{
    const auto flag = [&](int r) {
        return static_cast<std::size_t>(r) < keep.size() && keep[static_cast<std::size_t>(r)];
    };
    // The kept rows go into new arrays; the full ones are moved aside (the
    // first filter) or dropped (a filter on a filter), never copied.
    std::vector<int> newRow(static_cast<std::size_t>(m_rows), -1);
    // newRow maps each old row to its new index or -1. With keep {true, false, true} it is {0, -1,
    // 1} and two rows stay; rows past the end of `keep` are dropped.
    int kept = 0;
    for (int r = 0; r < m_rows; ++r) {
        if (flag(r))
            newRow[static_cast<std::size_t>(r)] = kept++;
    }
    std::vector<std::uint32_t> cells;
    cells.reserve(cellIndex(kept, 0));
    std::vector<QRgb> rowColor;
    rowColor.reserve(static_cast<std::size_t>(kept));
    for (int r = 0; r < m_rows; ++r) {
        if (newRow[static_cast<std::size_t>(r)] < 0)
            continue;
        const auto first = m_cells.cbegin() + static_cast<std::ptrdiff_t>(cellIndex(r, 0));
        cells.insert(cells.end(), first, first + m_cols);
        rowColor.push_back(m_rowColor[static_cast<std::size_t>(r)]);
    }
    QHash<std::uint64_t, QRgb> cellColor;
    for (auto it = m_cellColor.cbegin(); it != m_cellColor.cend(); ++it) {
        const int to = newRow[static_cast<std::size_t>(it.key() >> 32)];
        if (to >= 0)
            cellColor.insert(cellKey(to, static_cast<int>(it.key() & 0xffffffffu)), it.value());
    }
    // Only the state before the first filter is saved; a second filter's input is simply freed, so
    // restoreRows always returns to the unfiltered grid.
    if (!m_unfiltered)
        m_unfiltered = Unfiltered{m_rows, std::move(m_cells), std::move(m_rowColor), std::move(m_cellColor)};
    m_cells = std::move(cells);
    m_rowColor = std::move(rowColor);
    m_cellColor = std::move(cellColor);
    m_rows = kept;
}

std::vector<bool> GridStore::rowsWhere(int col, const std::function<bool(const QString&)>& test) const
{
    std::vector<bool> out(static_cast<std::size_t>(m_rows), false);
    if (col < 0 || col >= m_cols)
        return out;
    // -1: not tested yet; else the answer.
    std::vector<signed char> poolAnswer(m_pool.size(), -1);
    QHash<std::uint32_t, bool> inlineAnswer;
    for (int r = 0; r < m_rows; ++r) {
        const std::uint32_t cell = m_cells[cellIndex(r, col)];
        bool yes;
        if (isInline(cell)) {
            auto found = inlineAnswer.constFind(cell);
            if (found == inlineAnswer.cend())
                found = inlineAnswer.insert(cell, test(inlineText(cell)));
            yes = *found;
        } else {
            signed char& answer = poolAnswer[cell];
            if (answer < 0)
                answer = test(m_pool[cell]) ? 1 : 0;
            yes = answer != 0;
        }
        out[static_cast<std::size_t>(r)] = yes;
    }
    return out;
}

int GridStore::widestCell(int col, const QString& widthKey, bool numbersByShape,
                          const std::function<int(const QString&)>& widthOf)
{
    if (col < 0 || col >= m_cols)
        return 0;
    // Widths are kept between calls while the key stays the same, so only texts added since are
    // measured.
    if (widthKey != m_widthKey) {
        m_widthKey = widthKey;
        m_poolWidth.clear();
    }
    m_poolWidth.resize(m_pool.size(), -1);
    int widest = 0;
    InlineSet seenInline;
    for (int r = 0; r < m_rows; ++r) {
        std::uint32_t cell = m_cells[cellIndex(r, col)];
        if (isInline(cell)) {
            if (numbersByShape) {
                // The shape's number: 1 followed by as many zeros as the cell
                // has digits after the first (0.05 and 0.01 write the same).
                std::uint32_t shape = 1;
                // For example "123.45" (digits 12345) becomes digits 10000, keeping sign and
                // places, so every signed five-digit value with two places shares one measure.
                for (std::uint32_t digits = cell & kDigitsMask; digits >= 10; digits /= 10)
                    shape *= 10;
                cell = shape | (cell & ~kDigitsMask);
            }
            // Inline cells are deduplicated for this call only; empty cells are skipped and add no
            // width.
            if (seenInline.insert(cell))
                widest = std::max(widest, widthOf(inlineText(cell)));
        } else if (cell != 0) {
            int& width = m_poolWidth[cell];
            if (width < 0)
                width = widthOf(m_pool[cell]);
            widest = std::max(widest, width);
        }
    }
    return widest;
}

bool GridStore::restoreRows()
{
    // Nothing to restore when there was no filter, or when any change since then has dropped the
    // saved rows.
    if (!m_unfiltered)
        return false;
    m_rows = m_unfiltered->rows;
    m_cells = std::move(m_unfiltered->cells);
    m_rowColor = std::move(m_unfiltered->rowColor);
    m_cellColor = std::move(m_unfiltered->cellColor);
    m_unfiltered.reset();
    return true;
}

QColor GridStore::background(int row, int col) const
{
    if (row < 0 || col < 0 || row >= m_rows || col >= m_cols)
        return {};
    // A cell's override wins over its row's colour; with neither, the invalid QColor means the
    // grid's own.
    if (!m_cellColor.isEmpty()) {
        const auto found = m_cellColor.constFind(cellKey(row, col));
        if (found != m_cellColor.cend())
            return QColor::fromRgb(*found);
    }
    const QRgb c = m_rowColor[static_cast<std::size_t>(row)];
    return c == kNoColor ? QColor() : QColor::fromRgb(c);
}

bool GridStore::setBackground(int firstRow, int lastRow, int firstCol, int lastCol, const QColor& color)
{
    // A range may be given in either direction and partly outside: rows 5..2 become 2..5, clamped
    // to the grid.
    if (firstRow > lastRow)
        std::swap(firstRow, lastRow);
    if (firstCol > lastCol)
        std::swap(firstCol, lastCol);
    firstRow = std::max(0, firstRow);
    firstCol = std::max(0, firstCol);
    lastRow = std::min(lastRow, m_rows - 1);
    lastCol = std::min(lastCol, m_cols - 1);
    if (firstRow > lastRow || firstCol > lastCol)
        return false;
    dropUnfiltered();
    const QRgb rgb = color.isValid() ? (color.rgb() | 0xff000000u) : kNoColor;
    // A range covering every column sets the row colour and clears that row's overrides, so the
    // new colour shows throughout; a narrower range writes overrides.
    const bool wholeRows = firstCol == 0 && lastCol == m_cols - 1;
    for (int r = firstRow; r <= lastRow; ++r) {
        if (wholeRows) {
            m_rowColor[static_cast<std::size_t>(r)] = rgb;
            if (!m_cellColor.isEmpty()) {
                for (int c = 0; c < m_cols; ++c)
                    m_cellColor.remove(cellKey(r, c));
            }
        } else {
            for (int c = firstCol; c <= lastCol; ++c)
                m_cellColor.insert(cellKey(r, c), rgb);
        }
    }
    return true;
}
