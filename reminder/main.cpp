// start, the logon reminder: brings every card's statement up to date.

#include "Clock.h"
#include "Context.h"
#include "Db.h"
#include "MessageBoxPrompter.h"
#include "ProgramStart.h"
#include "Statements.h"

#include <QApplication>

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
    SystemClock clock;
    Context ctx{*db, prompter, clock};
    RecomputeStatements(ctx, OverdueWarning::On);
    return 0;
}
