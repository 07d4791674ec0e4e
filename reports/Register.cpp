/*
 * Registers the card-advice and statistics windows as factories, reserves the area the statistics
 * window needs, and adds the list-export and import commands to the main window.
 */
#include "Register.h"

#include "CardAdviceWindow.h"
#include "ImportWindows.h"
#include "ListExport.h"
#include "MainWindow.h"
#include "StatsWindow.h"
#include "WindowNames.h"

namespace reports {

void registerWindows(MainWindow& main)
{
    main.registerWindow(window::kCardAdvice, [](MainWindow& w) -> QWidget* { return new CardAdviceWindow(w); });
    main.registerWindow(window::kStats, [](MainWindow& w) -> QWidget* { return new StatsWindow(w); });
    main.reserveArea(StatsWindow::areaNeeded(), true);
    registerListExport(main);
    registerImport(main);
}

}  // namespace reports
