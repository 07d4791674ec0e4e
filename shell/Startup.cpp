#include "Startup.h"
#include "OperationError.h"

#include "AboutWindow.h"
#include "AccessibleCombo.h"
#include "ErrorReport.h"
#include "FirstPaint.h"
#include "FlexGrid.h"
#include "LoginWindow.h"
#include "MainWindow.h"
#include "MessageBoxPrompter.h"
#include "OptionsWindow.h"
#include "Platform.h"
#include "RestoreWindow.h"
#include "SplashWindow.h"
#include "protection/Password.h"
#include "seams/Clock.h"
#include "seams/Context.h"
#include "seams/Settings.h"
#include "store/Backup.h"
#include "store/Database.h"

#include "ProgramStart.h"
#include "RecoveryCodeWindows.h"
#include "WindowNames.h"
#include "protection/Keyring.h"
#include "protection/LedgerAccess.h"
#include "store/DataFile.h"

#include <QApplication>

void registerShellWindows(MainWindow& main)
{
    main.registerWindow(window::kOptions, [](MainWindow& w) -> QWidget* {
        auto* options = new OptionsWindow(w.ctx(), w.platform());
        options->setLedgerKey(&w.ledgerKey());
        return options;
    });
    main.registerWindow(window::kAbout, [](MainWindow& w) -> QWidget* {
        const QString note = protection::unprotected(w.ledgerKey()) ? protection::unprotectedLine() : QString();
        return new AboutWindow(w.platform(), w.ctx().prompter, note);
    });
    main.registerWindow(
        window::kRestore,
        [](MainWindow& w) -> QWidget* {
            const QByteArray key = w.ledgerKey().sqlcipher;
            return new RestoreWindow(w, key.isEmpty() ? settings::databaseKey() : key);
        },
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

namespace {

// What opening the ledger may ask: the login password, where only it unlocks
// the ledger's key, and the recovery code, where nothing on this computer
// does.
// The login window, checking the typed password with `accepts`: the
// accepted password, or nothing when the user cancelled.
std::optional<QString> askLogin(const std::function<bool(const QString&)>& accepts, MessageBoxPrompter& prompter)
{
    std::optional<QString> accepted;
    LoginWindow login(
        [&](const QString& typed) {
            const bool right = accepts(typed);
            if (right)
                accepted = typed;
            return right;
        },
        prompter);
    prompter.setParent(&login);
    login.exec();
    prompter.setParent(nullptr);
    return accepted;
}

protection::Questions ledgerQuestions(const QString& path, MessageBoxPrompter& prompter)
{
    protection::Questions questions;
    questions.password = [&prompter](const protection::Questions::Unlocks& unlocks) {
        return askLogin(unlocks, prompter);
    };
    questions.recoveryCode = [path](const QString& problem) { return RecoveryInputWindow::ask(path, problem); };
    return questions;
}

// The recovery code of a ledger that just got its own key, once; or, once
// per user, that the ledger is not protected.
void tellHowTheLedgerIsKept(const protection::Access& access, Prompter& prompter)
{
    if (!access.newRecoveryCode.isEmpty()) {
        RecoveryCodeWindow(access.newRecoveryCode).exec();
        return;
    }
    if (protection::takeUnprotectedNotice(access.key))
        prompter.tell(protection::unprotectedNotice(), QStringLiteral("数据保护"));
}

}  // namespace

int runLedger(QApplication& app, WindowRegistrar registerWindows)
{
    installTranslations(app);
    installAccessibleComboNames();
    MessageBoxPrompter prompter;
    const QString path = databasePath(dataFolder(QApplication::applicationDirPath()));
    SystemKeyring keyring;
    protection::Access access =
        openProgramLedger(path, prompter, {keyring, ledgerQuestions(path, prompter), true, true});
    if (!access.db)
        return access.gaveUp ? 0 : 1;
    std::unique_ptr<Db>& db = access.db;

    // A password that unwrapped the ledger's key was the login.
    QString typed;
    const LedgerStart start = decideLedgerStart(*db, prompter, [&] {
        if (access.key.password)
            return true;
        const auto accepted =
            askLogin([&](const QString& password) { return password::checkLogin(*db, password); }, prompter);
        typed = accepted.value_or(QString());
        return accepted.has_value();
    });
    if (!start.run)
        return start.exitCode;
    if (!typed.isEmpty()) {
        try {
            if (const QString code = protection::afterLogin(path, db, access.key, typed, keyring); !code.isEmpty())
                access.newRecoveryCode = code;
        } catch (const OpenError& e) {
            prompter.tellWithDetails(e.message(), e.details());
            return 1;
        }
    }
    tellHowTheLedgerIsKept(access, prompter);

    SystemClock clock;
    Context ctx{*db, prompter, clock, start.autoUpdate};
    // What a copy killed part way left behind, unless the other program is
    // writing one now.
    backup::removeLeftovers(db->path());
    // Today's copy of the file, made in the background after the day's first
    // save. Its failure comes from the copy's thread: it is told on this one,
    // once the event loop gets to it (never after `relay` is gone).
    QObject relay;
    backup::Daily daily(access.key.sqlcipher, clock, [&relay, &prompter](const QString& message) {
        QMetaObject::invokeMethod(
            &relay, [&prompter, message] { prompter.tell(message); }, Qt::QueuedConnection);
    });
    daily.attach(*db);
    const Platform platform(Platform::systemFolders());

    auto splash = std::make_unique<SplashWindow>();
    splash->showNow();

    MainWindow main(ctx, platform);
    main.setLedgerKey(access.key);
    prompter.setParent(&main);
    registerShellWindows(main);
    if (registerWindows)
        registerWindows(main);
    main.load();
    splash.reset();
    main.show();
    // Timing from outside: the statement overview's rows painted (its grid's
    // viewport), or the main window when the overview did not open.
    QWidget* overview = main.findWindow(window::kStatementOverview);
    auto* grid = overview ? overview->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1")) : nullptr;
    quitAfterFirstPaint(grid ? grid->viewport() : static_cast<QWidget*>(&main));
    const int code = QApplication::exec();
    daily.detach(*db);
    // A copy under way is finished, at full speed, before the program ends:
    // no half copy stays behind.
    daily.finish();
    return code;
}
