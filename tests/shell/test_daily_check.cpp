// The daily check: a systemd user timer that runs `start --notify` once a
// day. What is asked of `systemctl --user` (recorded), the units and the
// time written, read back, failures told; the units checked by
// systemd-analyze; and once against a real user manager of the test's own.

#include "Platform.h"
#include "RecordingSystemctl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#ifndef Q_OS_WIN

namespace {

const QString kTimer = QStringLiteral("paydove-reminder.timer");
const QString kDropIn = QStringLiteral("paydove-reminder.timer.d/time.conf");

QString dropInFor(const char* hhmm)
{
    return QStringLiteral("# The time of Paydove's daily check, as picked in its options window.\n"
                          "[Timer]\n"
                          "OnCalendar=\n"
                          "OnCalendar=*-*-* %1:00\n")
        .arg(QString::fromLatin1(hhmm));
}

void writeFile(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text.toUtf8());
}

// A program folder holding a `start` that writes how it was called.
void putStart(const QString& folder, const QString& record)
{
    const QString path = QDir(folder).filePath(QStringLiteral("start"));
    writeFile(path, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '") + record + QStringLiteral("'\n"));
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
}

// Sets environment variables for a scope and puts the old values back.
class Environment {
public:
    void set(const char* name, const QString& value)
    {
        m_saved.push_back({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        qputenv(name, value.toUtf8());
    }
    ~Environment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                qputenv(it->first, *it->second);
            else
                qunsetenv(it->first);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_saved;
};

class DailyCheck : public ::testing::Test {
protected:
    QTemporaryDir dir;
    RecordingSystemctl systemctl;
    Platform::Folders folders = dailyCheckFolders(dir.path());

    Platform platform() { return Platform(folders, systemctl.launcher()); }
    QString unitFile(const QString& name) const { return QDir(folders.userUnits).filePath(name); }
};

}  // namespace

TEST_F(DailyCheck, OnWritesTheUnitsForThisCopyAndTheTimeThenReloadsAndEnables)
{
    EXPECT_EQ(platform().setDailyCheck(true, QTime(21, 30)), QString());

    EXPECT_EQ(systemctl.commands(),
              QStringList({QStringLiteral("daemon-reload"), QStringLiteral("enable --now paydove-reminder.timer")}));
    EXPECT_EQ(fileText(unitFile(kDropIn)), dropInFor("21:30"));
    // No package's units for these programs: the user's own name this copy's start.
    const QString service = fileText(unitFile(QStringLiteral("paydove-reminder.service")));
    EXPECT_TRUE(service.contains(QStringLiteral("\nType=oneshot\n")));
    EXPECT_TRUE(
        service.contains(QStringLiteral("\nExecStart=\"") + folders.program + QStringLiteral("/start\" --notify\n")))
        << service.toStdString();
    EXPECT_FALSE(service.contains(QLatin1Char('@')));
    const QString timer = fileText(unitFile(kTimer));
    for (const char* line : {"\nOnCalendar=*-*-* 09:00:00\n", "\nPersistent=true\n", "\nWantedBy=timers.target\n"})
        EXPECT_TRUE(timer.contains(QString::fromLatin1(line))) << line;

    // A new time replaces the old one; the units stay as they are.
    systemctl.calls.clear();
    EXPECT_EQ(platform().setDailyCheck(true, QTime(6, 5)), QString());
    EXPECT_EQ(fileText(unitFile(kDropIn)), dropInFor("06:05"));
    EXPECT_EQ(platform().dailyCheckTime(), QTime(6, 5));
    EXPECT_EQ(systemctl.commands().size(), 2);
}

TEST_F(DailyCheck, WithThePackagesUnitsOnlyTheTimeIsWrittenAndOldCopiesOfOurUnitsGo)
{
    // A portable copy wrote the units earlier; the user also keeps a unit of
    // their own that merely shares the folder.
    EXPECT_EQ(platform().setDailyCheck(true, QTime(8, 0)), QString());
    writeFile(unitFile(QStringLiteral("mine.service")), QStringLiteral("[Service]\nExecStart=/bin/true\n"));

    folders.packagedUnits = dir.filePath(QStringLiteral("usr/lib/systemd/user"));
    systemctl.calls.clear();
    EXPECT_EQ(platform().setDailyCheck(true, QTime(8, 30)), QString());
    EXPECT_FALSE(QFileInfo::exists(unitFile(QStringLiteral("paydove-reminder.service"))));
    EXPECT_FALSE(QFileInfo::exists(unitFile(kTimer)));
    EXPECT_TRUE(QFileInfo::exists(unitFile(QStringLiteral("mine.service"))));
    EXPECT_EQ(fileText(unitFile(kDropIn)), dropInFor("08:30"));
    EXPECT_EQ(systemctl.commands(),
              QStringList({QStringLiteral("daemon-reload"), QStringLiteral("enable --now paydove-reminder.timer")}));

    // A unit of that name which the user wrote themselves is theirs to keep.
    writeFile(unitFile(kTimer), QStringLiteral("[Timer]\nOnCalendar=hourly\n"));
    EXPECT_EQ(platform().setDailyCheck(true, QTime(8, 30)), QString());
    EXPECT_TRUE(QFileInfo::exists(unitFile(kTimer)));
}

TEST_F(DailyCheck, OffStopsATimerThatIsEnabledAndKeepsTheTime)
{
    EXPECT_EQ(platform().setDailyCheck(true, QTime(19, 45)), QString());
    systemctl.calls.clear();
    systemctl.answers[QStringLiteral("is-enabled")] = {0, QStringLiteral("enabled\n"), {}};
    EXPECT_EQ(platform().setDailyCheck(false, QTime(19, 45)), QString());
    EXPECT_EQ(systemctl.commands(), QStringList({QStringLiteral("is-enabled paydove-reminder.timer"),
                                                 QStringLiteral("disable --now paydove-reminder.timer")}));
    EXPECT_EQ(platform().dailyCheckTime(), QTime(19, 45));

    // Never switched on: systemctl would only complain about units it does
    // not know, so nothing is asked beyond the state.
    systemctl.calls.clear();
    systemctl.answers[QStringLiteral("is-enabled")] = {
        1, {}, QStringLiteral("Failed to get unit file state for paydove-reminder.timer: No such file or directory")};
    EXPECT_EQ(platform().setDailyCheck(false, QTime(9, 0)), QString());
    EXPECT_EQ(systemctl.commands(), QStringList({QStringLiteral("is-enabled paydove-reminder.timer")}));
}

TEST_F(DailyCheck, OfferedAndEnabledAreWhatTheUsersManagerAnswers)
{
    EXPECT_TRUE(platform().isDailyCheckOffered());
    EXPECT_EQ(systemctl.commands(), QStringList({QStringLiteral("show --property=Version")}));
    systemctl.answers[QStringLiteral("show")] = {1, {}, QStringLiteral("Failed to connect to bus: No medium found")};
    EXPECT_FALSE(platform().isDailyCheckOffered());
    systemctl.answers[QStringLiteral("show")] = {-1, {}, QStringLiteral("找不到 systemctl 程序。")};
    EXPECT_FALSE(platform().isDailyCheckOffered());

    struct Case {
        int exitCode;
        const char* output;
        bool enabled;
    };
    // is-enabled ends with 0 also for units that start nothing by themselves.
    for (const Case c :
         {Case{0, "enabled\n", true}, Case{0, "enabled-runtime\n", true}, Case{0, "static\n", false},
          Case{0, "alias\n", false}, Case{1, "disabled\n", false}, Case{1, "", false}, Case{-1, "", false}}) {
        systemctl.answers[QStringLiteral("is-enabled")] = {c.exitCode, QString::fromLatin1(c.output), {}};
        EXPECT_EQ(platform().isDailyCheckEnabled(), c.enabled) << c.output << c.exitCode;
    }

    // Without a folder for the user's units (Windows, the other tests) the
    // daily check is not offered and systemctl is never asked.
    systemctl.calls.clear();
    folders.userUnits.clear();
    EXPECT_FALSE(platform().isDailyCheckOffered());
    EXPECT_FALSE(platform().isDailyCheckEnabled());
    EXPECT_EQ(platform().dailyCheckTime(), QTime(9, 0));
    EXPECT_FALSE(platform().setDailyCheck(true, QTime(9, 0)).isEmpty());
    EXPECT_TRUE(systemctl.calls.empty());
}

TEST_F(DailyCheck, TheTimeIsReadBackFromTheDropIn)
{
    struct Case {
        const char* text;  // nullptr: no drop-in
        QTime time;
    };
    const Case cases[] = {
        {nullptr, QTime(9, 0)},
        {"[Timer]\nOnCalendar=\nOnCalendar=*-*-* 07:05:00\n", QTime(7, 5)},
        {"[Timer]\nOnCalendar=*-*-* 7:05\nOnCalendar=*-*-* 23:59:00\n", QTime(23, 59)},  // the last one counts
        {"[Timer]\nOnCalendar=*-*-* 25:00:00\n", QTime(9, 0)},
        {"[Timer]\nOnCalendar=Mon *-*-* 10:00:00\n", QTime(9, 0)},
        {"not a unit at all", QTime(9, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        QFile::remove(unitFile(kDropIn));
        if (c.text)
            writeFile(unitFile(kDropIn), QString::fromUtf8(c.text));
        EXPECT_EQ(platform().dailyCheckTime(), c.time);
    }
}

TEST_F(DailyCheck, FailuresAreToldInChineseAndStopWhatWouldFollow)
{
    // systemctl missing, as on a desktop without systemd.
    systemctl.answers[QStringLiteral("daemon-reload")] = {-1, {}, QStringLiteral("找不到 systemctl 程序。")};
    EXPECT_EQ(platform().setDailyCheck(true, QTime(9, 0)).toStdString(),
              QStringLiteral("无法运行“systemctl --user daemon-reload”：找不到 systemctl 程序。").toStdString());
    EXPECT_EQ(systemctl.commands(), QStringList({QStringLiteral("daemon-reload")}));

    systemctl.answers.clear();
    systemctl.answers[QStringLiteral("enable")] = {
        1, {}, QStringLiteral("Failed to enable unit: Unit file paydove-reminder.timer does not exist.\n")};
    EXPECT_EQ(platform().setDailyCheck(true, QTime(9, 0)).toStdString(),
              QStringLiteral("“systemctl --user enable --now paydove-reminder.timer”失败（退出码 1）："
                             "Failed to enable unit: Unit file paydove-reminder.timer does not exist.")
                  .toStdString());

    // A path systemd cannot run in any spelling: said, and nothing written.
    systemctl.calls.clear();
    folders.program = dir.filePath(QStringLiteral("say \"cheese\""));
    EXPECT_EQ(platform().setDailyCheck(true, QTime(9, 0)).toStdString(),
              QStringLiteral("程序的路径含有 systemd 不能使用的字符（引号、反斜杠或控制字符）：“%1/start”。")
                  .arg(folders.program)
                  .toStdString());
    EXPECT_TRUE(systemctl.calls.empty());

    // The user's unit folder cannot be made: a plain file stands in its way.
    // Nothing is asked of systemd about units that were not written.
    folders = dailyCheckFolders(dir.path());
    writeFile(dir.filePath(QStringLiteral("blocked")), QString());
    folders.userUnits = dir.filePath(QStringLiteral("blocked/systemd/user"));
    EXPECT_EQ(platform().setDailyCheck(true, QTime(9, 0)).toStdString(),
              QStringLiteral("无法建立文件夹“%1”。").arg(folders.userUnits).toStdString());
    EXPECT_TRUE(systemctl.calls.empty());
}

// The real systemctl, where there is none or nothing answers: a reason, not a hang.
TEST(DailyCheckSystemctl, TheRealOneAnswersWithAReasonWhenNoManagerRuns)
{
    QTemporaryDir dir;
    Environment environment;
    // A runtime folder where no manager listens, and no session bus.
    environment.set("XDG_RUNTIME_DIR", dir.path());
    environment.set("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")));
    environment.set("DBUS_SESSION_BUS_ADDRESS", QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("none")));
    const Platform platform(dailyCheckFolders(dir.path()));
    EXPECT_FALSE(platform.isDailyCheckOffered());
    EXPECT_FALSE(platform.isDailyCheckEnabled());

    environment.set("PATH", dir.path());
    const QString why = platform.setDailyCheck(true, QTime(9, 0));
    EXPECT_EQ(why.toStdString(), "无法运行“systemctl --user daemon-reload”：找不到 systemctl 程序。");
}

namespace {

// systemd-analyze's complaints about units; empty when they are sound.
// Run as the user's manager would read them: the user's configuration (and so
// the drop-in) from `configHome`.
std::string verification(const QStringList& units, const QString& configHome, const QString& runtime)
{
    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (analyze.isEmpty())
        return "systemd-analyze (Debian systemd) is missing";
    QProcess verify;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // Its helpers' complaints about a locale the test's desktop names are no finding.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    verify.setProcessEnvironment(env);
    verify.setProcessChannelMode(QProcess::MergedChannels);
    verify.start(analyze, QStringList{QStringLiteral("--user"), QStringLiteral("verify")} + units);
    if (!verify.waitForFinished(60000))
        return "systemd-analyze did not finish";
    const std::string said = verify.readAll().trimmed().toStdString();
    if (verify.exitCode() != 0)
        return "failed: " + said;
    return said;
}

}  // namespace

TEST_F(DailyCheck, TheWrittenUnitsAndTimePassSystemdAnalyze)
{
    // A folder name that ExecStart would split, or read as a specifier,
    // unless it is quoted and escaped.
    folders.program = dir.filePath(QStringLiteral("pay dove 100% $HOME"));
    putStart(folders.program, dir.filePath(QStringLiteral("called")));
    EXPECT_EQ(platform().setDailyCheck(true, QTime(6, 45)), QString());

    QTemporaryDir runtime;
    const QString configHome = dir.filePath(QStringLiteral("config"));
    const QStringList units{unitFile(kTimer), unitFile(QStringLiteral("paydove-reminder.service"))};
    EXPECT_EQ(verification(units, configHome, runtime.path()), "");

    // The start named there is this one: another path is not executable.
    putStart(folders.program, dir.filePath(QStringLiteral("called")));
    QFile::rename(folders.program, folders.program + QStringLiteral("-moved"));
    EXPECT_NE(verification(units, configHome, runtime.path()), "");
    QFile::rename(folders.program + QStringLiteral("-moved"), folders.program);

    // And a time systemd cannot read is found: the check reads the drop-in.
    writeFile(unitFile(kDropIn), QStringLiteral("[Timer]\nOnCalendar=\nOnCalendar=*-*-* 24:61:00\n"));
    EXPECT_NE(verification(units, configHome, runtime.path()), "");
}

namespace {

// A systemd user manager of the test's own, with its configuration and
// runtime folders in `root`. systemd runs a user manager only on a machine
// booted with it, which it tells by /run/systemd/system; in a container
// without it (CI runs as root in one) the manager gets a private mount
// namespace where that folder exists, so nothing outside it changes.
class OwnUserManager {
public:
    explicit OwnUserManager(const QString& root)
        : m_config(QDir(root).filePath(QStringLiteral("config"))),
          m_runtime(QDir(root).filePath(QStringLiteral("run"))), m_home(QDir(root).filePath(QStringLiteral("home")))
    {
        QDir().mkpath(m_home);
        QDir().mkpath(m_config);
        QDir().mkdir(m_runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ~OwnUserManager()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(10000)) {
                m_process.kill();
                m_process.waitForFinished(5000);
            }
        }
    }

    // Empty when it runs and answers; otherwise why not.
    QString start()
    {
        const QString systemd = QStringLiteral("/lib/systemd/systemd");
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        if (!QFileInfo(systemd).isExecutable())
            return QStringLiteral("no /lib/systemd/systemd");
        if (unshare.isEmpty())
            return QStringLiteral("no unshare");
        // Everything it keeps (the timer's last run too) stays in the test's folder.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
            env.insert(QString::fromLatin1(name), m_home);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        const QString script =
            QStringLiteral("d=/run/systemd; [ -d $d ] || d=/run; "
                           "mount -t tmpfs paydove-test $d && mkdir -p /run/systemd/system && exec \"$0\" --user");
        m_process.start(unshare,
                        {QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"), script, systemd});
        if (!m_process.waitForStarted(10000))
            return m_process.errorString();
        // It answers once its private socket is there.
        for (int i = 0; i < 100; ++i) {
            if (m_process.state() == QProcess::NotRunning)
                return QString::fromLocal8Bit(m_process.readAll()).trimmed();
            if (QFileInfo::exists(QDir(m_runtime).filePath(QStringLiteral("systemd/private"))))
                return {};
            QThread::msleep(100);
        }
        return QStringLiteral("the manager did not answer within 10 s");
    }
    const QString& config() const { return m_config; }
    const QString& runtime() const { return m_runtime; }

private:
    QString m_config;
    QString m_runtime;
    QString m_home;
    QProcess m_process;
};

// What `systemctl --user` says, as the options window's manager sees it.
QString ask(const QStringList& arguments)
{
    QProcess systemctl;
    systemctl.start(QStringLiteral("systemctl"), QStringList{QStringLiteral("--user")} + arguments);
    systemctl.waitForFinished(20000);
    return QString::fromLocal8Bit(systemctl.readAllStandardOutput()).trimmed();
}

}  // namespace

TEST(DailyCheckForReal, AUserManagerEnablesTheTimerAtThePickedTimeAndRunsStartWithNotify)
{
    QTemporaryDir dir;
    OwnUserManager manager(dir.path());
    if (const QString why = manager.start(); !why.isEmpty())
        GTEST_SKIP() << "no systemd user manager can run here: " << why.toStdString();
    // The test's own systemctl calls reach that manager and its units.
    Environment environment;
    environment.set("XDG_CONFIG_HOME", manager.config());
    environment.set("XDG_RUNTIME_DIR", manager.runtime());

    Platform::Folders folders = dailyCheckFolders(dir.path());
    folders.userUnits = QDir(manager.config()).filePath(QStringLiteral("systemd/user"));
    folders.program = dir.filePath(QStringLiteral("pay dove 100% $HOME"));
    const QString called = dir.filePath(QStringLiteral("called"));
    putStart(folders.program, called);
    const Platform platform(folders);

    ASSERT_TRUE(platform.isDailyCheckOffered());
    EXPECT_FALSE(platform.isDailyCheckEnabled());
    ASSERT_EQ(platform.setDailyCheck(true, QTime(21, 30)), QString());
    EXPECT_TRUE(platform.isDailyCheckEnabled());
    EXPECT_EQ(ask({QStringLiteral("is-active"), kTimer}), QStringLiteral("active"));
    EXPECT_TRUE(ask({QStringLiteral("show"), QStringLiteral("--property=TimersCalendar"), kTimer})
                    .contains(QStringLiteral("OnCalendar=*-*-* 21:30:00")));

    // What the timer starts: this copy's start, asked to notify.
    ask({QStringLiteral("start"), QStringLiteral("paydove-reminder.service")});
    EXPECT_EQ(fileText(called),
              QDir(folders.program).filePath(QStringLiteral("start")) + QStringLiteral("\n--notify\n"));

    // A new time reaches the running timer.
    ASSERT_EQ(platform.setDailyCheck(true, QTime(7, 15)), QString());
    EXPECT_TRUE(ask({QStringLiteral("show"), QStringLiteral("--property=TimersCalendar"), kTimer})
                    .contains(QStringLiteral("OnCalendar=*-*-* 07:15:00")));

    ASSERT_EQ(platform.setDailyCheck(false, QTime(7, 15)), QString());
    EXPECT_FALSE(platform.isDailyCheckEnabled());
    EXPECT_EQ(ask({QStringLiteral("is-active"), kTimer}), QStringLiteral("inactive"));
    EXPECT_EQ(platform.setDailyCheck(false, QTime(7, 15)), QString());
    EXPECT_EQ(platform.dailyCheckTime(), QTime(7, 15));
}

#endif
