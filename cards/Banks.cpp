#include "Register.h"

namespace cards {
void registerBankWindows(MainWindow&) {}
}  // namespace cards
