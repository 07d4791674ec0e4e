// mivra, the ledger: puts the shell and the subsystems together.

#include "Register.h"
#include "Startup.h"

#include <QApplication>

namespace {
// Each subsystem's windows, made known to the main window's menus.
void registerWindows(MainWindow& main)
{
    cards::registerWindows(main);
}
}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Paydove"));
    QApplication::setOrganizationName(QStringLiteral("Paydove"));
    return runLedger(app, registerWindows);
}
