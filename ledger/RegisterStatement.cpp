/*
 * Registers the statement overview's factory; unlike the editors, no area is reserved for it.
 */
#include "Register.h"

#include "MainWindow.h"
#include "StatementOverview.h"
#include "WindowNames.h"

namespace ledger {

void registerStatementWindow(MainWindow& main)
{
    main.registerWindow(window::kStatementOverview, [](MainWindow& w) -> QWidget* { return new StatementOverview(w); });
}

}  // namespace ledger
