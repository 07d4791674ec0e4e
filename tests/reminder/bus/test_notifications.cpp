// Desktop notifications on a real session bus: each test runs under
// dbus-run-session, with the tests' own notification server on that bus
// (NotificationServer.h). The notifier, the reminder's window and
// notification together, and the program start run as the desktop runs it.

#include "DesktopNotifier.h"
#include "NotificationServer.h"
#include "Platform.h"
#include "ReminderFixture.h"
#include "ReminderNotice.h"
#include "ReminderWindow.h"
#include "reminder/DueCards.h"
#include "reminder/DueNotice.h"
#include "seams/Settings.h"
#include "store/DataFile.h"
#include "store/Database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Calls = std::vector<NotificationService::Call>;

// Waits up to ten seconds, handling events meanwhile, for the server to have recorded at least
// `count` calls of `method`, then returns all of them whether or not enough came; the caller's
// check on the size reports any shortfall.
Calls waitForCalls(const NotificationServer& server, const QString& method, std::size_t count = 1)
{
    // The outcome is dropped on purpose: the list returned below carries the same answer.
    [[maybe_unused]] const bool enough = QTest::qWaitFor([&] { return server.calls(method).size() >= count; }, 10000);
    return server.calls(method);
}

// The id of the latest notification: the server numbers them from 1, and
// start never replaces one.
uint notifiedId(const NotificationServer& server)
{
    // Equal to the newest id only because Notify answers ++m_lastId whenever replacesId is 0. With
    // one server kept across several runs, the third Notify gets id 3 and this returns 3.
    return static_cast<uint>(server.calls(QStringLiteral("Notify")).size());
}

Platform noLaunches(const QString& folder)
{
    // Both callbacks answer false whatever they are given, so the reminder under test starts
    // nothing outside the test.
    return Platform({folder, QString(), QDir::homePath()},
                    {[](const QUrl&) { return false; }, [](const QString&) { return false; }});
}

}  // namespace

// One notifier through a whole cycle against one server: post, stray signals, its own actions,
// withdraw, a user's dismissal and a server that leaves the bus.
TEST(DesktopNotifier, PostsOnceAnswersItsOwnActionsAndWithdraws)
{
    NotificationServer server;
    ASSERT_TRUE(server.registered());
    DesktopNotifier notifier;
    QSignalSpy opened(&notifier, &DesktopNotifier::opened);
    QSignalSpy closed(&notifier, &DesktopNotifier::closed);

    ASSERT_TRUE(notifier.post(
        {QStringLiteral("信用卡还款提醒"), QStringLiteral("<b>卡</b> & 1元"), QStringLiteral("org.example.paydove")}));
    EXPECT_TRUE(notifier.offersOpen());
    // Read straight after post: the server answers from its own thread, so the Notify call is
    // already recorded when post returns.
    const Calls notified = server.calls(QStringLiteral("Notify"));
    ASSERT_EQ(notified.size(), 1u);
    const QVariantList& args = notified[0].arguments;
    EXPECT_EQ(args[0], QStringLiteral("Paydove"));
    EXPECT_EQ(args[1].toUInt(), 0u);
    EXPECT_EQ(args[2], QStringLiteral("paydove"));  // the icon the package installs
    EXPECT_EQ(args[3], QStringLiteral("信用卡还款提醒"));
    // This server reads markup: the text stays text.
    EXPECT_EQ(args[4], QStringLiteral("&lt;b&gt;卡&lt;/b&gt; &amp; 1元"));
    // Actions go as key and label pairs, so "default" and "open" both show the label 打开.
    EXPECT_EQ(args[5].toStringList(), (QStringList{QStringLiteral("default"), QStringLiteral("打开"),
                                                   QStringLiteral("open"), QStringLiteral("打开")}));
    const QVariantMap hints = args[6].toMap();
    EXPECT_EQ(hints.value(QStringLiteral("desktop-entry")), QStringLiteral("org.example.paydove"));
    EXPECT_EQ(hints.value(QStringLiteral("urgency")).toInt(), 1);
    EXPECT_EQ(hints.value(QStringLiteral("urgency")).metaType(),
              QMetaType::fromType<uchar>());  // a byte, as servers read it
    EXPECT_EQ(args[7].toInt(), 0);            // kept until answered

    // Another program's notification, and a key of none of ours: not ours.
    server.invokeAction(77, QStringLiteral("open"));
    // Together with the signal on id 77, this is sent before the real action on the same
    // connection, so the single `opened` below proves both were dropped.
    server.invokeAction(1, QStringLiteral("snooze"));
    // The token arrives before the action it belongs to, as a desktop sends it, and the notifier
    // must keep it for the open that follows.
    server.sendToken(1, QStringLiteral("token-of-the-click"));
    server.invokeAction(1, QStringLiteral("open"));
    ASSERT_TRUE(opened.wait(5000));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(qgetenv("XDG_ACTIVATION_TOKEN"), QByteArray("token-of-the-click"));
    // The second open, on the default key, brings `opened` to two.
    server.invokeAction(1, QStringLiteral("default"));  // a click on the notification itself
    ASSERT_TRUE(opened.wait(5000));

    // Withdrawing the shown notification sends one CloseNotification for id 1 and emits `closed`
    // once.
    notifier.withdraw();
    const Calls withdrawn = server.calls(QStringLiteral("CloseNotification"));
    ASSERT_EQ(withdrawn.size(), 1u);
    EXPECT_EQ(withdrawn[0].arguments[0].toUInt(), 1u);
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(notifier.isShown());
    notifier.withdraw();  // nothing left to take back
    EXPECT_EQ(server.calls(QStringLiteral("CloseNotification")).size(), 1u);

    // Dismissed by the user; then a notification whose server leaves the bus.
    ASSERT_TRUE(notifier.post({QStringLiteral("t"), QStringLiteral("b")}));
    // The second Notify got id 2. Reason 2 is the spec's code for a dismissal by the user.
    server.closeByUser(2);
    ASSERT_TRUE(closed.wait(5000));
    EXPECT_FALSE(notifier.isShown());
    ASSERT_TRUE(notifier.post({QStringLiteral("t"), QStringLiteral("b")}));
    // The server leaves the bus while the third notification is shown; the notifier must treat
    // that as closed.
    server.leave();
    ASSERT_TRUE(closed.wait(5000));
    // Three closes: the withdrawal, the user's dismissal and the server's leaving.
    EXPECT_EQ(closed.size(), 3);
}

