// The day's copy made in the background, as two ledger programs at once and a
// program killed half way through it meet it: one copy a day, no error, and
// nothing left behind that the next start keeps.

#include "ReliabilitySupport.h"
#include "TestSupport.h"
#include "store/Backup.h"
#include "store/Database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A ledger of some ten megabytes: its copy takes long enough to be met half way.
void makeBigLedger(const QString& folder)
{
    Ledger l;
    {
        Transaction tx(l.db());
        for (int i = 0; i < 20000; ++i)
            l.db().execute(R"(INSERT INTO bank ("名称", "备注") VALUES (?1, ?2))", QString::number(i),
                           QString(500, u'x'));
        tx.commit();
    }
    reliability::copyLedger(l, folder);
}

void save(Db& db, const QString& name)
{
    Transaction tx(db);
    db.execute(R"(INSERT INTO bank ("名称") VALUES (?1))", name);
    tx.commit();
}

// A ledger program in a child process: it opens the file, follows its saves
// with the day's copy, waits for a byte on `go`, saves, and then either
// finishes the copy and writes what it was told to `told`, or (with
// `stayOpen`) keeps running until it is killed.
pid_t ledgerProgram(const QString& folder, int go, int told, const QString& name, bool stayOpen)
{
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    QString failed = QStringLiteral("opened");
    {
        auto db = openDatabase(folder, reliability::kKey);
        const FixedClock clock;
        backup::Daily daily(reliability::kKey, clock, [&failed](const QString& message) { failed = message; });
        daily.attach(*db);
        char byte = 0;
        if (::read(go, &byte, 1) != 1)
            ::_exit(2);
        failed.clear();
        save(*db, name);
        if (stayOpen) {
            QThread::sleep(30);
            ::_exit(3);
        }
        daily.finish();
        daily.detach(*db);
    }
    const QByteArray bytes = failed.toUtf8() + '\n';
    const bool written = ::write(told, bytes.constData(), static_cast<std::size_t>(bytes.size())) == bytes.size();
    ::_exit(written ? 0 : 1);
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

TEST(DailyCopy, TwoProgramsSavingAtOnceMakeOneCopyWithoutAnError)
{
    QTemporaryDir dir;
    makeBigLedger(dir.path());
    int go[2];
    int told[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(told), 0);
    const pid_t first = ledgerProgram(dir.path(), go[0], told[1], QStringLiteral("甲"), false);
    const pid_t second = ledgerProgram(dir.path(), go[0], told[1], QStringLiteral("乙"), false);
    ::close(told[1]);
    // Both opened and waiting: both save at once.
    ASSERT_EQ(::write(go[1], "gg", 2), 2);
    QByteArray answers;
    char buffer[4096];
    for (ssize_t n; (n = ::read(told[0], buffer, sizeof buffer)) > 0;)
        answers.append(buffer, n);
    for (const pid_t child : {first, second}) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(answers, QByteArray("\n\n"));  // neither was told of a failure

    const QString folder = backup::folderFor(databasePath(dir.path()));
    EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("mivra-2024-03-20.dat")});
    auto copy = Db::open(QDir(folder).filePath(QStringLiteral("mivra-2024-03-20.dat")), reliability::kKey, false);
    Statement st = copy->prepare("PRAGMA integrity_check");
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.text(0), QStringLiteral("ok"));
}

TEST(DailyCopy, AProgramKilledDuringTheCopyLeavesNothingTheNextStartKeeps)
{
    QTemporaryDir dir;
    makeBigLedger(dir.path());
    const QString dataFile = databasePath(dir.path());
    const QString folder = backup::folderFor(dataFile);
    const QString part = QDir(folder).filePath(QStringLiteral("mivra-2024-03-20.dat.part"));
    int go[2];
    int told[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(told), 0);
    const pid_t child = ledgerProgram(dir.path(), go[0], told[1], QStringLiteral("甲"), true);
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    // Killed once the copy is under way.
    QElapsedTimer timer;
    timer.start();
    while (!QFileInfo::exists(part) && timer.elapsed() < 10000)
        QThread::usleep(200);
    ASSERT_TRUE(QFileInfo::exists(part)) << "no copy under way";
    QThread::msleep(20);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(QFileInfo::exists(part)) << "the copy ended before the kill";

    // The next start: the part-made copy goes, though its lock names a
    // process that no longer runs; the ledger holds the save.
    backup::removeLeftovers(dataFile);
    EXPECT_EQ(filesIn(folder), QStringList());
    EXPECT_EQ(reliability::inspect(dir.path()).integrity, "ok");
    auto db = openDatabase(dir.path(), reliability::kKey);
    Statement st = db->prepare(R"(SELECT count(*) FROM bank WHERE "名称" = '甲')");
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.int64(0), 1);

    // And the day's copy is made by the next save.
    const FixedClock clock;
    QString failed;
    backup::Daily daily(reliability::kKey, clock, [&failed](const QString& message) { failed = message; });
    daily.attach(*db);
    save(*db, QStringLiteral("乙"));
    daily.finish();
    daily.detach(*db);
    EXPECT_EQ(failed, QString());
    EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("mivra-2024-03-20.dat")});
}

}  // namespace
