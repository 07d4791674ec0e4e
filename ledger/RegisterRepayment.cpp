#include "Register.h"

namespace ledger {

void registerRepaymentWindows(MainWindow&) {}

}  // namespace ledger