// A server that offers only "body": no markup, so the text is sent unescaped, and no actions, so
// no open is offered.
TEST(DesktopNotifier, APlainServerWithoutButtonsGetsPlainText)
{
    NotificationServer server({QStringLiteral("body")});
    DesktopNotifier notifier;
    ASSERT_TRUE(notifier.post({QStringLiteral("t"), QStringLiteral("<卡> & 1元")}));
    EXPECT_EQ(server.calls(QStringLiteral("Notify"))[0].arguments[4], QStringLiteral("<卡> & 1元"));
    EXPECT_FALSE(notifier.offersOpen());
}

// No server is registered on this bus, and the second connection was never opened, so both posts
// must fail, together within a second.
TEST(DesktopNotifier, WithoutAServiceOrABusItSaysSoAtOnce)
{
    QElapsedTimer clock;
    clock.start();
    DesktopNotifier onBus;
    EXPECT_FALSE(onBus.post({QStringLiteral("t"), QStringLiteral("b")}));
    QDBusConnection none(QStringLiteral("no bus at all"));
    DesktopNotifier offBus(none);
    EXPECT_FALSE(offBus.post({QStringLiteral("t"), QStringLiteral("b")}));
    EXPECT_LT(clock.elapsed(), 1000);
}

// Today is 2024-06-10, so due day 25 falls on 6月25日 and day 9, already past, on 7月9日; the total is
// 1520.5 + 86.3 = 1606.8.
TEST(ReminderNotice, AtLogonTheWindowAndANotificationThatGoesWithIt)
{
    NotificationServer server;
    Ledger ledger;
    ledger.clock().setToday(QDate(2024, 6, 10));
    addDueCard(ledger, QStringLiteral("6225880011112222"), QStringLiteral("25"), yuan("1520.5"),
               QStringLiteral("招行金卡"));
    addDueCard(ledger, QStringLiteral("4392260033334444"), QStringLiteral("9"), yuan("86.3"));
    const Platform platform = noLaunches(ledger.folder());
    DesktopNotifier notifier;
    ReminderNotice reminder(ledger.ctx(), platform, notifier, QStringLiteral("org.example.paydove"));
    QSignalSpy finished(&reminder, &ReminderNotice::finished);

    ASSERT_TRUE(reminder.begin(ReminderNotice::Start::WindowAndNotice));
    ASSERT_NE(reminder.window(), nullptr);
    EXPECT_TRUE(reminder.window()->isVisible());
    const Calls notified = server.calls(QStringLiteral("Notify"));
    ASSERT_EQ(notified.size(), 1u);
    EXPECT_EQ(notified[0].arguments[4].toString().toStdString(), "招行金卡（尾号2222）：1520.5 元，6月25日到期\n"
                                                                 "卡4392260033334444（尾号4444）：86.3 元，7月9日到期\n"
                                                                 "合计：1606.8 元");

    // 打开 brings the same window forward and takes the notification back.
    reminder.window()->hide();
    // Id 1, the only notification this server has numbered.
    server.invokeAction(1, QStringLiteral("open"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reminder.window()->isVisible(); }, 5000));
    // Opening the window takes back the notification whose button was just used.
    EXPECT_EQ(server.calls(QStringLiteral("CloseNotification")).size(), 1u);
    // The window belongs to the user now, so start has not ended.
    EXPECT_TRUE(finished.isEmpty());

    // Closing the window ends start, and leaves no notification behind.
    ASSERT_TRUE(notifier.post({QStringLiteral("t"), QStringLiteral("b")}));
    reminder.window()->reject();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(server.calls(QStringLiteral("CloseNotification")).size(), 2u);
}

