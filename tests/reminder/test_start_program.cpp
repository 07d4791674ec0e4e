// The program start itself, run as a separate process: the way a desktop
// session starts it from the autostart entry, next to a ledger saving at the
// same moment, and where both programs keep the data file.

#include "Platform.h"
#include "TestSupport.h"
#include "reminder/DueCards.h"
#include "seams/Settings.h"
#include "store/DataFile.h"
#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#ifndef Q_OS_WIN

namespace {

// The value of a desktop entry's Exec key split into the program and its
// arguments, as a launcher reads it: first the string escapes of the file
// format, then words split at blanks, with double quotes grouping and a
// backslash escaping " ` $ \ inside them, then %% in each word standing for %.
QStringList execArguments(const QString& value)
{
    QString line;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            line += next == u's'   ? QChar(u' ')
                    : next == u'n' ? QChar(u'\n')
                    : next == u't' ? QChar(u'\t')
                    : next == u'r' ? QChar(u'\r')
                                   : next;
        } else {
            line += value[i];
        }
    }
    QStringList args;
    QString word;
    bool inWord = false, quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'\\' && i + 1 < line.size() && QStringLiteral("\"`$\\").contains(line[i + 1]))
                word += line[++i];
            else if (c == u'"')
                quoted = false;
            else
                word += c;
        } else if (c == u'"') {
            quoted = inWord = true;
        } else if (c == u' ') {
            if (inWord)
                args << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        args << word;
    // Field codes are expanded in each word once it is split and unquoted.
    for (QString& arg : args)
        arg.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return args;
}

QString execValue(const QString& entryPath)
{
    QFile file(entryPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(QLatin1String("Exec=")))
            return line.mid(5);
    }
    return {};
}

// A copy of start in `folder`, as an install puts it there.
QString installStart(const QString& folder)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("start"));
    QFile::copy(QStringLiteral(PAYDOVE_START_PROGRAM), path);
    return path;
}

// A ledger in `folder` under the key that start will read from the settings.
std::unique_ptr<Db> openLedger(const QString& folder)
{
    return openDatabase(folder, settings::databaseKey());
}

void addCardWithStatement(Db& db, const QString& number, const QString& billingDay)
{
    db.execute(R"(INSERT INTO card ("卡号", "帐单日", "最后还款日") VALUES (?1, ?2, '25'))", number, billingDay);
    db.execute(R"(INSERT INTO cardzhang ("卡号id", "备注") VALUES (?1, '无'))", QString::number(db.lastInsertId()));
}

struct Statement2 {
    QString remark;
    Money due, repaid;
};
Statement2 statementOf(Db& db, const QString& cardId)
{
    Statement st = db.prepare(R"(SELECT "备注", "待还款金额", "已还款金额" FROM cardzhang WHERE "卡号id" = ?1)");
    st.bind(1, cardId);
    if (!st.next())
        return {};
    return {st.text(0), st.money(1), st.money(2)};
}

}  // namespace

