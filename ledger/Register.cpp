/*
 * Registers the spending, repayment and statement windows, in that order.
 */
#include "Register.h"

namespace ledger {

void registerWindows(MainWindow& main)
{
    registerSpendingWindows(main);
    registerRepaymentWindows(main);
    registerStatementWindow(main);
}

}  // namespace ledger
