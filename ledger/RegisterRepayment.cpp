#include "Register.h"

#include "MainWindow.h"
#include "RepaymentEditor.h"
#include "RepaymentList.h"

namespace ledger {

void registerRepaymentWindows(MainWindow& main)
{
    main.registerWindow(QStringLiteral("frmhuankuan"), [](MainWindow& w) -> QWidget* { return new RepaymentList(w); });
    main.registerWindow(QStringLiteral("bq_0"), [](MainWindow& w) -> QWidget* { return new RepaymentEditor(w); });
    main.reserveArea(RepaymentEditor::areaNeeded(&main));
}

}  // namespace ledger
