#include "ListWindow.h"

#include "FlexGrid.h"
#include "MainWindow.h"
#include "Style.h"
#include "ToolbarMenus.h"
#include "Twips.h"
#include "seams/Context.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <algorithm>

namespace {

// Past this many selected rows they are found again in one walk over the
// key column, instead of each from where it was.
constexpr std::size_t kManySelected = 64;

// What a refresh keeps of the grid as the user left it.
struct ViewState {
    int vertical = 0;
    int horizontal = 0;
    int currentRow = -1;
    int currentCol = 0;
    QString currentKey;
    std::vector<int> selectedRows;  // ascending
    QStringList selectedKeys;       // in step with selectedRows
};

ViewState keepView(const FlexGrid& grid, int keyColumn)
{
    ViewState state;
    state.vertical = grid.verticalScrollBar()->value();
    state.horizontal = grid.horizontalScrollBar()->value();
    const QModelIndex current = grid.currentIndex();
    const auto key = [&](int row) { return keyColumn >= 0 ? grid.textMatrix(row, keyColumn) : QString(); };
    if (current.isValid()) {
        state.currentRow = current.row();
        state.currentCol = current.column();
        state.currentKey = key(state.currentRow);
    }
    const QItemSelection selection = grid.selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        for (int r = range.top(); r <= range.bottom(); ++r)
            state.selectedRows.push_back(r);
    }
    std::sort(state.selectedRows.begin(), state.selectedRows.end());
    state.selectedRows.erase(std::unique(state.selectedRows.begin(), state.selectedRows.end()),
                             state.selectedRows.end());
    for (const int r : state.selectedRows)
        state.selectedKeys << key(r);
    return state;
}

// The row that now holds `key`, looked for outward from `near`, where it was:
// a save moves the rows around it by a few places at most. -1 when no row has it.
int rowWithKey(const FlexGrid& grid, int keyColumn, const QString& key, int near)
{
    const int rows = grid.rows();
    if (key.isEmpty() || rows == 0)
        return -1;
    near = std::clamp(near, 0, rows - 1);
    for (int d = 0; near - d >= 0 || near + d < rows; ++d) {
        if (near + d < rows && grid.textMatrix(near + d, keyColumn) == key)
            return near + d;
        if (d > 0 && near - d >= 0 && grid.textMatrix(near - d, keyColumn) == key)
            return near - d;
    }
    return -1;
}

// Where the rows of `state` are now: by key, or by place for a list without one.
int rowNow(const FlexGrid& grid, int keyColumn, const QString& key, int was)
{
    if (keyColumn < 0)
        return was < grid.rows() ? was : -1;
    return rowWithKey(grid, keyColumn, key, was);
}

