#pragma once
// frmfenqi, "分期管理": every instalment plan with its card, the latest first,
// and the way into the instalment editor. "新增分期" opens the editor for a
// new plan; a double-click shows the plan of that row.

#include "ListWindow.h"

class QPushButton;

namespace instalments {

class InstalmentList : public ListWindow {
    Q_OBJECT
public:
    explicit InstalmentList(MainWindow& main, QWidget* parent = nullptr);

    // Fills the grid from the plans, stripes it and sizes its columns.
    void fill();
    // "新增分期": the editor for a new plan.
    void newPlan();

protected:
    void fillRows() override { fill(); }

private:
    void openPickedPlan();

    QPushButton* m_add = nullptr;    // Command1
    QPushButton* m_close = nullptr;  // Command2
};

void registerInstalmentWindows(MainWindow& main);

}  // namespace instalments
