// The daily copies in backup/, made after the day's first save, the copy before an upgrade, and restoring a copy.

#include "TestSupport.h"
#include "store/Backup.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QByteArray kKey = QByteArrayLiteral("test-key");

const QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                         | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

QString banksIn(const QString& copyPath)
{
    auto db = Db::open(copyPath, kKey, false);
    return banks(*db);
}

QStringList names(const std::vector<backup::Copy>& copies)
{
    QStringList out;
    for (const backup::Copy& c : copies)
        out << QFileInfo(c.path).fileName();
    return out;
}

class BackupTest : public ::testing::Test {
protected:
    BackupTest() : daily(kKey, ledger.clock(), [this](const QString& message) { failures << message; })
    {
        daily.attach(ledger.db());
    }
    ~BackupTest() override
    {
        daily.finish();
        daily.detach(ledger.db());
    }

    QString dataFile() { return ledger.db().path(); }
    std::vector<backup::Copy> listed() { return backup::list(dataFile(), ledger.clock().today()); }
    // A save, and the copy it may have started, finished.
    void save(const QString& bank)
    {
        addBank(ledger.db(), bank);
        daily.finish();
    }

    Ledger ledger;
    QStringList failures;  // told by the copy's thread; read once it has ended
    backup::Daily daily;
};

TEST_F(BackupTest, ACopyADayAfterTheFirstSaveSevenKeptOwnerOnly)
{
    save(QStringLiteral("甲"));
    save(QStringLiteral("乙"));
    const QString folder = backup::folderFor(dataFile());
    ASSERT_EQ(names(listed()), QStringList{QStringLiteral("mivra-2024-03-20.dat")});
    // Made after the day's first save: it holds that save, and no later one.
    const QString first = listed().front().path;
    EXPECT_EQ(banksIn(first), QStringLiteral("甲"));
    EXPECT_FALSE(QFile::permissions(folder) & kOthers);
    EXPECT_FALSE(QFile::permissions(first) & kOthers);

    for (int day = 21; day <= 30; ++day) {
        ledger.clock().setToday(QDate(2024, 3, day));
        save(QString::number(day));
    }
    const auto copies = listed();
    ASSERT_EQ(copies.size(), 7u);
    EXPECT_EQ(QFileInfo(copies.front().path).fileName(), QStringLiteral("mivra-2024-03-30.dat"));
    EXPECT_EQ(QFileInfo(copies.back().path).fileName(), QStringLiteral("mivra-2024-03-24.dat"));
    EXPECT_EQ(banksIn(copies.front().path), QStringLiteral("甲,乙,21,22,23,24,25,26,27,28,29,30"));
    EXPECT_EQ(backup::describe(copies.front()), QStringLiteral("2024/3/30  当天第一次保存后的备份"));
    // Nothing is left from building the copies.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 7);
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(BackupTest, AFailedCopyIsToldOnceAndTheSaveGoesOn)
{
    // A file where the folder should be: no copy can be made.
    QFile blocker(backup::folderFor(dataFile()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    save(QStringLiteral("甲"));
    ledger.clock().setToday(QDate(2024, 3, 21));
    save(QStringLiteral("乙"));
    EXPECT_EQ(banks(ledger.db()), QStringLiteral("甲,乙"));
    EXPECT_EQ(failures, QStringList{QStringLiteral("无法建立备份文件夹“%1”。\n您的修改照常保存，不受影响。")
                                        .arg(QDir::toNativeSeparators(backup::folderFor(dataFile())))});
}

// What a copy killed part way left is removed at the next start; while
// another program is writing a copy, its file is not a leftover.
TEST_F(BackupTest, LeftoversOfAnInterruptedCopyAreRemovedUnlessACopyIsUnderWay)
{
    const QString folder = backup::folderFor(dataFile());
    save(QStringLiteral("甲"));
    const QStringList leftovers{QStringLiteral("mivra-2024-03-19.dat.part"),
                                QStringLiteral("mivra-2024-03-19.dat.part-journal")};
    const auto plant = [&] {
        for (const QString& name : leftovers) {
            QFile f(QDir(folder).filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        }
    };
    plant();
    {
        // Another program's copy under way holds the folder's lock.
        QLockFile other(QDir(folder).filePath(QStringLiteral(".copy.lock")));
        ASSERT_TRUE(other.tryLock(0));
        backup::removeLeftovers(dataFile());
        for (const QString& name : leftovers)
            EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(name))) << name.toStdString();
    }
    backup::removeLeftovers(dataFile());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("mivra-2024-03-20.dat")});
}

TEST_F(BackupTest, RestoringPutsTheCopyBackAndKeepsTheCurrentFile)
{
    Db& db = ledger.db();
    save(QStringLiteral("甲"));  // the copy of the 20th holds 甲
    ledger.clock().setToday(QDate(2024, 3, 21));
    save(QStringLiteral("乙"));
    auto other = openDatabase(ledger.folder(), kKey);  // the reminder, open meanwhile
    EXPECT_EQ(banks(*other), QStringLiteral("甲,乙"));

    const backup::Copy copy = listed().back();
    ledger.clock().set(QDateTime(QDate(2024, 3, 21), QTime(10, 15, 30)));
    backup::restore(db, kKey, copy.path, ledger.clock().now());

    EXPECT_EQ(banks(db), QStringLiteral("甲"));
    EXPECT_EQ(banks(*other), QStringLiteral("甲"));
    const auto copies = listed();
    ASSERT_EQ(copies.front().kind, backup::Kind::BeforeRestore);
    EXPECT_EQ(QFileInfo(copies.front().path).fileName(), QStringLiteral("mivra-2024-03-21-101530-before-restore.dat"));
    EXPECT_EQ(banksIn(copies.front().path), QStringLiteral("甲,乙"));
    EXPECT_EQ(backup::describe(copies.front()), QStringLiteral("2024/3/21 10:15:30  恢复备份前的数据文件"));
    // Still a sound file in WAL mode, and writable.
    Statement st = db.prepare("PRAGMA integrity_check");
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.text(0), QStringLiteral("ok"));
    save(QStringLiteral("丙"));
    EXPECT_EQ(banks(*other), QStringLiteral("甲,丙"));
}

