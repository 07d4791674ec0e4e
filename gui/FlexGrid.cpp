#include "FlexGrid.h"

#include "Number.h"
#include "Twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QMetaObject>
#include <algorithm>

namespace {
constexpr int kDefaultColWidthTwips = 975;
// Every list is striped with rows of this height; starting there spares
// resizing 200,000 rows.
constexpr int kDefaultRowHeightTwips = 350;
constexpr QRgb kNoColor = 0;

GridDataProbe gDataProbe = nullptr;

std::uint64_t cellKey(int row, int col)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32) | static_cast<std::uint32_t>(col);
}

// An inline cell: the flag, the sign, the number of places after the point
// (0 to 3) and the digits without the point as one whole number.
constexpr std::uint32_t kNegative = 0x40000000u;
constexpr int kPlacesShift = 28;
constexpr std::uint32_t kDigitsMask = 0x0fffffffu;
constexpr int kMostPlaces = 3;

// A set of inline cells, for walking a column's distinct texts: an id column
// of a million rows holds a million of them.
class InlineSet {
public:
    // True when `cell` was not in the set yet.
    bool insert(std::uint32_t cell)
    {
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
        return static_cast<std::size_t>((static_cast<std::uint64_t>(cell) * 0x9e3779b97f4a7c15ull) >> 32) &
               (m_slots.size() - 1);
    }
    void grow()
    {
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
}  // namespace

void setGridDataProbe(GridDataProbe probe)
{
    gDataProbe = probe;
}

namespace {

int unit(QChar c)
{
    return c.unicode();
}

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
    const bool negative = unit(c[0]) == '-';
    if (negative)
        ++i;
    const qsizetype wholeStart = i;
    std::uint32_t digits = 0;
    for (; i < n && digit(i); ++i) {
        digits = digits * 10 + static_cast<std::uint32_t>(unit(c[i]) - '0');
        if (digits > kDigitsMask)
            return std::nullopt;
    }
    const qsizetype whole = i - wholeStart;
    // "007" would come back as "7".
    if (whole == 0 || (whole > 1 && unit(c[wholeStart]) == '0'))
        return std::nullopt;
    int places = 0;
    if (i < n) {
        if (unit(c[i]) != '.')
            return std::nullopt;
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
    return FlexGridModel::kInlineFlag | (negative ? kNegative : 0u) |
           (static_cast<std::uint32_t>(places) << kPlacesShift) | digits;
}

}  // namespace

std::optional<std::uint32_t> FlexGridModel::inlineCell(const QString& text)
{
    return inlineFrom(text.constData(), text.size());
}

std::optional<std::uint32_t> FlexGridModel::inlineCell(std::string_view utf8)
{
    return inlineFrom(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::optional<std::uint32_t> FlexGridModel::inlineDecimal(std::int64_t scaled, int places)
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

QString FlexGridModel::inlineText(std::uint32_t cell)
{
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
    do {
        out[--start] = static_cast<char16_t>(u'0' + digits % 10);
        digits /= 10;
    } while (digits != 0);
    if (cell & kNegative)
        out[--start] = u'-';
    return QString::fromUtf16(out + start, 16 - start);
}

// ---------------------------------------------------------------- model

FlexGridModel::FlexGridModel(QObject* parent) : QAbstractTableModel(parent)
{
    m_pool.emplace_back();
    m_poolIndex.insert(QString(), 0);
}

int FlexGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int FlexGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_cols)
        return {};
    if (gDataProbe)
        gDataProbe(index.row(), index.column(), role);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        const QString t = text(index.row(), index.column());
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    case Qt::BackgroundRole: {
        const QColor c = background(index.row(), index.column());
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::TextAlignmentRole: {
        // General alignment: numbers to the right, words to the left.
        const std::uint32_t cell = m_cells[cellIndex(index.row(), index.column())];
        const Qt::Alignment h = isInline(cell) || isNumeric(m_pool[cell]) ? Qt::AlignRight : Qt::AlignLeft;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

void FlexGridModel::setShape(int rows, int cols)
{
    rows = std::max(0, rows);
    cols = std::max(0, cols);
    if (cols == m_cols) {
        setRows(rows);
        return;
    }
    dropUnfiltered();
    m_lastText.clear();
    beginResetModel();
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
    endResetModel();
}

void FlexGridModel::setCols(int cols)
{
    setShape(m_rows, cols);
}

void FlexGridModel::setRows(int rows)
{
    rows = std::max(0, rows);
    if (rows == m_rows)
        return;
    dropUnfiltered();
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_cells.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(m_cols), 0);
        m_rowColor.resize(static_cast<std::size_t>(rows), kNoColor);
        m_rows = rows;
        endInsertRows();
        return;
    }
    beginRemoveRows({}, rows, m_rows - 1);
    m_cells.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(m_cols));
    m_rowColor.resize(static_cast<std::size_t>(rows));
    for (auto it = m_cellColor.begin(); it != m_cellColor.end();) {
        if (static_cast<int>(it.key() >> 32) >= rows)
            it = m_cellColor.erase(it);
        else
            ++it;
    }
    m_rows = rows;
    endRemoveRows();
    // A list cut back to its heading row is about to be filled again, mostly
    // with the texts it had: they stay in the pool, with their widths, unless
    // the pool has grown well past what it held when it was last compacted.
    if (rows <= 1 && !m_filling && m_pool.size() > 2 * m_poolKept + 1024)
        compactPool();
}

QString FlexGridModel::text(int row, int col) const
{
    if (row < 0 || col < 0 || row >= m_rows || col >= m_cols)
        return {};
    const std::uint32_t cell = m_cells[cellIndex(row, col)];
    return isInline(cell) ? inlineText(cell) : m_pool[cell];
}

void FlexGridModel::setText(int row, int col, const QString& text)
{
    if (row < 0 || col < 0 || row >= m_rows || col >= m_cols)
        return;
    m_cells[cellIndex(row, col)] = intern(col, text);
    dropUnfiltered();
    scheduleRefresh();
}

std::uint32_t FlexGridModel::intern(int col, const QString& text)
{
    if (text.isEmpty())
        return 0;
    if (static_cast<std::size_t>(col) >= m_lastText.size())
        m_lastText.resize(static_cast<std::size_t>(m_cols));
    LastText& last = m_lastText[static_cast<std::size_t>(col)];
    if (text.constData() == last.text.constData() && text.size() == last.text.size())
        return last.id;
    last.id = intern(text);
    last.text = text;
    return last.id;
}

std::uint32_t FlexGridModel::intern(const QString& text)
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

void FlexGridModel::compactPool()
{
    m_lastText.clear();
    std::vector<std::uint32_t> remap(m_pool.size(), 0);
    std::vector<QString> pool;
    QHash<QString, std::uint32_t> index;
    pool.emplace_back();
    index.insert(QString(), 0);
    for (std::uint32_t& id : m_cells) {
        if (isInline(id))
            continue;
        if (id != 0 && remap[id] == 0) {
            remap[id] = static_cast<std::uint32_t>(pool.size());
            index.insert(m_pool[id], remap[id]);
            pool.push_back(m_pool[id]);
        }
        id = remap[id];
    }
    for (auto it = m_utf8Index.begin(); it != m_utf8Index.end();) {
        if (remap[it->second] == 0) {
            it = m_utf8Index.erase(it);
        } else {
            it->second = remap[it->second];
            ++it;
        }
    }
    std::vector<int> widths(pool.size(), -1);
    for (std::size_t id = 1; id < std::min(remap.size(), m_poolWidth.size()); ++id) {
        if (remap[id] != 0)
            widths[remap[id]] = m_poolWidth[id];
    }
    m_poolWidth = std::move(widths);
    m_pool = std::move(pool);
    m_poolIndex = std::move(index);
    m_poolKept = m_pool.size();
}

std::uint32_t FlexGridModel::internUtf8(std::string_view utf8)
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

void FlexGridModel::removeRow(int row)
{
    if (row < 0 || row >= m_rows)
        return;
    dropUnfiltered();
    beginRemoveRows({}, row, row);
    const auto first = m_cells.begin() + static_cast<std::ptrdiff_t>(cellIndex(row, 0));
    m_cells.erase(first, first + m_cols);
    m_rowColor.erase(m_rowColor.begin() + row);
    if (!m_cellColor.isEmpty()) {
        QHash<std::uint64_t, QRgb> moved;
        for (auto it = m_cellColor.cbegin(); it != m_cellColor.cend(); ++it) {
            const int r = static_cast<int>(it.key() >> 32);
            const int c = static_cast<int>(it.key() & 0xffffffffu);
            if (r != row)
                moved.insert(cellKey(r > row ? r - 1 : r, c), it.value());
        }
        m_cellColor = std::move(moved);
    }
    --m_rows;
    endRemoveRows();
}

void FlexGridModel::keepRows(const std::vector<bool>& keep)
{
    const auto flag = [&](int r) { return static_cast<std::size_t>(r) < keep.size() && keep[static_cast<std::size_t>(r)]; };
    beginResetModel();
    // The kept rows go into new arrays; the full ones are moved aside (the
    // first filter) or dropped (a filter on a filter), never copied.
    std::vector<int> newRow(static_cast<std::size_t>(m_rows), -1);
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
    if (!m_unfiltered)
        m_unfiltered = Unfiltered{m_rows, std::move(m_cells), std::move(m_rowColor), std::move(m_cellColor)};
    m_cells = std::move(cells);
    m_rowColor = std::move(rowColor);
    m_cellColor = std::move(cellColor);
    m_rows = kept;
    endResetModel();
}

std::vector<bool> FlexGridModel::rowsWhere(int col, const std::function<bool(const QString&)>& test) const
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

int FlexGridModel::widestCell(int col, const QString& widthKey, bool numbersByShape,
                              const std::function<int(const QString&)>& widthOf)
{
    if (col < 0 || col >= m_cols)
        return 0;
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
                for (std::uint32_t digits = cell & kDigitsMask; digits >= 10; digits /= 10)
                    shape *= 10;
                cell = shape | (cell & ~kDigitsMask);
            }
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

bool FlexGridModel::restoreRows()
{
    if (!m_unfiltered)
        return false;
    beginResetModel();
    m_rows = m_unfiltered->rows;
    m_cells = std::move(m_unfiltered->cells);
    m_rowColor = std::move(m_unfiltered->rowColor);
    m_cellColor = std::move(m_unfiltered->cellColor);
    m_unfiltered.reset();
    endResetModel();
    return true;
}

QColor FlexGridModel::background(int row, int col) const
{
    if (row < 0 || col < 0 || row >= m_rows || col >= m_cols)
        return {};
    if (!m_cellColor.isEmpty()) {
        const auto found = m_cellColor.constFind(cellKey(row, col));
        if (found != m_cellColor.cend())
            return QColor::fromRgb(*found);
    }
    const QRgb c = m_rowColor[static_cast<std::size_t>(row)];
    return c == kNoColor ? QColor() : QColor::fromRgb(c);
}

void FlexGridModel::setBackground(int firstRow, int lastRow, int firstCol, int lastCol, const QColor& color)
{
    if (firstRow > lastRow)
        std::swap(firstRow, lastRow);
    if (firstCol > lastCol)
        std::swap(firstCol, lastCol);
    firstRow = std::max(0, firstRow);
    firstCol = std::max(0, firstCol);
    lastRow = std::min(lastRow, m_rows - 1);
    lastCol = std::min(lastCol, m_cols - 1);
    if (firstRow > lastRow || firstCol > lastCol)
        return;
    dropUnfiltered();
    const QRgb rgb = color.isValid() ? (color.rgb() | 0xff000000u) : kNoColor;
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
    scheduleRefresh();
}

void FlexGridModel::scheduleRefresh()
{
    // Filling a grid writes every cell; the view is told once, when the
    // program is back in its event loop, instead of once per cell.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refreshPending = false;
            if (m_rows > 0 && m_cols > 0)
                emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------- view

namespace {

// Enter on a row does what a double-click on its current cell does, so that
// a row can be opened without the mouse. The key goes on to the view and the
// window as before (a dialog's default button still answers it).
class EnterOpensRow final : public QObject {
public:
    explicit EnterOpensRow(FlexGrid* grid) : QObject(grid), m_grid(grid) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const QModelIndex current = m_grid->currentIndex();
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && current.isValid()) {
            m_grid->setRow(current.row());
            m_grid->setCol(current.column());
            emit m_grid->dblClick();
        }
        return false;
    }

private:
    FlexGrid* m_grid;
};

}  // namespace

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), m_defaultRowHeight(kDefaultRowHeightTwips)
{
    setModel(&m_model);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the window's next control; the arrow keys move between cells.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    applyRowHeights();

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid()) {
            setRow(current.row());
            setCol(current.column());
        }
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        setRow(index.row());
        setCol(index.column());
        emit dblClick();
    });
    installEventFilter(new EnterOpensRow(this));
    // Inserting rows or columns in the model resets the header's sizes for them.
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] {
        for (int c = 0; c < cols(); ++c)
            applyColumnWidth(c);
        applyRowHeights();
    });
}

