#include "Register.h"

namespace calculators {

void registerWindows(MainWindow&) {}

}  // namespace calculators
