#include "Register.h"

#include "MainWindow.h"
#include "SpendingEditor.h"
#include "SpendingList.h"

namespace ledger {

void registerSpendingWindows(MainWindow& main)
{
    main.registerWindow(QStringLiteral("xiaofei"), [](MainWindow& w) -> QWidget* { return new SpendingList(w); });
    main.registerWindow(QStringLiteral("xf_0"), [](MainWindow& w) -> QWidget* { return new SpendingEditor(w); });
    main.reserveArea(SpendingEditor::areaNeeded(&main));
}

}  // namespace ledger
