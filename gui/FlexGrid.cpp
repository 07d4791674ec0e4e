/*
 * FlexGridModel hands the cell texts, backgrounds and alignments of its store to a QTableView, and
 * FlexGrid is that view with a current row and column and a fill range kept on top. Column widths
 * and row heights stay in twips on the view, as one width per column and as a default height plus
 * a map of the rows that differ, and become pixels only when applied to the headers. Cell texts
 * and fills ask for one queued dataChanged covering the whole grid. Filtering with keepRows and
 * undoing it with restoreRows reset the model, and the reset handler applies widths and heights
 * again, so the height map must be remapped before the model is reset.
 */
#include "FlexGrid.h"

#include "Twips.h"
#include "values/ShownText.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMetaObject>
#include <algorithm>

namespace {
// Width in twips given to each column that setCols adds.
constexpr int kDefaultColWidthTwips = 975;
// Every list is striped with rows of this height; starting there spares
// resizing 200,000 rows.
constexpr int kDefaultRowHeightTwips = 350;

// Hook called by data() with row, column and role for every lookup; while it is null nothing is
// called.
GridDataProbe gDataProbe = nullptr;
}  // namespace

void setGridDataProbe(GridDataProbe probe)
{
    gDataProbe = probe;
}

// ---------------------------------------------------------------- model

FlexGridModel::FlexGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int FlexGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_store.rows();
}

int FlexGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_store.cols();
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const
{
    // An index past the store's shape, such as one kept across a shrink, gets no data.
    if (!index.isValid() || index.row() >= m_store.rows() || index.column() >= m_store.cols())
        return {};
    if (gDataProbe)
        gDataProbe(index.row(), index.column(), role);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        // The whole text on hover too: a long one is cut short with an
        // ellipsis in its column.
        const QString t = m_store.text(index.row(), index.column());
        // An empty cell answers an invalid QVariant, so nothing is drawn; the direction controls
        // are taken out only here, and the store keeps the text as it was set.
        return t.isEmpty() ? QVariant() : QVariant(shown::withoutDirectionControls(t));
    }
    case Qt::BackgroundRole: {
        const QColor c = m_store.background(index.row(), index.column());
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::TextAlignmentRole: {
        // General alignment: numbers to the right, words to the left.
        const Qt::Alignment h = m_store.isNumberCell(index.row(), index.column()) ? Qt::AlignRight : Qt::AlignLeft;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

void FlexGridModel::setShape(int rows, int cols)
{
    // With the column count unchanged (a negative count compares as zero), rows are inserted or
    // removed one range at a time; only a change of columns resets the model. For example,
    // setShape(10, 3) on a 5 by 3 grid inserts rows 5 to 9, and setShape(10, 4) resets.
    if (std::max(0, cols) == m_store.cols()) {
        setRows(rows);
        return;
    }
    beginResetModel();
    m_store.setShape(rows, cols);
    endResetModel();
}

void FlexGridModel::setCols(int cols)
{
    setShape(m_store.rows(), cols);
}

void FlexGridModel::setRows(int rows)
{
    rows = std::max(0, rows);
    const int had = m_store.rows();
    if (rows == had)
        return;
    if (rows > had) {
        // Growing from 5 to 8 rows announces rows 5 to 7; shrinking from 8 to 5 removes those same
        // rows.
        beginInsertRows({}, had, rows - 1);
        m_store.setRows(rows);
        endInsertRows();
        return;
    }
    beginRemoveRows({}, rows, had - 1);
    m_store.setRows(rows);
    endRemoveRows();
}

void FlexGridModel::setText(int row, int col, const QString& text)
{
    // A refresh is asked for only when the store's setText returns true.
    if (m_store.setText(row, col, text))
        scheduleRefresh();
}

void FlexGridModel::removeRow(int row)
{
    if (row < 0 || row >= m_store.rows())
        return;
    beginRemoveRows({}, row, row);
    m_store.removeRow(row);
    endRemoveRows();
}

void FlexGridModel::keepRows(const std::vector<bool>& keep)
{
    // The kept rows can lie anywhere, so the whole model is reset rather than reported row by row.
    beginResetModel();
    m_store.keepRows(keep);
    endResetModel();
}

bool FlexGridModel::restoreRows()
{
    // With no filter in place nothing is reset and false is returned.
    if (!m_store.hasHiddenRows())
        return false;
    beginResetModel();
    m_store.restoreRows();
    endResetModel();
    return true;
}

void FlexGridModel::setBackground(int firstRow, int lastRow, int firstCol, int lastCol, const QColor& color)
{
    if (m_store.setBackground(firstRow, lastRow, firstCol, lastCol, color))
        scheduleRefresh();
}

void FlexGridModel::scheduleRefresh()
{
    // Filling a grid writes every cell; the view is told once, when the
    // program is back in its event loop, instead of once per cell.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    // The queued call runs once per batch; clearing the flag inside it lets a later edit ask for a
    // new refresh.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refreshPending = false;
            // An empty grid has no corner indexes, so no signal is sent.
            if (m_store.rows() > 0 && m_store.cols() > 0)
                emit dataChanged(index(0, 0), index(m_store.rows() - 1, m_store.cols() - 1));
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
        // Keypad Enter carries KeypadModifier, which is masked off so it counts as a plain Enter;
        // with Shift or Ctrl held, Enter opens nothing.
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

    // The current row and column, and the fill range with them, follow the cell the keys or the
    // mouse move to.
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
    // Heights of rows past the new end are dropped, so rows added later start at the default: with
    // heights for rows 3 and 7, setRows(5) keeps only row 3's.
    for (auto it = m_rowHeight.lower_bound(std::max(rows, 0)); it != m_rowHeight.end();)
        it = m_rowHeight.erase(it);
}

void FlexGrid::setCols(int cols)
{
    // Widths are sized before the model changes, since the reset that a change of columns brings
    // reads a width for every column.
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
    // A width of zero hides the column instead of drawing it zero wide; any positive width shows
    // it again.
    setColumnHidden(col, twips == 0);
    if (twips > 0)
        horizontalHeader()->resizeSection(col, twipsToPixels(twips, this));
}

int FlexGrid::rowHeight(int row) const
{
    const auto found = m_rowHeight.find(row);
    // Any row without a height of its own, in range or not, reports the default.
    return found == m_rowHeight.end() ? m_defaultRowHeight : found->second;
}

void FlexGrid::setRowHeight(int row, int twips)
{
    if (row < 0 || row >= rows())
        return;
    twips = std::max(0, twips);
    // A height equal to the default is erased rather than stored, so the map holds only
    // exceptions, which is what lets keepRows skip the remapping for striped lists.
    if (twips == m_defaultRowHeight)
        m_rowHeight.erase(row);
    else
        m_rowHeight[row] = twips;
    verticalHeader()->resizeSection(row, twipsToPixels(twips, this));
}

void FlexGrid::setAllRowHeights(int twips)
{
    twips = std::max(0, twips);
    // Nothing to change: this spares setting the default on every section again.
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
    // Setting the row also narrows the fill range to that row.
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
    // Repeat fills the rectangle between the current cell and the fill range's other corner; any
    // other style colours the current cell alone.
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
    // Rows before the removed one keep their heights, later ones move up one and the removed row's
    // entry is dropped: {2: 500, 5: 600} less row 3 gives {2: 500, 4: 600}.
    std::map<int, int> moved;
    for (const auto& [r, twips] : m_rowHeight) {
        if (r != row)
            moved.emplace(r > row ? r - 1 : r, twips);
    }
    m_rowHeight = std::move(moved);
}

void FlexGrid::keepRows(const std::vector<bool>& keep)
{
    // The heights are saved only when no filter is in place, so filtering a filtered list still
    // restores the unfiltered heights.
    if (!m_model.hasHiddenRows())
        m_unfilteredRowHeight = m_rowHeight;
    // Striped lists have no row of a height of its own: nothing to move then.
    if (!m_rowHeight.empty()) {
        std::map<int, int> moved;
        int kept = 0;
        for (int r = 0; r < rows(); ++r) {
            // A row past the end of `keep` is hidden. With keep {false, true, true} and heights
            // {1: 500, 2: 600}, the map becomes {0: 500, 1: 600}.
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
    // The heights go back before the reset, because the reset handler applies whatever the map
    // holds then.
    m_rowHeight = std::move(m_unfilteredRowHeight);
    m_unfilteredRowHeight.clear();
    return m_model.restoreRows();  // the reset applies widths and heights again
}

QString FlexGrid::selectedText() const
{
    QModelIndexList cells = selectionModel()->selectedIndexes();
    if (cells.isEmpty())
        return {};
    // The selected cells are sorted row by row, then by column, so that the text comes out in
    // reading order.
    std::sort(cells.begin(), cells.end(), [](const QModelIndex& a, const QModelIndex& b) {
        return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
    });
    QString out;
    int lastRow = cells.first().row();
    bool firstInRow = true;
    for (const QModelIndex& cell : cells) {
        // Cells in hidden, zero-width columns are left out, so the copy holds only the columns
        // shown.
        if (isColumnHidden(cell.column()))
            continue;
        if (cell.row() != lastRow) {
            out += u'\n';
            lastRow = cell.row();
            firstInRow = true;
        }
        if (!firstInRow)
            out += u'\t';
        // The store's text is copied as it is, direction controls included, not the form the cell
        // shows.
        out += m_model.text(cell.row(), cell.column());
        firstInRow = false;
    }
    return out;
}