TEST(ReminderNotice, NotifyFirstOpensTheWindowOnlyWhenAskedAndEndsWhenLeftAlone)
{
    Ledger ledger;
    ledger.clock().setToday(QDate(2024, 6, 10));
    addDueCard(ledger, QStringLiteral("6225880011112222"), QStringLiteral("25"), yuan("88"));
    const Platform platform = noLaunches(ledger.folder());
    enum class Then { Open, Dismiss, Wait };
    // A fresh server for each case, so the one notification always has id 1.
    for (const Then then : {Then::Open, Then::Dismiss, Then::Wait}) {
        SCOPED_TRACE(static_cast<int>(then));
        NotificationServer server;
        DesktopNotifier notifier;
        ReminderNotice reminder(ledger.ctx(), platform, notifier, QString());
        QSignalSpy finished(&reminder, &ReminderNotice::finished);
        ASSERT_TRUE(reminder.begin(ReminderNotice::Start::NoticeFirst));
        EXPECT_EQ(reminder.window(), nullptr);
        ASSERT_EQ(server.calls(QStringLiteral("Notify")).size(), 1u);
        // The wait timer was started with kWait; more than kWait less a minute is left, so it
        // began during begin.
        EXPECT_GT(reminder.waitTimer().remainingTime(),
                  std::chrono::milliseconds(ReminderNotice::kWait).count() - 60000);
        switch (then) {
        case Then::Open:
            server.invokeAction(1, QStringLiteral("default"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return reminder.window() && reminder.window()->isVisible(); }, 5000));
            EXPECT_EQ(server.calls(QStringLiteral("CloseNotification")).size(), 1u);
            EXPECT_TRUE(finished.isEmpty());  // the window is the user's now
            // Once the window is open, the timeout no longer ends start.
            EXPECT_FALSE(reminder.waitTimer().isActive());
            reminder.window()->reject();
            break;
        case Then::Dismiss:
            server.closeByUser(1);
            ASSERT_TRUE(finished.wait(5000));
            // The user closed it already, so nothing is sent to close it.
            EXPECT_TRUE(server.calls(QStringLiteral("CloseNotification")).empty());
            break;
        case Then::Wait:
            // Forces the wait to run out at once instead of after kWait.
            reminder.waitTimer().start(1);
            ASSERT_TRUE(finished.wait(5000));
            EXPECT_EQ(server.calls(QStringLiteral("CloseNotification")).size(), 1u);  // no dead button left
            break;
        }
        EXPECT_EQ(finished.size(), 1);
        // A window exists only where the user opened one.
        EXPECT_EQ(reminder.window() != nullptr, then == Then::Open);
    }

    // Without a server the window alone; with a server that shows no buttons
    // the notification says it all and there is nothing to wait for.
    {
        // No server is on the bus any more, since each loop's server was destroyed, so begin falls
        // back to the window.
        DesktopNotifier notifier;
        ReminderNotice reminder(ledger.ctx(), platform, notifier, QString());
        ASSERT_TRUE(reminder.begin(ReminderNotice::Start::NoticeFirst));
        ASSERT_NE(reminder.window(), nullptr);
        EXPECT_TRUE(reminder.window()->isVisible());
        EXPECT_FALSE(reminder.noticePosted());
    }
    NotificationServer plain({QStringLiteral("body")});
    DesktopNotifier notifier;
    ReminderNotice reminder(ledger.ctx(), platform, notifier, QString());
    // Without buttons the notification is the whole reminder: begin answers false and opens no
    // window.
    EXPECT_FALSE(reminder.begin(ReminderNotice::Start::NoticeFirst));
    EXPECT_TRUE(reminder.noticePosted());
    EXPECT_EQ(reminder.window(), nullptr);
}

