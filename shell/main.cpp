// mivra, the ledger.

#include "Startup.h"

#include <QApplication>

namespace {
// Each subsystem's windows, made known to the main window's menus.
void registerWindows(MainWindow&) {}
}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Paydove"));
    QApplication::setOrganizationName(QStringLiteral("Paydove"));
    return runLedger(app, registerWindows);
}
