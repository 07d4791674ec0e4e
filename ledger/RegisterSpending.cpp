/*
 * Registers factories that build the spending list and the spending editor when asked for.
 */
#include "Register.h"

#include "MainWindow.h"
#include "SpendingEditor.h"
#include "SpendingList.h"
#include "WindowNames.h"

namespace ledger {

void registerSpendingWindows(MainWindow& main)
{
    main.registerWindow(window::kSpendingList, [](MainWindow& w) -> QWidget* { return new SpendingList(w); });
    main.registerWindow(window::kSpendingEditor, [](MainWindow& w) -> QWidget* { return new SpendingEditor(w); });
    // The editor's room, from its top left, is reserved in pixels measured against the main
    // window.
    main.reserveArea(SpendingEditor::areaNeeded(&main));
}

}  // namespace ledger
