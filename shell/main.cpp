// mivra, the ledger.

#include "MessageBoxPrompter.h"
#include "Startup.h"
#include "Db.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Paydove"));
    QApplication::setOrganizationName(QStringLiteral("Paydove"));
    installTranslations(app);

    MessageBoxPrompter prompter;
    auto db = openProgramDatabase(QApplication::applicationDirPath(), prompter);
    if (!db)
        return 1;

    QMainWindow window;
    window.setObjectName(QStringLiteral("frmMain"));
    window.setWindowTitle(QStringLiteral("Paydove"));
    window.resize(640, 480);
    window.show();
    return QApplication::exec();
}
