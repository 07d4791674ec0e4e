#include "Register.h"

namespace cards {
void registerCardWindows(MainWindow&) {}
}  // namespace cards
