#include "Register.h"

#include "CostCalcWindow.h"
#include "DeskCalcWindow.h"
#include "MainWindow.h"

namespace calculators {

void registerWindows(MainWindow& main)
{
    main.registerWindow(QStringLiteral("mivra_fenqicalc"),
                        [](MainWindow& w) -> QWidget* { return new CostCalcWindow(w); });
    main.registerWindow(QStringLiteral("mivra_calc"), [](MainWindow& w) -> QWidget* { return new DeskCalcWindow(w); });
    main.reserveArea(CostCalcWindow::areaNeeded(&main), true);
    main.reserveArea(DeskCalcWindow::areaNeeded(&main), true);
}

}  // namespace calculators
