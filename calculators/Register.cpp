#include "Register.h"

#include "CostCalcWindow.h"
#include "DeskCalcWindow.h"
#include "MainWindow.h"
#include "WindowCommands.h"
#include "WindowNames.h"

#include <QCheckBox>

namespace calculators {

namespace {

// The cost calculator with the two modes the menus open it in (分期计算器,
// 取现计算器): the mode's box ticked, which sets the mode up, the other's
// cleared. The boxes are found by their names, never by their captions.
QWidget* costCalculator(MainWindow& main)
{
    auto* calc = new CostCalcWindow(main);
    auto* spending = calc->findChild<QCheckBox*>(QStringLiteral("Check1"));
    auto* cash = calc->findChild<QCheckBox*>(QStringLiteral("Check2"));
    const auto mode = [](QCheckBox* tick, QCheckBox* clear) {
        return [tick, clear] {
            tick->setChecked(true);
            clear->setChecked(false);
        };
    };
    offerCommand(*calc, command::kSpendingMode, mode(spending, cash));
    offerCommand(*calc, command::kCashMode, mode(cash, spending));
    return calc;
}

}  // namespace

void registerWindows(MainWindow& main)
{
    main.registerWindow(window::kCostCalculator, costCalculator);
    main.registerWindow(window::kDeskCalculator, [](MainWindow& w) -> QWidget* { return new DeskCalcWindow(w); });
    main.reserveArea(CostCalcWindow::areaNeeded(&main), true);
    main.reserveArea(DeskCalcWindow::areaNeeded(&main), true);
}

}  // namespace calculators
