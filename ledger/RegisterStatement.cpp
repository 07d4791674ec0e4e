#include "Register.h"

namespace ledger {

void registerStatementWindow(MainWindow&) {}

}  // namespace ledger
