// start, the logon reminder: brings every card's statement up to date and,
// when some card has an amount due, lists those cards.

#include "AccessibleCombo.h"
#include "Clock.h"
#include "Context.h"
#include "Db.h"
#include "DueCards.h"
#include "ErrorReport.h"
#include "FirstPaint.h"
#include "MessageBoxPrompter.h"
#include "Platform.h"
#include "ProgramStart.h"
#include "ReminderWindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Paydove"));
    QApplication::setOrganizationName(QStringLiteral("Paydove"));
    installTranslations(app);
    installAccessibleComboNames();

    MessageBoxPrompter prompter;
    auto db = openProgramDatabase(dataFolder(QApplication::applicationDirPath()), prompter);
    if (!db)
        return 1;
    SystemClock clock;
    Context ctx{*db, prompter, clock};
    const Platform platform(Platform::systemFolders());
    try {
        // Nothing due (or no cards at all): end without a window.
        if (!reminder::reminderNeeded(ctx))
            return 0;
        ReminderWindow window(ctx, platform);
        prompter.setParent(&window);
        QObject::connect(&window, &QDialog::finished, &app, &QApplication::quit);
        quitAfterFirstPaint(&window);
        window.show();
        window.raise();
        window.activateWindow();
        return QApplication::exec();
    } catch (const DbError& e) {
        reportDatabaseError(prompter, e);
        return 1;
    }
}
