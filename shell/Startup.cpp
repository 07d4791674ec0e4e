#include "Startup.h"

#include "AboutWindow.h"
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
#include "SplashWindow.h"

#include "ProgramStart.h"

#include <QApplication>

namespace {
void registerShellWindows(MainWindow& main)
{
    main.registerWindow(QStringLiteral("frmOptions"), [](MainWindow& w) -> QWidget* {
        return new OptionsWindow(w.ctx(), w.platform());
    });
    main.registerWindow(QStringLiteral("frmAbout"), [](MainWindow& w) -> QWidget* {
        return new AboutWindow(w.platform());
    });
}
}  // namespace

int runLedger(QApplication& app, WindowRegistrar registerWindows)
{
    installTranslations(app);
    MessageBoxPrompter prompter;
    auto db = openProgramDatabase(dataFolder(QApplication::applicationDirPath()), prompter);
    if (!db)
        return 1;

    bool loginNeeded = false;
    try {
        const PwdRow pwd = readPwdRow(*db);
        gAutoUpdate = pwd.autoUpdate;
        loginNeeded = !pwd.password.isEmpty();
    } catch (const DbError& e) {
        reportDatabaseError(prompter, e);
        return 1;
    }
    if (loginNeeded) {
        LoginWindow login(*db, prompter);
        prompter.setParent(&login);
        login.exec();
        prompter.setParent(nullptr);
        if (!login.OK)
            return 0;  // Cancel ends the program quietly
    }

    SystemClock clock;
    Context ctx{*db, prompter, clock};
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
    return QApplication::exec();
}