// A damaged copy is refused with one short sentence the user can read; what
// the check found (a long integrity report, the library's English) goes
// into the details. Nothing is written.
TEST_F(BackupTest, ADamagedCopyIsRefusedInAShortSentenceWithTheFindingsBehindIt)
{
    Db& db = ledger.db();
    for (int i = 0; i < 200; ++i)
        addBank(db, QStringLiteral("银行%1").arg(i));
    daily.finish();
    const QString good = listed().front().path;
    struct Case {
        const char* name;
        std::function<void(QFile&)> damage;
        QByteArray key;
        QString reason;
    };
    const QString damaged = QStringLiteral("备份文件已损坏，无法恢复。");
    const Case cases[] = {
        {"a flipped byte",
         [](QFile& f) {
             f.seek(f.size() - 100);
             char c = 0;
             f.getChar(&c);
             f.seek(f.size() - 100);
             f.putChar(static_cast<char>(c ^ 0x10));
         },
         kKey, damaged},
        {"half the file", [](QFile& f) { f.resize(f.size() / 2); }, kKey, damaged},
        {"another key", [](QFile&) {}, QByteArrayLiteral("another key"),
         QStringLiteral("它不是 Paydove 的数据文件，或者数据库密钥不对。")},
    };
    const QString before = banks(db);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString copyPath = backup::folderFor(dataFile()) + QStringLiteral("/mivra-2024-03-19.dat");
        QFile::remove(copyPath);
        ASSERT_TRUE(QFile::copy(good, copyPath));
        QFile copy(copyPath);
        ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
        c.damage(copy);
        copy.close();
        const backup::Problem found = backup::problem(copyPath, c.key);
        EXPECT_EQ(found.reason, c.reason);
        EXPECT_FALSE(found.details.isEmpty());
        try {
            backup::restore(db, c.key, copyPath, ledger.clock().now());
            ADD_FAILURE() << "restored";
        } catch (const backup::BackupError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("无法恢复备份“%1”：%2\n数据文件没有被改动。")
                                       .arg(QDir::toNativeSeparators(copyPath), c.reason));
            EXPECT_EQ(e.details(), found.details);
            std::printf("[ damaged copy ] %s: %lld lines of details, the first: %s\n", c.name,
                        static_cast<long long>(e.details().count(u'\n') + 1),
                        qPrintable(e.details().section(u'\n', 0, 0)));
        }
        EXPECT_EQ(banks(db), before);
        EXPECT_EQ(listed().size(), 2u);  // no copy of the current file either
    }
}

// A copy whose name says a day after today (a clock once set wrong, a file
// put there by hand) is not one of the program's: listed after the real ones,
// and neither counted nor removed when the oldest are pruned.
TEST_F(BackupTest, ACopyDatedAheadIsListedLastAndPushesNoRealCopyOut)
{
    const QString folder = backup::folderFor(dataFile());
    save(QStringLiteral("甲"));
    const QString ahead = folder + QStringLiteral("/mivra-2099-12-31.dat");
    ASSERT_TRUE(QFile::copy(listed().front().path, ahead));
    for (int day = 21; day <= 27; ++day) {
        ledger.clock().setToday(QDate(2024, 3, day));
        save(QString::number(day));
    }
    const auto copies = listed();
    ASSERT_EQ(copies.size(), 8u);
    EXPECT_EQ(QFileInfo(copies.front().path).fileName(), QStringLiteral("mivra-2024-03-27.dat"));
    EXPECT_FALSE(copies.front().ahead);
    EXPECT_EQ(QFileInfo(copies[6].path).fileName(), QStringLiteral("mivra-2024-03-21.dat"));
    EXPECT_EQ(copies.back().path, ahead);
    EXPECT_TRUE(copies.back().ahead);
}

TEST(Backup, AnOlderFileIsCopiedBeforeItIsUpgraded)
{
    QTemporaryDir dir;
    {
        auto db = openDatabase(dir.path(), kKey);
        db->execScript("PRAGMA user_version = 0");
    }
    const FixedClock clock;
    auto db = openDatabase(dir.path(), kKey, &clock);
    const auto copies = backup::list(db->path(), clock.today());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies.front().kind, backup::Kind::BeforeUpgrade);
    EXPECT_EQ(QFileInfo(copies.front().path).fileName(), QStringLiteral("mivra-2024-03-20-093000-before-upgrade.dat"));
    const auto version = [](Db& d) {
        Statement st = d.prepare("PRAGMA user_version");
        st.next();
        return st.int64(0);
    };
    EXPECT_EQ(version(*db), schema::kVersion);
    auto copy = Db::open(copies.front().path, kKey, false);
    EXPECT_EQ(version(*copy), 0);
}

}  // namespace
