#pragma once
// What every list window shares: the grid MSFlexGrid1 at the top left, the
// buttons and the hint on one line along the bottom, and the whole window
// filling the main window's inner area, following it when that area changes
// (a resized main window, scroll bars, the status bar) and staying in place
// when the area scrolls (to reach an editor taller than it).
//
// A list window derives from this, adds its buttons and hint, sets its
// columns and fills the grid (fillRows); double-clicks come from grid()'s
// dblClick.
//
// Every open list stays current: when the ledger changes (a save, a delete, a
// restore, another program's change) the main window says so
// (MainWindow::refreshRequested) and each list reads its rows again in place
// (refresh), keeping what the user had in view.
//
// A list that is the way into an editor names it (setEditor). While that
// editor is open the list is disabled as a whole and the editor is kept in
// front of it. Editors tell their list through editorOpened / editorClosed.

#include "lists/ListColumn.h"

#include <QWidget>
#include <span>
#include <vector>

class FlexGrid;
class MainWindow;
class QLabel;
class QPushButton;

class ListWindow : public QWidget {
    Q_OBJECT
public:
    // The ledger's lists take their tables from the engine, beside their readers.
    using Column = ListColumn;
    static constexpr int kButtonHeight = 495;  // twips

    // `name` is the window's objectName; `gridName` what a screen reader
    // calls the grid ("信用卡列表").
    ListWindow(MainWindow& main, const QString& name, const QString& caption, const QString& gridName,
               QWidget* parent = nullptr);

    FlexGrid* grid() const { return m_grid; }

    // Sets the grid to these columns (headings in row 0, widths) and one row.
    void setColumns(std::span<const Column> columns);
    // What each column's cells are (ColumnKind), in the grid's order.
    const std::vector<ColumnKind>& columnKinds() const { return m_kinds; }

    // Closes the list.
    void closeWindow();

    // Reads the rows anew from the ledger, in place, keeping the scroll
    // position, the current and the selected rows (found again by their key,
    // see setKeyColumn) and the toolbar filters applied to the list, as far
    // as those rows still exist.
    void refresh();
    // Keeps the rows a toolbar drop-down item names (filterListRows) and
    // remembers the filter, so that a refresh applies it again.
    void filterRows(const QString& word, const QString& itemText);
    // Forgets the filters and shows every row: the rows they hid at once
    // while the ledger is as it was, else the list read anew.
    void clearFilters();

    // The editor this list opens, by its registered name.
    void setEditor(const QString& editorName);
    // Opens the editor (building it when it is not open) and brings it in
    // front of the list; nothing when it cannot be built.
    QWidget* showEditor();
    // Disables (open) or enables the list. The main window's "new" commands
    // still reach a disabled list: the command it offers stays enabled.
    void setEditorOpen(bool open);
    bool editorOpen() const { return m_editorOpen; }

    // For the editors: the list `listName` is disabled while they are open ...
    static void editorOpened(MainWindow& main, const QString& listName);
    // ... enabled again when they close; once that close is over, a change
    // another program made while an editor was open is caught up with
    // (MainWindow::catchUp). An editor's own save says so itself
    // (MainWindow::ledgerChanged).
    static void editorClosed(MainWindow& main, const QString& listName);

protected:
    // Fills the grid below its headings from the ledger: each list its reader.
    virtual void fillRows() = 0;
    // The column whose text names a row as long as it exists (column 0, the
    // row's 编号, unless a list says otherwise); -1: rows are kept by place.
    void setKeyColumn(int col) { m_keyColumn = col; }

    // A button on the bottom line, `left` and `width` in twips.
    QPushButton* addButton(const QString& name, const QString& caption, int left, int width);
    // The hint text on the bottom line, from `left` twips.
    QLabel* addHint(const QString& text, int left);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    MainWindow& m_main;

private:
    void fitToInnerArea();
    void placeControls();

    struct Filter {
        QString word;
        QString itemText;
    };

    struct BottomItem {
        QWidget* widget;
        int left;
        int width;  // 0: its own width
    };
    FlexGrid* m_grid;
    std::vector<ColumnKind> m_kinds;
    std::vector<BottomItem> m_bottom;
    QString m_editorName;
    bool m_editorOpen = false;
    int m_keyColumn = 0;
    std::vector<Filter> m_filters;  // in the order applied
};
