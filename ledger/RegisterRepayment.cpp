/*
 * Registers factories that build the repayment list and the repayment editor when asked for.
 */
#include "Register.h"

#include "MainWindow.h"
#include "RepaymentEditor.h"
#include "RepaymentList.h"
#include "WindowNames.h"

namespace ledger {

void registerRepaymentWindows(MainWindow& main)
{
    main.registerWindow(window::kRepaymentList, [](MainWindow& w) -> QWidget* { return new RepaymentList(w); });
    main.registerWindow(window::kRepaymentEditor, [](MainWindow& w) -> QWidget* { return new RepaymentEditor(w); });
    // The editor's room, from its top left, is reserved in pixels measured against the main
    // window.
    main.reserveArea(RepaymentEditor::areaNeeded(&main));
}

}  // namespace ledger
