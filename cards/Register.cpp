/*
 * Registers the card, bank and export windows, in that order.
 */
#include "Register.h"

namespace cards {

void registerWindows(MainWindow& main)
{
    registerCardWindows(main);
    registerBankWindows(main);
    registerExportWindow(main);
}

}  // namespace cards
