// mivra, the ledger: puts the shell and the subsystems together.

#include "Startup.h"
#include "calculators/Register.h"
#include "cards/Register.h"
#include "instalments/Register.h"
#include "ledger/Register.h"
#include "reports/Register.h"

#include <QApplication>

namespace {
// Each subsystem's windows, made known to the main window's menus.
void registerWindows(MainWindow& main)
{
    cards::registerWindows(main);
    ledger::registerWindows(main);
    instalments::registerWindows(main);
    calculators::registerWindows(main);
    reports::registerWindows(main);
}
}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Paydove"));
    QApplication::setOrganizationName(QStringLiteral("Paydove"));
    // The desktop matches the windows to the menu entry by it: its file name
    // on Wayland, the application name (StartupWMClass) on X11.
    QGuiApplication::setDesktopFileName(QStringLiteral(PAYDOVE_APP_ID));
    return runLedger(app, registerWindows);
}
