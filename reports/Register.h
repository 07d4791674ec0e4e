#pragma once
// The reports, made known to the main window: the card recommendation, the
// spending charts and the export of the active list.

class MainWindow;

namespace reports {

// frmtuijian, frmtongji and the command of "导出当前列表…".
void registerWindows(MainWindow& main);

}  // namespace reports