#ifndef Q_OS_WIN

namespace {

// start beside a ledger of its own, as an install puts it.
struct StartCopy {
    // Declared before `program`, which reads its path: members are built in this order.
    QTemporaryDir dir;
    QString program = dir.filePath(QStringLiteral("start"));

    StartCopy()
    {
        // The built start program, whose path the build supplies, copied beside a ledger opened
        // with the key start itself uses.
        QFile::copy(QStringLiteral(PAYDOVE_START_PROGRAM), program);
        // Two cards whose spending was billed 40 days ago, so that start's
        // own recomputation finds them due; a third owes nothing.
        auto db = openDatabase(dir.path(), settings::databaseKey());
        // Spending dated 40 days back, and the billing day set to today's day of the month.
        const QString spent = QDate::currentDate().addDays(-40).toString(Qt::ISODate) + QStringLiteral(" 12:00:00");
        const QString billingDay = QString::number(QDate::currentDate().day());
        const struct {
            const char* number;
            const char* name;
            const char* amount;
        } cards[] = {{"6225880011112222", "招行金卡", "1520.5"}, {"4392260033334444", "", "86.3"}, {"5187", "", ""}};
        for (const auto& card : cards) {
            db->execute(R"(INSERT INTO card ("卡号", "卡名称", "发卡行", "帐单日", "最后还款日"))"
                        R"( VALUES (?1, ?2, '工商银行', ?3, '25'))",
                        QString::fromUtf8(card.number), QString::fromUtf8(card.name), billingDay);
            // The new card's row id links its account row and its spending.
            const QString id = QString::number(db->lastInsertId());
            db->execute(R"(INSERT INTO cardzhang ("卡号id", "备注") VALUES (?1, '无'))", id);
            if (*card.amount) {
                db->execute(
                    R"(INSERT INTO cardliushui ("卡号id", "消费日期", "消费金额", "是否还款") VALUES (?1, ?2, ?3, 0))",
                    id, spent, yuan(card.amount));
            }
        }
    }

    // What the notification must say, from the table above.
    static QString expectedBody()
    {
        // Both cards fall due on day 25, so one date string serves both lines; the total is 1520.5
        // + 86.3 = 1606.8.
        const QDate due = reminder::dueDate(QDate::currentDate(), QStringLiteral("25"));
        const QString day = QStringLiteral("%1月%2日到期").arg(due.month()).arg(due.day());
        return QStringLiteral("招行金卡（尾号2222）：1520.5 元，") + day
               + QStringLiteral("\n工商银行（尾号4444）：86.3 元，") + day + QStringLiteral("\n合计：1606.8 元");
    }
};

// start run as a session runs it, telling what it does on its standard error.
class StartRun {
public:
    StartRun(const StartCopy& copy, const QStringList& arguments, QProcessEnvironment env = reminderEnvironment())
    {
        // Turns on the reminder's info messages, which are the lines `said` looks for on standard
        // error.
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("paydove.reminder.info=true"));
        m_process.setProcessEnvironment(env);
        m_process.start(copy.program, arguments);
    }
    ~StartRun()
    {
        // Each run ends here, whether or not start has finished by itself.
        m_process.kill();
        m_process.waitForFinished(10000);
    }

    static QProcessEnvironment reminderEnvironment()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without this variable start behaves as at logon; one case below sets it again.
        env.remove(QString::fromLatin1(reminder::kOnDemandVariable));
        return env;
    }

    // Waits until start has said `line` on its standard error.
    bool said(const char* line, int ms = 15000)
    {
        return QTest::qWaitFor(
            [&] {
                // readAllStandardError drains what it returns, so everything read so far is kept
                // in m_err.
                m_err += m_process.readAllStandardError();
                return m_err.contains(line);
            },
            ms);
    }
    QByteArray errors()
    {
        m_err += m_process.readAllStandardError();
        return m_err;
    }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_err;
};

}  // namespace

