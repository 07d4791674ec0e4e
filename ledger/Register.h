#pragma once
// The windows of spending, repayments and the statement overview, made known
// to the main window.

class MainWindow;

namespace ledger {

// All of them.
void registerWindows(MainWindow& main);

void registerSpendingWindows(MainWindow& main);   // xiaofei, xf_0
void registerRepaymentWindows(MainWindow& main);  // frmhuankuan, bq_0
void registerStatementWindow(MainWindow& main);   // frmdocchaxun

}  // namespace ledger
