#pragma once
// The windows of instalments, made known to the main window.

class MainWindow;

namespace instalments {

void registerWindows(MainWindow& main);  // frmfenqi, ff_0

}  // namespace instalments
