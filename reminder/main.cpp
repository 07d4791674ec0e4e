// start, the logon reminder: brings every card's statement up to date and,
// when some card has an amount due, lists those cards.
//
//   start            at logon: the reminder window, and a desktop notification
//   start --notify   the daily check: the notification, the window when it is opened

#include "AccessibleCombo.h"
#include "DesktopNotifier.h"
#include "ErrorReport.h"
#include "FirstPaint.h"
#include "MessageBoxPrompter.h"
#include "OperationError.h"
#include "Platform.h"
#include "ProgramStart.h"
#include "ReminderNotice.h"
#include "ReminderWindow.h"
#include "protection/Keyring.h"
#include "protection/LedgerAccess.h"
#include "reminder/DueCards.h"
#include "seams/Clock.h"
#include "seams/Context.h"
#include "store/DataFile.h"
#include "store/Database.h"
#include "store/Db.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// On most logons nothing is due and start ends without a word. The window
// system, its fonts and the translations are set up only when something must
// show (a message, the reminder): until then start is a plain program that
// reads and writes the ledger.
class Gui {
public:
    Gui(int& argc, char** argv) : m_argc(argc), m_argv(argv) {}

    // Whether there is a screen to show a window on. A daily check started by
    // the user's service manager may have none.
    static bool displayAvailable()
    {
#ifdef Q_OS_LINUX
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
            return true;  // a platform of its own (offscreen, vnc…)
        return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
        return true;
#endif
    }

    QApplication& app()
    {
        if (!m_app) {
            auto app = std::make_unique<QApplication>(m_argc, m_argv);
            QGuiApplication::setDesktopFileName(QStringLiteral(PAYDOVE_APP_ID));
            installTranslations(*app);
            installAccessibleComboNames();
            m_app = std::move(app);
        }
        return *static_cast<QApplication*>(m_app.get());
    }

    // An event loop for the bus where no window can show. There is one
    // application object per program: never both.
    QCoreApplication& withoutWindows()
    {
        if (!m_app)
            m_app = std::make_unique<QCoreApplication>(m_argc, m_argv);
        return *m_app;
    }

private:
    int& m_argc;
    char** m_argv;
    std::unique_ptr<QCoreApplication> m_app;
};

// Message boxes that bring the window system up first. Without a screen the
// message goes to the standard error (the session's log) and a question is
// answered No.
class GuiPrompter final : public Prompter {
public:
    explicit GuiPrompter(Gui& gui) : m_gui(gui) {}
    void setParent(QWidget* parent) { m_boxes.setParent(parent); }

    Answer ask(const QString& text, const QString& title, Buttons buttons) override
    {
        if (!Gui::displayAvailable())
            return toLog(text, buttons == Buttons::Ok ? Answer::Ok : Answer::No);
        m_gui.app();
        return m_boxes.ask(text, title, buttons);
    }
    void warn(const QString& text, const QString& title) override
    {
        if (!Gui::displayAvailable()) {
            toLog(text, Answer::Ok);
            return;
        }
        m_gui.app();
        m_boxes.warn(text, title);
    }
    void tellWithDetails(const QString& text, const QString& details) override
    {
        if (!Gui::displayAvailable()) {
            toLog(text + u'\n' + details, Answer::Ok);
            return;
        }
        m_gui.app();
        m_boxes.tellWithDetails(text, details);
    }

private:
    static Answer toLog(const QString& text, Answer answer)
    {
        std::fprintf(stderr, "start: %s\n", qUtf8Printable(text));
        return answer;
    }

    Gui& m_gui;
    MessageBoxPrompter m_boxes;
};

// The one argument start knows. Anything else is told on one line and
// otherwise ignored: a stray word in an autostart entry must not cost the
// reminder.
bool notifyArgument(int argc, char** argv)
{
    bool notify = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--notify") == 0)
            notify = true;
        else
            std::fprintf(stderr, "start: 忽略不认识的参数 %s（用法：start [--notify]）\n", argv[i]);
    }
    return notify;
}

// What opening the ledger had to say, kept until the keyring's application
// object is gone: the message box needs the one that shows windows, and a
// program has one application object at a time.
class HeldMessage final : public Prompter {
public:
    Answer ask(const QString& message, const QString&, Buttons) override
    {
        tellWithDetails(message, {});
        return Answer::Ok;
    }
    void tellWithDetails(const QString& message, const QString& why) override
    {
        held = true;
        text = message;
        details = why;
    }
    bool held = false;
    QString text, details;
};

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Paydove"));
    QCoreApplication::setOrganizationName(QStringLiteral("Paydove"));
    const bool notify = notifyArgument(argc, argv);
    Gui gui(argc, argv);
    GuiPrompter prompter(gui);
    const QString folder = dataFolder(programFolder(argc, argv));
    // An account that has never used the ledger has nothing to be reminded
    // of: start ends without making a ledger (and a key) for it. The ledger
    // program makes them on its first run.
    const QString path = databasePath(folder);
    if (!QFileInfo::exists(path))
        return 0;
    // The ledger's key may be in the keyring, which answers through an event
    // loop: a plain application object for as long as it takes, gone before
    // the one that shows windows is made (a program has one at a time).
    protection::Access access;
    HeldMessage problem;
    {
        const QCoreApplication keyringLoop(argc, argv);
        SystemKeyring keyring;
        // Nobody to ask at logon: a ledger whose key only the login
        // password unwraps is left to the ledger program.
        access = openProgramLedger(path, problem, {keyring, {}, false, false});
    }
    if (problem.held) {
        prompter.tellWithDetails(problem.text, problem.details);
        return 1;
    }
    if (!access.db) {
        std::fprintf(stderr, "start: 这台电脑上取不到数据文件的钥匙（需要登录密码或恢复码），请直接打开 mivra。\n");
        return 0;
    }
    std::unique_ptr<Db> db = std::move(access.db);
    SystemClock clock;
    Context ctx{*db, prompter, clock};
    try {
        // Nothing due (or no cards at all): end without a window, after a
        // word when the user asked for the reminder.
        const reminder::Run run = reminder::runFromEnvironment();
        if (!reminder::reminderNeeded(ctx, run))
            return 0;
        using Start = ReminderNotice::Start;
        Start how = run == reminder::Run::OnDemand ? Start::WindowAlone : Start::WindowAndNotice;
        if (notify)
            how = Gui::displayAvailable() ? Start::NoticeFirst : Start::NoticeAlone;
        QCoreApplication& app = how == Start::NoticeAlone ? gui.withoutWindows() : gui.app();

        const Platform platform(Platform::systemFolders());
        DesktopNotifier notifier;
        ReminderNotice reminder(ctx, platform, notifier, QStringLiteral(PAYDOVE_APP_ID), [&](ReminderWindow* window) {
            prompter.setParent(window);
            quitAfterFirstPaint(window);
        });
        QObject::connect(&reminder, &ReminderNotice::finished, &app, &QCoreApplication::exit);
        if (!reminder.begin(how)) {
            if (!reminder.noticePosted())
                std::fprintf(stderr, "start: 有信用卡需要还款，但既没有桌面通知服务，也没有可以显示提醒窗口的屏幕。\n");
            return 0;
        }
        const int code = QCoreApplication::exec();
        prompter.setParent(nullptr);
        return code;
    } catch (const DbError& e) {
        // The reminder window is gone by now.
        prompter.setParent(nullptr);
        reportOperationError(prompter, e);
        return 1;
    }
}