void FlexGrid::setRows(int rows)
{
    m_model.setRows(rows);
    for (auto it = m_rowHeight.lower_bound(std::max(rows, 0)); it != m_rowHeight.end();)
        it = m_rowHeight.erase(it);
}

void FlexGrid::setCols(int cols)
{
    m_colWidth.resize(static_cast<std::size_t>(std::max(cols, 0)), kDefaultColWidthTwips);
    m_model.setCols(cols);
}

QString FlexGrid::textMatrix(int row, int col) const
{
    return m_model.text(row, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    m_model.setText(row, col, text);
}

int FlexGrid::colWidth(int col) const
{
    if (col < 0 || col >= cols())
        return 0;
    return m_colWidth[static_cast<std::size_t>(col)];
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= cols())
        return;
    m_colWidth[static_cast<std::size_t>(col)] = std::max(0, twips);
    applyColumnWidth(col);
}

void FlexGrid::applyColumnWidth(int col)
{
    const int twips = colWidth(col);
    setColumnHidden(col, twips == 0);
    if (twips > 0)
        horizontalHeader()->resizeSection(col, twipsToPixels(twips, this));
}

int FlexGrid::rowHeight(int row) const
{
    const auto found = m_rowHeight.find(row);
    return found == m_rowHeight.end() ? m_defaultRowHeight : found->second;
}

