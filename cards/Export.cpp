#include "Register.h"

namespace cards {
void registerExportWindow(MainWindow&) {}
}  // namespace cards