// Where the selected rows are now, ascending. `current` becomes where the
// current row is when it was among them (-1: gone), and stays as it was when
// it was not looked for.
std::vector<int> selectedRowsNow(const FlexGrid& grid, int keyColumn, const ViewState& state, int& current)
{
    std::vector<int> rows;
    if (keyColumn >= 0 && state.selectedRows.size() > kManySelected) {
        const QSet<QString> keys(state.selectedKeys.cbegin(), state.selectedKeys.cend());
        const std::vector<bool> hit =
            grid.gridModel().rowsWhere(keyColumn, [&keys](const QString& text) { return keys.contains(text); });
        for (std::size_t r = 0; r < hit.size(); ++r) {
            if (hit[r])
                rows.push_back(static_cast<int>(r));
        }
        return rows;
    }
    for (std::size_t i = 0; i < state.selectedRows.size(); ++i) {
        const int r = rowNow(grid, keyColumn, state.selectedKeys[static_cast<qsizetype>(i)], state.selectedRows[i]);
        // The current row is mostly a selected one: a row deleted is not
        // looked for through every row twice.
        if (state.selectedRows[i] == state.currentRow)
            current = r;
        if (r >= 0)
            rows.push_back(r);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void restoreView(FlexGrid& grid, int keyColumn, const ViewState& state)
{
    constexpr int kNotLookedFor = -2;
    int current = kNotLookedFor;
    QItemSelection selection;
    const std::vector<int> rows = selectedRowsNow(grid, keyColumn, state, current);
    const int lastCol = grid.cols() - 1;
    for (std::size_t i = 0; i < rows.size() && lastCol >= 0;) {
        // One range for each run of adjacent rows.
        std::size_t end = i + 1;
        while (end < rows.size() && rows[end] <= rows[end - 1] + 1)
            ++end;
        const QAbstractItemModel& model = grid.gridModel();
        selection.select(model.index(rows[i], 0), model.index(rows[end - 1], lastCol));
        i = end;
    }
    QItemSelectionModel* selected = grid.selectionModel();
    selected->select(selection, QItemSelectionModel::ClearAndSelect);
    if (state.currentRow >= 0) {
        if (current == kNotLookedFor)
            current = rowNow(grid, keyColumn, state.currentKey, state.currentRow);
        if (current >= 0 && state.currentCol < grid.cols()) {
            selected->setCurrentIndex(grid.gridModel().index(current, state.currentCol), QItemSelectionModel::NoUpdate);
            grid.setRow(current);
            grid.setCol(state.currentCol);
        }
    }
    // The scroll bars get the new rows' range first, then their old place.
    grid.doItemsLayout();
    grid.verticalScrollBar()->setValue(state.vertical);
    grid.horizontalScrollBar()->setValue(state.horizontal);
}

}  // namespace

ListWindow::ListWindow(MainWindow& main, const QString& name, const QString& caption, const QString& gridName,
                       QWidget* parent)
    : QWidget(parent), m_main(main), m_grid(new FlexGrid(this))
{
    setObjectName(name);
    setWindowTitle(caption);
    setAccessibleName(caption);
    setFont(style::songti(9));
    style::setBackground(this, style::paleYellow());
    setWindowFlag(Qt::FramelessWindowHint);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grid->setAccessibleName(gridName);

    move(0, 0);
    resize(main.mdiArea()->viewport()->size());
    main.mdiArea()->viewport()->installEventFilter(this);
    // Scrolling the area (to reach an editor taller than it) moves every
    // window in it; the list, under the editor, stays where the area shows
    // it whole, its headings at the top and its buttons at the bottom.
    for (const QScrollBar* bar : {main.mdiArea()->horizontalScrollBar(), main.mdiArea()->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, &ListWindow::fitToInnerArea);
    connect(&main, &MainWindow::refreshRequested, this, &ListWindow::refresh);
}

void ListWindow::setColumns(std::span<const Column> columns)
{
    m_grid->setFixedCols(0);
    m_grid->setFixedRows(0);
    m_grid->setCols(static_cast<int>(columns.size()));
    m_grid->setRows(1);
    m_kinds.clear();
    for (const Column& column : columns)
        m_kinds.push_back(column.kind);
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        m_grid->setColWidth(c, columns[static_cast<std::size_t>(c)].width);
        m_grid->setTextMatrix(0, c, QString::fromUtf8(columns[static_cast<std::size_t>(c)].heading));
    }
}

void ListWindow::closeWindow()
{
    style::closeWindow(this);
}

void ListWindow::refresh()
{
    const ViewState state = keepView(*m_grid, m_keyColumn);
    fillRows();
    Db& db = m_main.ctx().db;
    try {
        for (const Filter& filter : m_filters)
            filterListRows(db, *m_grid, filter.word, filter.itemText);
    } catch (const std::exception&) {
        // The filter could not note the state of the ledger: every row stays shown.
        m_filters.clear();
        m_grid->restoreRows();
    }
    restoreView(*m_grid, m_keyColumn, state);
}

void ListWindow::filterRows(const QString& word, const QString& itemText)
{
    filterListRows(m_main.ctx().db, *m_grid, word, itemText);
    m_filters.push_back({word, itemText});
}

void ListWindow::clearFilters()
{
    const bool filtered = !m_filters.empty();
    m_filters.clear();
    if (!filtered || !undoListFilter(m_main.ctx().db, *m_grid))
        refresh();
}

void ListWindow::setEditor(const QString& editorName)
{
    m_editorName = editorName;
    // The list covers the whole area: brought forward while its editor is
    // open, it would hide the editor. The area raises the list only after it
    // says so; the editor is brought back once that is done.
    connect(m_main.mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (m_editorOpen && sub && sub->widget() == this)
            QTimer::singleShot(0, this, [this] {
                if (m_editorOpen && m_main.findWindow(m_editorName))
                    showEditor();
            });
    });
    // Opened while its editor is open (closed and opened again from the
    // menu): the list stays disabled until that editor closes.
    if (m_main.findWindow(m_editorName))
        setEditorOpen(true);
}

QWidget* ListWindow::showEditor()
{
    QWidget* editor = m_main.openWindow(m_editorName);
    // Activating a window that is already active does not raise it.
    if (editor && editor->parentWidget())
        editor->parentWidget()->raise();
    return editor;
}

void ListWindow::setEditorOpen(bool open)
{
    m_editorOpen = open;
    setEnabled(!open);
}

void ListWindow::editorOpened(MainWindow& main, const QString& listName)
{
    if (auto* list = qobject_cast<ListWindow*>(main.findWindow(listName)))
        list->setEditorOpen(true);
}

void ListWindow::editorClosed(MainWindow& main, const QString& listName)
{
    if (auto* list = qobject_cast<ListWindow*>(main.findWindow(listName)))
        list->setEditorOpen(false);
    // Not while the editor is still closing, and not when the whole main
    // window is closing.
    QPointer<MainWindow> guard(&main);
    QTimer::singleShot(0, &main, [guard] {
        if (guard && guard->isVisible())
            guard->catchUp();
    });
}

QPushButton* ListWindow::addButton(const QString& name, const QString& caption, int left, int width)
{
    QPushButton* b = style::button(this, name, caption);
    m_bottom.push_back({b, left, width});
    placeControls();
    return b;
}

QLabel* ListWindow::addHint(const QString& text, int left)
{
    auto* hint = new QLabel(text, this);
    hint->setObjectName(QStringLiteral("Label1"));
    hint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_bottom.push_back({hint, left, 0});
    placeControls();
    return hint;
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == m_main.mdiArea()->viewport())
        fitToInnerArea();
    return QWidget::eventFilter(watched, event);
}

void ListWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

void ListWindow::fitToInnerArea()
{
    const QSize inner = m_main.mdiArea()->viewport()->size();
    // Sizing the frame sizes the list inside it.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->setGeometry(QRect(QPoint(0, 0), inner));
    else
        resize(inner);
}

void ListWindow::placeControls()
{
    const int innerWidth = pixelsToTwips(width(), this);
    const int innerHeight = pixelsToTwips(height(), this);
    const int bottomTop = std::max(0, innerHeight - 50 - kButtonHeight);
    for (const BottomItem& item : m_bottom)
        style::placeTwips(item.widget, item.left, bottomTop, item.width, kButtonHeight);
    style::placeTwips(m_grid, 0, 0, std::max(innerWidth - 20, 300), std::max(innerHeight - kButtonHeight - 200, 300));
}