TEST(StartNotifies, TheDueCardsInOneNotificationAndItsOpenShowsTheWindow)
{
    // One server for all four runs: its Notify count grows 1, 2, 3 across them.
    NotificationServer server;
    const StartCopy copy;

    // start --notify: the notification alone, the window once it is opened.
    {
        StartRun start(copy, {QStringLiteral("--notify")});
        const Calls notified = waitForCalls(server, QStringLiteral("Notify"));
        ASSERT_EQ(notified.size(), 1u) << start.errors().toStdString();
        EXPECT_EQ(notified[0].arguments[3], QStringLiteral("信用卡还款提醒"));
        EXPECT_EQ(notified[0].arguments[4].toString().toStdString(), StartCopy::expectedBody().toStdString());
        EXPECT_EQ(notified[0].arguments[6].toMap().value(QStringLiteral("desktop-entry")),
                  QStringLiteral("org.example.paydove"));
        // A second's silence shows --notify shows no window on its own.
        EXPECT_FALSE(start.said("reminder window shown", 1000));
        server.invokeAction(notifiedId(server), QStringLiteral("open"));
        EXPECT_TRUE(start.said("reminder window shown")) << start.errors().toStdString();
        EXPECT_EQ(waitForCalls(server, QStringLiteral("CloseNotification")).size(), 1u);
        // Start keeps running with the window open; the destructor kills it.
        EXPECT_EQ(start.process().state(), QProcess::Running);  // until the user closes the window
    }
    // Dismissed without opening it: start ends.
    {
        StartRun start(copy, {QStringLiteral("--notify")});
        // The second run's notification is the second Notify this server recorded.
        waitForCalls(server, QStringLiteral("Notify"), 2);
        server.closeByUser(notifiedId(server));
        // Dismissing the notification unopened ends start by itself, with exit code 0.
        ASSERT_TRUE(start.process().waitForFinished(10000));
        EXPECT_EQ(start.process().exitCode(), 0);
        EXPECT_FALSE(start.errors().contains("reminder window shown"));
    }
    // At logon: the window and the notification; asked for from the ledger
    // (F8): the window alone, the user is looking already.
    {
        StartRun start(copy, {});
        EXPECT_TRUE(start.said("reminder window shown"));
        // A run at logon adds the third Notify besides showing the window.
        EXPECT_EQ(waitForCalls(server, QStringLiteral("Notify"), 3).size(), 3u);
    }
    {
        QProcessEnvironment env = StartRun::reminderEnvironment();
        env.insert(QString::fromLatin1(reminder::kOnDemandVariable), QStringLiteral("1"));
        StartRun start(copy, {}, env);
        EXPECT_TRUE(start.said("reminder window shown"));
        QTest::qWait(500);
        // After half a second the count is still three: asked for on demand, start posts nothing.
        EXPECT_EQ(server.calls(QStringLiteral("Notify")).size(), 3u);
        EXPECT_FALSE(start.errors().contains("notification"));
    }
}

TEST(StartNotifies, WithoutAServiceTheWindowAloneAndWithoutAScreenAQuietEnd)
{
    // No NotificationServer here, so the session bus has no notification service on it.
    const StartCopy copy;
    // A bus without a notification server.
    {
        StartRun start(copy, {QStringLiteral("--notify")});
        EXPECT_TRUE(start.said("reminder window shown")) << start.errors().toStdString();
        // Start says so on standard error and then shows the window.
        EXPECT_TRUE(start.errors().contains("no notification service"));
    }
    // A daily check with neither a bus nor a screen: one line, and done.
    QTemporaryDir runtime;
    QProcessEnvironment env = StartRun::reminderEnvironment();
    // Removes every way to reach a bus or a display, and points the runtime folder at an empty
    // temporary one.
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    StartRun start(copy, {QStringLiteral("--notify")}, env);
    ASSERT_TRUE(start.process().waitForFinished(15000));
    EXPECT_EQ(start.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(start.process().exitCode(), 0);
    const QList<QByteArray> lines = start.errors().trimmed().split('\n');
    QByteArrayList told;
    for (const QByteArray& line : lines) {
        // Only lines that start writes for the user count; anything else on standard error is
        // ignored.
        if (line.startsWith("start: "))
            told << line;
    }
    // Exactly one such line, naming the missing notification service, and no window.
    ASSERT_EQ(told.size(), 1) << start.errors().toStdString();
    EXPECT_TRUE(QString::fromUtf8(told[0]).contains(QStringLiteral("没有桌面通知服务"))) << told[0].toStdString();
    EXPECT_FALSE(start.errors().contains("reminder window shown"));
}

#endif
