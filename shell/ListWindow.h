#pragma once
// What every list window shares: the grid MSFlexGrid1 at the top left, the
// buttons and the hint on one line along the bottom, and the whole window
// filling the main window's inner area, following it when that area changes
// (a resized main window, scroll bars, the status bar).
//
// A list window derives from this, adds its buttons and hint, sets its
// columns and fills the grid; double-clicks come from grid()'s dblClick.
//
// A list that is the way into an editor names it (setEditor). While that
// editor is open the list is disabled as a whole and the editor is kept in
// front of it; when the editor closes, the list is built anew from the
// database. Editors tell their list through editorOpened / editorClosed.

#include "ListColumn.h"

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

    // Closes the list.
    void closeWindow();

    // The editor this list opens, by its registered name.
    void setEditor(const QString& editorName);
    // Opens the editor (building it when it is not open) and brings it in
    // front of the list; nothing when it cannot be built.
    QWidget* showEditor();
    // Disables (open) or enables the list. The main window's "new" commands
    // still reach a disabled list's button.
    void setEditorOpen(bool open);
    bool editorOpen() const { return m_editorOpen; }

    // For the editors: the list `listName` is disabled while they are open ...
    static void editorOpened(MainWindow& main, const QString& listName);
    // ... enabled again when they close, and built anew once that close is
    // over, when it is still open (not when the whole main window is
    // closing: a list opened then would stop the close).
    static void editorClosed(MainWindow& main, const QString& listName);

protected:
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

    struct BottomItem {
        QWidget* widget;
        int left;
        int width;  // 0: its own width
    };
    FlexGrid* m_grid;
    std::vector<BottomItem> m_bottom;
    QString m_editorName;
    bool m_editorOpen = false;
};
