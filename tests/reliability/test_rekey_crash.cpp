// Moving a ledger and its copies to the ledger's own key, killed at every
// point it reaches: each statement step and each file written, made durable
// or renamed. Whatever the point, the ledger and every copy open under the
// old key or the new one and hold what they held, and the next start
// finishes the move.

#include "ReliabilitySupport.h"
#include "TestSupport.h"
#include "protection/LedgerKey.h"
#include "protection/Protection.h"
#include "store/Backup.h"
#include "store/Database.h"
#include "store/Db.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The ledger and its backup folder, as they are.
void copyFolder(const QString& from, const QString& to)
{
    QDirIterator files(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = to + QDir(from).relativeFilePath(file).prepend(u'/');
        QDir().mkpath(QFileInfo(target).path());
        ASSERT_TRUE(QFile::copy(file, target)) << file.toStdString();
    }
}

// The key that opens `file`, of the two; empty when neither does.
QByteArray keyOf(const QString& file, const QByteArray& oldKey, const QByteArray& newKey)
{
    if (protection::keyFits(file, newKey))
        return newKey;
    return protection::keyFits(file, oldKey) ? oldKey : QByteArray();
}

}  // namespace

TEST(CrashSafety, AMoveToTheLedgersOwnKeyKilledAtAnyPointLeavesFilesThatOpenAndIsFinishedNextTime)
{
    // Raw keys on both sides: no key derivation in the hundreds of opens.
    const QByteArray oldKey = ledgerkey::sqlcipherKey(ledgerkey::generate());
    const QByteArray own = ledgerkey::generate();
    const QByteArray newKey = ledgerkey::sqlcipherKey(own);
    const QDateTime now(QDate(2026, 12, 14), QTime(9, 0));

    QTemporaryDir start;
    const QString startFile = databasePath(start.path());
    {
        auto db = openDatabase(start.path(), oldKey);
        addBank(*db, QStringLiteral("招商银行"));
        addBank(*db, QStringLiteral("建设银行"));
        backup::take(*db, oldKey, startFile, backup::Kind::Daily, now.addDays(-1));
    }
    const std::string held = reliability::inspect(start.path(), oldKey).contents;
    ASSERT_EQ(backup::list(startFile, now.date()).size(), 1u);

    // The points the whole move reaches.
    int points = 0;
    {
        QTemporaryDir whole;
        copyFolder(start.path(), whole.path());
        reliability::countSteps();
        const QString problem = protection::moveToOwnKey(databasePath(whole.path()), oldKey, own, now);
        points = reliability::stopCounting();
        ASSERT_EQ(problem.toStdString(), "");
        ASSERT_GT(points, 10);
    }

    int oldLeft = 0;
    int newLeft = 0;
    for (int n = 1; n <= points; ++n) {
        SCOPED_TRACE(n);
        QTemporaryDir dir;
        copyFolder(start.path(), dir.path());
        const QString file = databasePath(dir.path());
        const pid_t child = ::fork();
        if (child == 0) {
            reliability::countSteps(n);
            protection::moveToOwnKey(file, oldKey, own, now);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        // The ledger opens under one key or the other and holds what it held.
        const QByteArray key = keyOf(file, oldKey, newKey);
        ASSERT_FALSE(key.isEmpty()) << "the ledger opens with neither key";
        (key == newKey ? newLeft : oldLeft) += 1;
        const reliability::State state = reliability::inspect(dir.path(), key);
        EXPECT_EQ(state.integrity, "ok");
        EXPECT_EQ(state.contents, held);
        for (const backup::Copy& copy : backup::list(file, now.date()))
            EXPECT_FALSE(keyOf(copy.path, oldKey, newKey).isEmpty()) << copy.path.toStdString();

        // The next start finishes the move.
        ASSERT_EQ(protection::moveToOwnKey(file, oldKey, own, now).toStdString(), "");
        EXPECT_EQ(reliability::inspect(dir.path(), newKey).contents, held);
        for (const backup::Copy& copy : backup::list(file, now.date()))
            EXPECT_TRUE(protection::keyFits(copy.path, newKey)) << copy.path.toStdString();
        EXPECT_FALSE(QFile::exists(file + QStringLiteral(".rekey")));
    }
    EXPECT_GT(oldLeft, 0);
    EXPECT_GT(newLeft, 0);
    std::printf("[ crash ] moving to the ledger's own key: %d kill points, %d left the old key, %d the new\n", points,
                oldLeft, newLeft);
}