void FlexGrid::setRowHeight(int row, int twips)
{
    if (row < 0 || row >= rows())
        return;
    twips = std::max(0, twips);
    if (twips == m_defaultRowHeight)
        m_rowHeight.erase(row);
    else
        m_rowHeight[row] = twips;
    verticalHeader()->resizeSection(row, twipsToPixels(twips, this));
}

void FlexGrid::setAllRowHeights(int twips)
{
    twips = std::max(0, twips);
    if (twips == m_defaultRowHeight && m_rowHeight.empty())
        return;
    m_defaultRowHeight = twips;
    m_rowHeight.clear();
    applyRowHeights();
}

void FlexGrid::applyRowHeights()
{
    QHeaderView* header = verticalHeader();
    // This also brings every section sized one by one back to the default.
    header->setDefaultSectionSize(twipsToPixels(m_defaultRowHeight, this));
    for (const auto& [row, twips] : m_rowHeight)
        header->resizeSection(row, twipsToPixels(twips, this));
}

void FlexGrid::setRow(int row)
{
    m_row = row;
    m_rowSel = row;
}

void FlexGrid::setCol(int col)
{
    m_col = col;
    m_colSel = col;
}

void FlexGrid::setCellBackColor(const QColor& color)
{
    if (m_fillStyle == FillStyle::Repeat)
        m_model.setBackground(m_row, m_rowSel, m_col, m_colSel, color);
    else
        m_model.setBackground(m_row, m_row, m_col, m_col, color);
}

