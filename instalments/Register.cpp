#include "Register.h"

namespace instalments {

void registerWindows(MainWindow&) {}

}  // namespace instalments
