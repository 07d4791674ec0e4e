/*
 * Makes the instalment list and editor known to the main window.
 */
#include "Register.h"

#include "InstalmentList.h"

namespace instalments {

void registerWindows(MainWindow& main)
{
    registerInstalmentWindows(main);
}

}  // namespace instalments