void FlexGrid::removeItem(int row)
{
    if (row < 0 || row >= rows())
        return;
    m_model.removeRow(row);
    std::map<int, int> moved;
    for (const auto& [r, twips] : m_rowHeight) {
        if (r != row)
            moved.emplace(r > row ? r - 1 : r, twips);
    }
    m_rowHeight = std::move(moved);
}

void FlexGrid::keepRows(const std::vector<bool>& keep)
{
    if (!m_model.hasHiddenRows())
        m_unfilteredRowHeight = m_rowHeight;
    // Striped lists have no row of a height of its own: nothing to move then.
    if (!m_rowHeight.empty()) {
        std::map<int, int> moved;
        int kept = 0;
        for (int r = 0; r < rows(); ++r) {
            if (static_cast<std::size_t>(r) >= keep.size() || !keep[static_cast<std::size_t>(r)])
                continue;
            if (const auto found = m_rowHeight.find(r); found != m_rowHeight.end())
                moved.emplace(kept, found->second);
            ++kept;
        }
        m_rowHeight = std::move(moved);
    }
    m_model.keepRows(keep);  // the reset applies widths and heights again
}

bool FlexGrid::restoreRows()
{
    if (!m_model.hasHiddenRows())
        return false;
    m_rowHeight = std::move(m_unfilteredRowHeight);
    m_unfilteredRowHeight.clear();
    return m_model.restoreRows();  // the reset applies widths and heights again
}

