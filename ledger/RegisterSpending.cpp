#include "Register.h"

namespace ledger {

void registerSpendingWindows(MainWindow&) {}

}  // namespace ledger
