#pragma once
// xiaofei, "消费查询": every spending with its card's columns, newest first,
// and the way into the spending editor. A double-click opens the picked
// spending; "新增消费" opens the editor for a new one. While the editor is
// open the list is disabled.

#include "ListWindow.h"

class QLabel;
class QPushButton;

namespace ledger {

class SpendingList : public ListWindow {
    Q_OBJECT
public:
    explicit SpendingList(MainWindow& main, QWidget* parent = nullptr);

    // Fills the grid from the spending table, stripes it and sizes its columns.
    void loadSpendingRows();
    // "新增消费": the editor for a new spending.
    void newSpending();

protected:
    void fillRows() override { loadSpendingRows(); }

private:
    void openPickedSpending();

    FlexGrid* m_grid = nullptr;      // MSFlexGrid1
    QPushButton* m_add = nullptr;    // Command1
    QPushButton* m_close = nullptr;  // Command2
    QLabel* m_hint = nullptr;        // Label1
};

}  // namespace ledger
