// The daily copies in backup/, the copy before an upgrade, and restoring a copy.

#include "Backup.h"
#include "Database.h"
#include "Schema.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const QByteArray kKey = QByteArrayLiteral("test-key");

const QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                         | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

void addBank(Db& db, const QString& name)
{
    Transaction tx(db);
    db.execute(R"(INSERT INTO bank ("名称") VALUES (?1))", name);
    tx.commit();
}

QString banks(Db& db)
{
    Statement st = db.prepare(R"(SELECT group_concat("名称", ',') FROM (SELECT "名称" FROM bank ORDER BY "编号"))");
    return st.next() ? st.text(0) : QString();
}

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
    BackupTest() : daily(kKey, ledger.clock(), ledger.prompter())
    {
        ledger.db().setBeforeWrite([this](Db& db) { daily.beforeWrite(db); });
    }
    ~BackupTest() override { ledger.db().setBeforeWrite({}); }

    QString dataFile() { return ledger.db().path(); }

    Ledger ledger;
    backup::Daily daily;
};

TEST_F(BackupTest, ACopyADayBeforeTheFirstWriteSevenKeptOwnerOnly)
{
    Db& db = ledger.db();
    addBank(db, QStringLiteral("甲"));
    addBank(db, QStringLiteral("乙"));
    const QString folder = backup::folderFor(dataFile());
    ASSERT_EQ(names(backup::list(dataFile())), QStringList{QStringLiteral("mivra-2024-03-20.dat")});
    // Taken before the day's first write: it holds the file as the day began.
    const QString first = backup::list(dataFile()).front().path;
    EXPECT_EQ(banksIn(first), QString());
    EXPECT_FALSE(QFile::permissions(folder) & kOthers);
    EXPECT_FALSE(QFile::permissions(first) & kOthers);

    for (int day = 21; day <= 30; ++day) {
        ledger.clock().setToday(QDate(2024, 3, day));
        addBank(db, QString::number(day));
    }
    const auto copies = backup::list(dataFile());
    ASSERT_EQ(copies.size(), 7u);
    EXPECT_EQ(QFileInfo(copies.front().path).fileName(), QStringLiteral("mivra-2024-03-30.dat"));
    EXPECT_EQ(QFileInfo(copies.back().path).fileName(), QStringLiteral("mivra-2024-03-24.dat"));
    EXPECT_EQ(banksIn(copies.front().path), QStringLiteral("甲,乙,21,22,23,24,25,26,27,28,29"));
    EXPECT_EQ(backup::describe(copies.front()), QStringLiteral("2024/3/30  当天第一次修改前的备份"));
    // Nothing is left from building the copies.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 7);
}

TEST_F(BackupTest, AFailedCopyIsToldOnceAndTheWriteGoesOn)
{
    // A file where the folder should be: no copy can be made.
    QFile blocker(backup::folderFor(dataFile()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ledger.prompter().expect(QStringLiteral("无法建立备份文件夹“%1”。\n您的修改照常保存，不受影响。")
                                 .arg(QDir::toNativeSeparators(backup::folderFor(dataFile()))));
    addBank(ledger.db(), QStringLiteral("甲"));
    ledger.clock().setToday(QDate(2024, 3, 21));
    addBank(ledger.db(), QStringLiteral("乙"));
    EXPECT_EQ(banks(ledger.db()), QStringLiteral("甲,乙"));
}

TEST_F(BackupTest, RestoringPutsTheCopyBackAndKeepsTheCurrentFile)
{
    Db& db = ledger.db();
    addBank(db, QStringLiteral("甲"));
    ledger.clock().setToday(QDate(2024, 3, 21));
    addBank(db, QStringLiteral("乙"));                 // the copy of the 21st holds 甲
    auto other = openDatabase(ledger.folder(), kKey);  // the reminder, open meanwhile
    EXPECT_EQ(banks(*other), QStringLiteral("甲,乙"));

    const backup::Copy copy = backup::list(dataFile()).front();
    ledger.clock().set(QDateTime(QDate(2024, 3, 21), QTime(10, 15, 30)));
    backup::restore(db, kKey, copy.path, ledger.clock().now());

    EXPECT_EQ(banks(db), QStringLiteral("甲"));
    EXPECT_EQ(banks(*other), QStringLiteral("甲"));
    const auto copies = backup::list(dataFile());
    ASSERT_EQ(copies.front().kind, backup::Kind::BeforeRestore);
    EXPECT_EQ(QFileInfo(copies.front().path).fileName(), QStringLiteral("mivra-2024-03-21-101530-before-restore.dat"));
    EXPECT_EQ(banksIn(copies.front().path), QStringLiteral("甲,乙"));
    EXPECT_EQ(backup::describe(copies.front()), QStringLiteral("2024/3/21 10:15:30  恢复备份前的数据文件"));
    // Still a sound file in WAL mode, and writable.
    Statement st = db.prepare("PRAGMA integrity_check");
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.text(0), QStringLiteral("ok"));
    addBank(db, QStringLiteral("丙"));
    EXPECT_EQ(banks(*other), QStringLiteral("甲,丙"));
}

TEST_F(BackupTest, ACopyThatFailsItsCheckIsNotRestored)
{
    Db& db = ledger.db();
    addBank(db, QStringLiteral("甲"));
    const QString copyPath = backup::list(dataFile()).front().path;
    QFile copy(copyPath);
    ASSERT_TRUE(copy.resize(copy.size() / 2));
    EXPECT_FALSE(backup::problem(copyPath, kKey).isEmpty());
    try {
        backup::restore(db, kKey, copyPath, ledger.clock().now());
        ADD_FAILURE() << "restored";
    } catch (const backup::BackupError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("数据文件没有被改动"))) << e.message().toStdString();
    }
    EXPECT_EQ(banks(db), QStringLiteral("甲"));
    EXPECT_EQ(backup::list(dataFile()).size(), 1u);
    EXPECT_TRUE(backup::problem(copyPath, QByteArrayLiteral("another key")).contains(QStringLiteral("密钥")));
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
    const auto copies = backup::list(db->path());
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
