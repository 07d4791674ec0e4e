#pragma once
// frmdocchaxun, "帐单查询": every card's statement row with its card, the
// first child window of every run. It recomputes the statements on opening
// when the auto-update option is on, and on "更新此信息"; a double-click on a
// card that owes something opens the repayment editor for that amount.
//
// When the ledger changes it shows the rows anew as opening it would: the
// available credit as every operation keeps it, and the other amounts
// recomputed first when the auto-update option is on, as stored otherwise.

#include "ListWindow.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace ledger {

class StatementOverview : public ListWindow {
    Q_OBJECT
public:
    explicit StatementOverview(MainWindow& main, QWidget* parent = nullptr);

    // Fills the grid from the statement rows, stripes it and sizes its columns.
    void loadStatementRows();
    // "更新此信息": recomputes every statement and shows the result.
    void updateStatements();

protected:
    void fillRows() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The opening steps: the option shown, the statements recomputed when it
    // is on (unless `recomputed` already), the grid filled.
    void showStatements(bool recomputed);
    bool recompute();
    // The option's tick as the run has it, without storing it again.
    void showOption();
    void storeOption(bool on);
    void repayPicked();
    void placeBottomLine();

    FlexGrid* m_grid = nullptr;       // MSFlexGrid1
    QPushButton* m_close = nullptr;   // Command1
    QPushButton* m_update = nullptr;  // Command2
    QLabel* m_hint = nullptr;         // Label1
    QCheckBox* m_auto = nullptr;      // Check1
    bool m_recomputed = false;        // by the update button, for the refresh it starts
};

}  // namespace ledger
