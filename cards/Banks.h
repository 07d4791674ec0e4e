#pragma once
// The bank list (mivra_yinhang) and the bank editor (mivra_0), two frameless
// child windows of the main window. The list is the only way into the editor;
// the editor disables the list while it is open; a save has every window read
// the ledger anew. What is read and written is in BankOps.

#include "ListWindow.h"
#include "cards/BankOps.h"

#include <QWidget>
#include <optional>

class Db;
class FlexGrid;
class MainWindow;
class Platform;
class QCloseEvent;
class QEvent;
class QLabel;
class QResizeEvent;
class QLineEdit;
class QPushButton;

namespace cards {

// Fills the grid with every bank (positions 0 to 10) below the heading row,
// or one empty row when there is none, and stripes it. Throws DbError.
void showBankRows(Db& db, FlexGrid& grid);

// Opens the cell's text as a web address; any text that is no http or https
// address is silently left alone.
void openWebAddress(const Platform& platform, int row, int col, const FlexGrid& grid);

class BankListWindow : public ListWindow {
    Q_OBJECT
public:
    explicit BankListWindow(MainWindow& main, QWidget* parent = nullptr);

protected:
    void fillRows() override;

private:
    void addBank();
    void gridDoubleClicked();

    FlexGrid* m_grid = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_close = nullptr;
    QLabel* m_hint = nullptr;
};

class BankEditorWindow : public QWidget {
    Q_OBJECT
public:
    // Built empty, for a new bank.
    explicit BankEditorWindow(MainWindow& main, QWidget* parent = nullptr);
    // A stored bank, to be changed, as the file holds it (its remark too, so
    // that saving does not erase it). Save refuses when the file no longer
    // holds it so.
    void showBank(const StoredBank& bank);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The order Tab follows through the window, and where the focus starts.
    void setKeyboardOrder();
    void save();
    void closeWindow();

    MainWindow& m_main;
    std::optional<StoredBank> m_opened;  // the bank shown; none for a new bank
    QLineEdit* m_boxes[11] = {};
    QPushButton* m_save = nullptr;
    bool m_closed = false;
};

}  // namespace cards
