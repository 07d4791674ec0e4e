#pragma once
// frmhuankuan, "还款查询": every repayment with its card, newest first, and
// the way into the repayment editor. "新增还款" opens the editor for a new
// repayment; a double-click shows the picked repayment, read only.

#include "FlexGrid.h"
#include "GridHelpers.h"
#include "ListWindow.h"

#include <QString>
#include <array>
#include <cstdint>

class QPushButton;

namespace ledger {

class RepaymentList : public ListWindow {
    Q_OBJECT
public:
    explicit RepaymentList(MainWindow& main, QWidget* parent = nullptr);

    // Fills the grid from the repayments, stripes it and sizes its columns.
    void loadRepaymentRows();
    // "新增还款": the editor for a new repayment.
    void newRepayment();

protected:
    void fillRows() override { loadRepaymentRows(); }

private:
    void openPickedRepayment();

    FlexGrid* m_grid = nullptr;      // MSFlexGrid1
    QPushButton* m_add = nullptr;    // Command1
    QPushButton* m_close = nullptr;  // Command2
};

}  // namespace ledger
