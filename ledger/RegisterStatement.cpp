#include "Register.h"

#include "MainWindow.h"
#include "StatementOverview.h"

namespace ledger {

void registerStatementWindow(MainWindow& main)
{
    main.registerWindow(QStringLiteral("frmdocchaxun"),
                        [](MainWindow& w) -> QWidget* { return new StatementOverview(w); });
}

}  // namespace ledger
