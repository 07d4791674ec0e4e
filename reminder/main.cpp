// start, the logon reminder: brings every card's statement up to date.

#include "Clock.h"
#include "Context.h"
#include "Db.h"
#include "ErrorReport.h"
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
    try {
        RecomputeStatements(ctx, OverdueWarning::On);
    } catch (const DbError& e) {
        reportDatabaseError(prompter, e);
        return 1;
    }
    return 0;
}
