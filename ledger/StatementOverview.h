#pragma once
// frmdocchaxun, "帐单查询": every card's statement row with its card, the
// first child window of every run. It recomputes the statements on opening
// when the auto-update option is on, and on "更新此信息"; a double-click on a
// card that owes something opens the repayment editor for that amount.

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
    void resizeEvent(QResizeEvent* event) override;

private:
    // The opening steps: the option shown, the statements recomputed when it
    // is on (unless `recomputed` already), the grid filled.
    void showStatements(bool recomputed);
    bool recompute();
    void storeOption(bool on);
    void repayPicked();
    void placeBottomLine();

    FlexGrid* m_grid = nullptr;       // MSFlexGrid1
    QPushButton* m_close = nullptr;   // Command1
    QPushButton* m_update = nullptr;  // Command2
    QLabel* m_hint = nullptr;         // Label1
    QCheckBox* m_auto = nullptr;      // Check1
};

}  // namespace ledger
