#pragma once
// The windows of cards and banks, made known to the main window.

class MainWindow;

namespace cards {

// All of them: the card list and editor, the bank list and editor, the export.
void registerWindows(MainWindow& main);

void registerCardWindows(MainWindow& main);   // frmdocument, frm_0
void registerBankWindows(MainWindow& main);   // mivra_yinhang, mivra_0
void registerExportWindow(MainWindow& main);  // frmdaochu

}  // namespace cards
