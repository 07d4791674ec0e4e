#include "GridRowSink.h"

#include "FlexGrid.h"

#include <algorithm>

GridRowSink::GridRowSink(FlexGrid& grid, int expectedRows)
    : m_grid(grid), m_model(grid.gridModel()), m_store(m_model.m_store), m_row(static_cast<std::size_t>(grid.cols()), 0)
{
    // Down to the headings first. The pool keeps the old rows' texts: the
    // new rows mostly have them too. Whether it has grown too large is
    // judged at the end, against the texts the new rows use.
    m_store.m_filling = true;
    m_grid.setRows(1);
    if (expectedRows > 0)
        m_grid.setRows(expectedRows + 1);
    for (int c = 0; c < m_store.cols(); ++c)
        use(m_store.m_cells.empty() ? 0 : m_store.m_cells[m_store.cellIndex(0, c)]);
}

GridRowSink::~GridRowSink()
{
    finish();
}

void GridRowSink::use(std::uint32_t cell)
{
    if (cell == 0 || GridStore::isInline(cell))
        return;
    if (cell >= m_used.size())
        m_used.resize(m_store.m_pool.size(), false);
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
    if (col >= 0 && col < m_store.cols())
        put(col, m_store.intern(col, text));
}

void GridRowSink::storedText(int col, std::string_view utf8)
{
    kept(col, keepStored(utf8));
}

// A kept text counts as used from the start (a few texts, mostly used), so
// that the rows given it need not mark it again.
CellSink::Kept GridRowSink::keepStored(std::string_view utf8)
{
    const auto found = GridStore::inlineCell(utf8);
    const std::uint32_t cell = found ? *found : m_store.internUtf8(utf8);
    use(cell);
    return cell;
}

void GridRowSink::number(int col, std::int64_t value)
{
    const auto cell = GridStore::inlineDecimal(value, 0);
    put(col, cell ? *cell : m_store.intern(QString::number(value)));
}

void GridRowSink::amount(int col, Money amount)
{
    const auto cell = GridStore::inlineDecimal(amount.units(), 4);
    put(col, cell ? *cell : m_store.intern(amount.toString()));
}

CellSink::Kept GridRowSink::keep(const QString& text)
{
    const std::uint32_t cell = m_store.intern(text);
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
    if (m_next < m_store.m_rows)
        std::copy(m_row.begin(), m_row.end(), m_store.m_cells.begin() + m_store.cellIndex(m_next, 0));
    else
        m_extra.insert(m_extra.end(), m_row.begin(), m_row.end());
    std::fill(m_row.begin(), m_row.end(), 0);
    ++m_next;
}

void GridRowSink::fitToRowsGiven()
{
    // Rows beyond the count read first (added meanwhile) are made now, all
    // at once; rows not given (gone meanwhile, or left out) are cut off.
    const int made = m_store.m_rows;
    m_grid.setRows(m_next);
    if (!m_extra.empty())
        std::copy(m_extra.begin(), m_extra.end(), m_store.m_cells.begin() + m_store.cellIndex(made, 0));
    m_extra.clear();
}

void GridRowSink::showInOrder(const std::vector<std::uint32_t>& order)
{
    if (m_finished)
        return;
    fitToRowsGiven();
    const auto cols = static_cast<std::size_t>(m_store.cols());
    const auto given = static_cast<std::size_t>(m_next - 1);
    const auto rowAt = [&](std::size_t row) {
        return m_store.m_cells.begin() + static_cast<std::ptrdiff_t>((row + 1) * cols);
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
    m_store.m_filling = false;
    // Texts no row uses any more are let go once they outnumber those in use.
    if (m_store.m_pool.size() > 2 * (m_usedCount + 1) + 1024)
        m_store.compactPool();
    m_store.dropUnfiltered();
    m_model.scheduleRefresh();
}