TEST(StartProgram, TheAutostartEntryIsValidAndStartsTheReminder)
{
    QTemporaryDir dir;
    // A folder a launcher could split or expand, were the entry not written with care.
    const QString programs = dir.filePath(QStringLiteral("Pay Dove 100% \"$HOME\""));
    installStart(programs);
    const Platform platform({programs, dir.filePath(QStringLiteral("autostart")), dir.path()});
    ASSERT_EQ(platform.setAutoStart(true), QString());
    const QString entry = dir.filePath(QStringLiteral("autostart/Paydove.desktop"));

    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate (Debian desktop-file-utils) is missing";
    QProcess validate;
    validate.start(validator, {entry});
    ASSERT_TRUE(validate.waitForFinished(30000));
    EXPECT_EQ(validate.exitCode(), 0);
    EXPECT_EQ(validate.readAll().trimmed().toStdString(), "");

    const QStringList args = execArguments(execValue(entry));
    ASSERT_EQ(args.size(), 1);
    EXPECT_EQ(args[0], QDir(programs).filePath(QStringLiteral("start")));

    // An account that has never used the ledger: start ends at once, without
    // a window and without making a ledger.
    QProcess start;
    start.setWorkingDirectory(dir.path());
    // Run on a developer's desktop, the reminder would also post a real
    // notification; notify_tests has a bus and a server of its own for that.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")));
    start.setProcessEnvironment(env);
    start.start(args[0], args.mid(1));
    ASSERT_TRUE(start.waitForFinished(30000));
    EXPECT_EQ(start.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(start.exitCode(), 0);
    EXPECT_EQ(QDir(programs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("start")});

    // A card with spending billed 40 days ago: start brings the statement up
    // to date and stays with its reminder until the user ends it.
    {
        auto db = openLedger(programs);
        addCardWithStatement(*db, QStringLiteral("6225880011112222"), QString::number(QDate::currentDate().day()));
        db->execute(R"(INSERT INTO cardliushui ("卡号id", "消费日期", "消费金额", "是否还款") VALUES ('1', ?1, ?2, 0))",
                    QDate::currentDate().addDays(-40).toString(Qt::ISODate) + QStringLiteral(" 12:00:00"), yuan("88"));
    }
    start.start(args[0], args.mid(1));
    ASSERT_TRUE(start.waitForStarted(30000));
    auto db = openLedger(programs);
    for (int i = 0; i < 100 && statementOf(*db, QStringLiteral("1")).remark == QStringLiteral("无"); ++i)
        QTest::qWait(100);
    EXPECT_EQ(statementOf(*db, QStringLiteral("1")).due, yuan("88"));
    EXPECT_FALSE(start.waitForFinished(1000));  // the reminder is showing
    start.kill();
    start.waitForFinished(10000);
}

// With nothing due, start at logon ends without a word; asked for from the
// ledger (F8 sets the variable), it waits on its message for the user.
TEST(StartProgram, AskedForWithNothingDueItAnswersInsteadOfEndingQuietly)
{
    QTemporaryDir dir;
    const QString start = installStart(dir.path());
    addCardWithStatement(*openLedger(dir.path()), QStringLiteral("6225880011112222"), QStringLiteral("1"));
    for (const bool onDemand : {false, true}) {
        SCOPED_TRACE(onDemand);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QString::fromLatin1(reminder::kOnDemandVariable));
        if (onDemand)
            env.insert(QString::fromLatin1(reminder::kOnDemandVariable), QStringLiteral("1"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(start, {});
        ASSERT_TRUE(program.waitForStarted(30000));
        EXPECT_EQ(program.waitForFinished(onDemand ? 3000 : 30000), !onDemand);
        if (!onDemand) {
            EXPECT_EQ(program.exitCode(), 0);
        }
        program.kill();
        program.waitForFinished(10000);
    }
}

TEST(StartProgram, RecomputesWhileTheLedgerSavesAtTheSameMoment)
{
    QTemporaryDir dir;
    const QString start = installStart(dir.path());
    auto db = openLedger(dir.path());
    addCardWithStatement(*db, QStringLiteral("6225880011112222"), QStringLiteral("1"));

    // The ledger is in the middle of a save when start begins its recomputation:
    // start waits for the file instead of failing, and sees the save once it is
    // committed.
    QProcess reminder;
    {
        Transaction save(*db);
        db->execute(R"(INSERT INTO cardliushui ("卡号id", "消费日期", "消费金额", "是否还款") VALUES ('1', ?1, ?2, 1))",
                    QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(" 00:00:00"), yuan("250"));
        reminder.start(start, {});
        ASSERT_TRUE(reminder.waitForStarted(30000));
        QTest::qWait(1500);
        EXPECT_EQ(reminder.state(), QProcess::Running);
        save.commit();
    }
    ASSERT_TRUE(reminder.waitForFinished(30000));
    EXPECT_EQ(reminder.exitCode(), 0);  // nothing due: no window
    EXPECT_EQ(reminder.readAllStandardError().contains("database is locked"), false);
    const Statement2 row = statementOf(*db, QStringLiteral("1"));
    EXPECT_EQ(row.repaid, yuan("250"));
    EXPECT_TRUE(row.remark.endsWith(QStringLiteral("更新")));
    // The ledger goes on saving while start has the file.
    db->execute(R"(UPDATE card SET "备注" = '已核对' WHERE "编号" = 1)");
}

#endif

TEST(DataFolder, BesideTheProgramsWhileWritableElseTheUsersOwnFolder)
{
    QTemporaryDir dir;
    const QString user = dir.filePath(QStringLiteral("share/Paydove"));

    // A portable copy (or a build): the programs' own folder, left as it was.
    EXPECT_EQ(dataFolder(dir.path(), user), dir.path());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(user));

#ifdef Q_OS_LINUX
    // A system-wide install, whose folder the user cannot write: the user's
    // data folder, made for its owner alone.
    const QString readOnly = QStringLiteral("/proc");
    EXPECT_EQ(dataFolder(readOnly, user), user);
    ASSERT_TRUE(QFileInfo(user).isDir());
    EXPECT_EQ(QFileInfo(user).permissions() & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Both programs answer alike, run after run.
    EXPECT_EQ(dataFolder(readOnly, user), user);
    EXPECT_NE(openDatabase(dataFolder(readOnly, user), QByteArrayLiteral("k")), nullptr);
    EXPECT_TRUE(QFile::exists(user + QStringLiteral("/mivra.dat")));
#endif
}