QString FlexGrid::selectedText() const
{
    QModelIndexList cells = selectionModel()->selectedIndexes();
    if (cells.isEmpty())
        return {};
    std::sort(cells.begin(), cells.end(), [](const QModelIndex& a, const QModelIndex& b) {
        return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
    });
    QString out;
    int lastRow = cells.first().row();
    bool firstInRow = true;
    for (const QModelIndex& cell : cells) {
        if (isColumnHidden(cell.column()))
            continue;
        if (cell.row() != lastRow) {
            out += u'\n';
            lastRow = cell.row();
            firstInRow = true;
        }
        if (!firstInRow)
            out += u'\t';
        out += m_model.text(cell.row(), cell.column());
        firstInRow = false;
    }
    return out;
}

// ---------------------------------------------------------------- row sink

GridRowSink::GridRowSink(FlexGrid& grid, int expectedRows)
    : m_grid(grid),
      m_model(grid.gridModel()),
      m_row(static_cast<std::size_t>(grid.cols()), 0)
{
    // Down to the headings first. The pool keeps the old rows' texts: the
    // new rows mostly have them too. Whether it has grown too large is
    // judged at the end, against the texts the new rows use.
    m_model.m_filling = true;
    m_grid.setRows(1);
    if (expectedRows > 0)
        m_grid.setRows(expectedRows + 1);
    for (int c = 0; c < m_model.cols(); ++c)
        use(m_model.m_cells.empty() ? 0 : m_model.m_cells[m_model.cellIndex(0, c)]);
}

GridRowSink::~GridRowSink()
{
    finish();
}

void GridRowSink::use(std::uint32_t cell)
{
    if (cell == 0 || FlexGridModel::isInline(cell))
        return;
    if (cell >= m_used.size())
        m_used.resize(m_model.m_pool.size(), false);
    if (!m_used[cell]) {
        m_used[cell] = true;
        ++m_usedCount;
    }
}

void GridRowSink::put(int col, std::uint32_t cell)
{
    if (col >= 0 && static_cast<std::size_t>(col) < m_row.size()) {
        m_row[static_cast<std::size_t>(col)] = cell;
        use(cell);
    }
}

void GridRowSink::putUsed(int col, std::uint32_t cell)
{
    if (col >= 0 && static_cast<std::size_t>(col) < m_row.size())
        m_row[static_cast<std::size_t>(col)] = cell;
}

void GridRowSink::text(int col, const QString& text)
{
    if (col >= 0 && col < m_model.cols())
        put(col, m_model.intern(col, text));
}

void GridRowSink::storedText(int col, std::string_view utf8)
{
    kept(col, keepStored(utf8));
}

// A kept text counts as used from the start (a few texts, mostly used), so
// that the rows given it need not mark it again.
CellSink::Kept GridRowSink::keepStored(std::string_view utf8)
{
    const auto found = FlexGridModel::inlineCell(utf8);
    const std::uint32_t cell = found ? *found : m_model.internUtf8(utf8);
    use(cell);
    return cell;
}

