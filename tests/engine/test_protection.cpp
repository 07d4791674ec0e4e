// Moving a ledger from the settings' key to a key of its own: the file and
// every copy in backup/, checked before they replace the old ones, and a move
// cut short finished by the next one.

#include "TestSupport.h"
#include "protection/LedgerKey.h"
#include "protection/Protection.h"
#include "store/Backup.h"
#include "store/Database.h"
#include "store/Db.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QByteArray kOldKey = QByteArrayLiteral("tevtevtevtevtevtev");
const QDateTime kNow(QDate(2026, 12, 14), QTime(9, 30));

QString banksIn(const QString& path, const QByteArray& key)
{
    return banks(*Db::open(path, key, false));
}

class MoveToOwnKey : public ::testing::Test {
protected:
    MoveToOwnKey() : path(databasePath(dir.path())), key(ledgerkey::generate()), newKey(ledgerkey::sqlcipherKey(key))
    {
        auto db = openDatabase(dir.path(), kOldKey);
        for (const char* name : {"招商银行", "中国银行"}) {
            addBank(*db, QString::fromUtf8(name));
            backup::take(*db, kOldKey, path, backup::Kind::Daily, kNow.addDays(db->lastInsertId() - 3));
        }
    }

    std::vector<QString> copies() const
    {
        std::vector<QString> out;
        for (const backup::Copy& c : backup::list(path, kNow.date()))
            out.push_back(c.path);
        return out;
    }

    QTemporaryDir dir;
    const QString path;
    const QByteArray key;
    const QByteArray newKey;
};

TEST_F(MoveToOwnKey, TheLedgerAndEveryCopyOpenWithTheNewKeyAndHoldWhatTheyHeld)
{
    const QString before = banksIn(path, kOldKey);
    ASSERT_EQ(before, QStringLiteral("招商银行,中国银行"));
    ASSERT_EQ(copies().size(), 2u);

    ASSERT_EQ(protection::moveToOwnKey(path, kOldKey, key, kNow).toStdString(), "");

    EXPECT_FALSE(protection::keyFits(path, kOldKey));
    EXPECT_EQ(banksIn(path, newKey), before);
    // The copy taken before the move joins the two older ones, all under the new key.
    const auto after = copies();
    ASSERT_EQ(after.size(), 3u);
    QStringList held;
    for (const QString& copy : after) {
        EXPECT_FALSE(protection::keyFits(copy, kOldKey)) << copy.toStdString();
        held << banksIn(copy, newKey);
    }
    EXPECT_EQ(held, (QStringList{before, QStringLiteral("招商银行,中国银行"), QStringLiteral("招商银行")}));
    // Nothing left beside them, and the program opens the file as usual.
    EXPECT_EQ(QDir(dir.path()).entryList(QStringList{QStringLiteral("*.rekey*")}, QDir::Files), QStringList());
    auto db = openDatabase(dir.path(), newKey);
    Transaction tx(*db);
    db->execute(R"(INSERT INTO bank ("名称") VALUES (?1))", QStringLiteral("工商银行"));
    tx.commit();
}

TEST_F(MoveToOwnKey, AMoveCutShortIsFinishedByTheNextAndNothingIsLost)
{
    // Killed while the new file was being written: its half is left beside
    // the ledger, which is still under the old key.
    {
        QFile half(path + QStringLiteral(".rekey"));
        ASSERT_TRUE(half.open(QIODevice::WriteOnly));
        half.write(QByteArray(4096, 'x'));
    }
    // Killed after the ledger was replaced, before the copies were rewritten:
    // the copies are still under the old key.
    const QString oldest = copies().back();
    QFile::copy(oldest, oldest + QStringLiteral(".keep"));
    ASSERT_EQ(protection::moveToOwnKey(path, kOldKey, key, kNow).toStdString(), "");
    QFile::remove(oldest);
    QFile::rename(oldest + QStringLiteral(".keep"), oldest);
    ASSERT_TRUE(protection::keyFits(oldest, kOldKey));

    ASSERT_EQ(protection::moveToOwnKey(path, kOldKey, key, kNow).toStdString(), "");
    EXPECT_TRUE(protection::keyFits(oldest, newKey));
    EXPECT_EQ(banksIn(path, newKey), QStringLiteral("招商银行,中国银行"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".rekey")));
}

TEST_F(MoveToOwnKey, NothingMovesWhileAnotherProgramHasTheLedgerOpen)
{
    auto other = openDatabase(dir.path(), kOldKey);
    EXPECT_FALSE(protection::moveToOwnKey(path, kOldKey, key, kNow).isEmpty());
    EXPECT_TRUE(protection::keyFits(path, kOldKey));
    // The other program goes on as if nothing had been tried.
    Transaction tx(*other);
    other->execute(R"(INSERT INTO bank ("名称") VALUES (?1))", QStringLiteral("工商银行"));
    tx.commit();
    other.reset();
    ASSERT_EQ(protection::moveToOwnKey(path, kOldKey, key, kNow).toStdString(), "");
    EXPECT_EQ(banksIn(path, newKey), QStringLiteral("招商银行,中国银行,工商银行"));
}

TEST(WrappedKeyFile, KeptOwnerOnlyBesideTheLedgerAndGoneWithThePassword)
{
    QTemporaryDir dir;
    const QString path = databasePath(dir.path());
    const QByteArray key = ledgerkey::generate();
    const QString file = protection::wrappedKeyPath(path);
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("mivra.key"));
    ASSERT_EQ(protection::keepWrapped(path, key, QStringLiteral("pw")), QString());
    EXPECT_EQ(
        QFile::permissions(file)
            & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser),
        QFileDevice::Permissions());
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(ledgerkey::unwrap(in.readAll(), QStringLiteral("pw")), key);
    ASSERT_EQ(protection::keepWrapped(path, key, QString()), QString());
    EXPECT_FALSE(QFile::exists(file));
}

}  // namespace
