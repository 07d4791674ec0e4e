#pragma once
// The calculators, made known to the main window.

class MainWindow;

namespace calculators {

void registerWindows(MainWindow& main);  // mivra_fenqicalc, mivra_calc

}  // namespace calculators
