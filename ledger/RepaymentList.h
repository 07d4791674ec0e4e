#pragma once
// frmhuankuan, "还款查询": every repayment with its card, newest first, and
// the way into the repayment editor. "新增还款" opens the editor for a new
// repayment; a double-click shows the picked repayment, read only. When the
// editor closes, the main window builds the list anew.

#include "FlexGrid.h"
#include "GridHelpers.h"
#include "ListWindow.h"

#include <QString>
#include <array>
#include <cstdint>

class QPushButton;

namespace ledger {

// Fills a list window's grid below its headings: the row count set once to
// `count`, then `forEach(put)` hands each row to `put`; then the grid is
// striped and its columns sized.
template <std::size_t N, typename ForEach>
void showListRows(QWidget& window, FlexGrid& grid, std::int64_t count, ForEach&& forEach)
{
    grid.setRows(static_cast<int>(count) + 1);
    int r = 0;
    forEach([&](const std::array<QString, N>& row) {
        ++r;
        if (r >= grid.rows())  // a row added meanwhile
            grid.setRows(r + 1);
        for (std::size_t c = 0; c < N; ++c)
            grid.setTextMatrix(r, static_cast<int>(c), row[c]);
    });
    grid.setRows(r + 1);
    StripeGrid(grid);
    AutoSizeColumns(window, grid, 0);
}

class RepaymentList : public ListWindow {
    Q_OBJECT
public:
    explicit RepaymentList(MainWindow& main, QWidget* parent = nullptr);

    // Fills the grid from the repayments, stripes it and sizes its columns.
    void LoadRepaymentRows();
    // "新增还款": the editor for a new repayment.
    void newRepayment();

private:
    void openPickedRepayment();

    FlexGrid* m_grid = nullptr;       // MSFlexGrid1
    QPushButton* m_add = nullptr;     // Command1
    QPushButton* m_close = nullptr;   // Command2
};

}  // namespace ledger