void GridRowSink::number(int col, std::int64_t value)
{
    const auto cell = FlexGridModel::inlineDecimal(value, 0);
    put(col, cell ? *cell : m_model.intern(QString::number(value)));
}

void GridRowSink::amount(int col, Money amount)
{
    const auto cell = FlexGridModel::inlineDecimal(amount.units(), 4);
    put(col, cell ? *cell : m_model.intern(amount.toString()));
}

CellSink::Kept GridRowSink::keep(const QString& text)
{
    const std::uint32_t cell = m_model.intern(text);
    use(cell);
    return cell;
}

void GridRowSink::kept(int col, Kept text)
{
    putUsed(col, text);
}

void GridRowSink::endRow()
{
    if (m_finished)
        return;
    if (m_next < m_model.m_rows)
        std::copy(m_row.begin(), m_row.end(), m_model.m_cells.begin() + m_model.cellIndex(m_next, 0));
    else
        m_extra.insert(m_extra.end(), m_row.begin(), m_row.end());
    std::fill(m_row.begin(), m_row.end(), 0);
    ++m_next;
}

void GridRowSink::fitToRowsGiven()
{
    // Rows beyond the count read first (added meanwhile) are made now, all
    // at once; rows not given (gone meanwhile, or left out) are cut off.
    const int made = m_model.m_rows;
    m_grid.setRows(m_next);
    if (!m_extra.empty())
        std::copy(m_extra.begin(), m_extra.end(), m_model.m_cells.begin() + m_model.cellIndex(made, 0));
    m_extra.clear();
}

void GridRowSink::showInOrder(const std::vector<std::uint32_t>& order)
{
    if (m_finished)
        return;
    fitToRowsGiven();
    const auto cols = static_cast<std::size_t>(m_model.cols());
    const auto given = static_cast<std::size_t>(m_next - 1);
    const auto rowAt = [&](std::size_t row) {
        return m_model.m_cells.begin() + static_cast<std::ptrdiff_t>((row + 1) * cols);
    };

    // An order that names every row once is followed in place, a row moved
    // once along each cycle of it: a decade's rows are not copied whole.
    std::vector<bool> placed(given, false);
    bool everyRowOnce = order.size() == given;
    for (std::size_t i = 0; everyRowOnce && i < order.size(); ++i) {
        everyRowOnce = order[i] < given && !placed[order[i]];
        if (everyRowOnce)
            placed[order[i]] = true;
    }
    if (everyRowOnce) {
        std::fill(placed.begin(), placed.end(), false);
        std::vector<std::uint32_t> held(cols);
        for (std::size_t start = 0; start < given; ++start) {
            if (placed[start])
                continue;
            std::copy(rowAt(start), rowAt(start) + static_cast<std::ptrdiff_t>(cols), held.begin());
            std::size_t to = start;
            for (;;) {
                placed[to] = true;
                const std::size_t from = order[to];
                if (from == start) {
                    std::copy(held.begin(), held.end(), rowAt(to));
                    break;
                }
                std::copy(rowAt(from), rowAt(from) + static_cast<std::ptrdiff_t>(cols), rowAt(to));
                to = from;
            }
        }
        return;
    }

    // Rows left out or shown twice: the rows copied out in the order named.
    std::vector<std::uint32_t> sorted;
    sorted.reserve(order.size() * cols);
    for (const std::uint32_t row : order) {
        if (row < given)
            sorted.insert(sorted.end(), rowAt(row), rowAt(row) + static_cast<std::ptrdiff_t>(cols));
    }
    m_next = static_cast<int>(sorted.size() / std::max<std::size_t>(cols, 1)) + 1;
    m_grid.setRows(m_next);
    std::copy(sorted.begin(), sorted.end(), rowAt(0));
}

void GridRowSink::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    fitToRowsGiven();
    m_model.m_filling = false;
    // Texts no row uses any more are let go once they outnumber those in use.
    if (m_model.m_pool.size() > 2 * (m_usedCount + 1) + 1024)
        m_model.compactPool();
    m_model.dropUnfiltered();
    m_model.scheduleRefresh();
}
