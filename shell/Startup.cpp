#include "Startup.h"
#include "OperationError.h"

#include "AboutWindow.h"
#include "AccessibleCombo.h"
#include "Backup.h"
#include "Clock.h"
#include "Context.h"
#include "Database.h"
#include "ErrorReport.h"
#include "FirstPaint.h"
#include "FlexGrid.h"
#include "LoginWindow.h"
#include "MainWindow.h"
#include "MessageBoxPrompter.h"
#include "OptionsWindow.h"
#include "Password.h"
#include "Platform.h"
#include "RestoreWindow.h"
#include "Settings.h"
#include "SplashWindow.h"

#include "DataFile.h"
#include "ProgramStart.h"

#include <QApplication>

void registerShellWindows(MainWindow& main)
{
    main.registerWindow(QStringLiteral("frmOptions"),
                        [](MainWindow& w) -> QWidget* { return new OptionsWindow(w.ctx(), w.platform()); });
    main.registerWindow(QStringLiteral("frmAbout"),
                        [](MainWindow& w) -> QWidget* { return new AboutWindow(w.platform(), w.ctx().prompter); });
    main.registerWindow(
        QStringLiteral("frmRestore"),
        [](MainWindow& w) -> QWidget* { return new RestoreWindow(w, settings::databaseKey()); },
        MainWindow::Placement::TopLevel);
    main.reserveArea(OptionsWindow::areaNeeded(&main));
    main.reserveArea(AboutWindow::areaNeeded(&main));
}

LedgerStart decideLedgerStart(Db& db, Prompter& prompter, const std::function<bool()>& login)
{
    PwdRow pwd;
    try {
        pwd = readPwdRow(db);
    } catch (const DbError& e) {
        reportOperationError(prompter, e);
        return {false, 1};
    }
    if (!pwd.password.isEmpty() && !login())
        return {false, 0};  // Cancel ends the program quietly
    return {true, 0, pwd.autoUpdate};
}

int runLedger(QApplication& app, WindowRegistrar registerWindows)
{
    installTranslations(app);
    installAccessibleComboNames();
    MessageBoxPrompter prompter;
    auto db = openProgramDatabase(dataFolder(QApplication::applicationDirPath()), prompter);
    if (!db)
        return 1;

    const LedgerStart start = decideLedgerStart(*db, prompter, [&] {
        LoginWindow login(*db, prompter);
        prompter.setParent(&login);
        login.exec();
        prompter.setParent(nullptr);
        return login.OK;
    });
    if (!start.run)
        return start.exitCode;

    SystemClock clock;
    Context ctx{*db, prompter, clock, start.autoUpdate};
    // What a copy killed part way left behind, unless the other program is
    // writing one now.
    backup::removeLeftovers(db->path());
    // Today's copy of the file, made in the background after the day's first
    // save. Its failure comes from the copy's thread: it is told on this one,
    // once the event loop gets to it (never after `relay` is gone).
    QObject relay;
    backup::Daily daily(settings::databaseKey(), clock, [&relay, &prompter](const QString& message) {
        QMetaObject::invokeMethod(
            &relay, [&prompter, message] { prompter.tell(message); }, Qt::QueuedConnection);
    });
    daily.attach(*db);
    const Platform platform(Platform::systemFolders());

    auto splash = std::make_unique<SplashWindow>();
    splash->showNow();

    MainWindow main(ctx, platform);
    prompter.setParent(&main);
    registerShellWindows(main);
    if (registerWindows)
        registerWindows(main);
    main.load();
    splash.reset();
    main.show();
    // Timing from outside: the statement overview's rows painted (its grid's
    // viewport), or the main window when the overview did not open.
    QWidget* overview = main.findWindow(QStringLiteral("frmdocchaxun"));
    auto* grid = overview ? overview->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1")) : nullptr;
    quitAfterFirstPaint(grid ? grid->viewport() : static_cast<QWidget*>(&main));
    const int code = QApplication::exec();
    daily.detach(*db);
    // A copy under way is finished, at full speed, before the program ends:
    // no half copy stays behind.
    daily.finish();
    return code;
}
