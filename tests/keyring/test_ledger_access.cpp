// Opening the ledger as the programs do: a new ledger and an older one get a
// key of their own in the real keyring, with a recovery code shown once; the
// login password protects the file where no keyring answers.

#include "TestSupport.h"
#include "protection/Keyring.h"
#include "protection/LedgerAccess.h"
#include "protection/LedgerKey.h"
#include "protection/Password.h"
#include "seams/Settings.h"
#include "store/Backup.h"
#include "store/Database.h"
#include "store/Db.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QByteArray kDefaultKey = QByteArrayLiteral("tevtevtevtevtevtev");

class LedgerAccess : public ::testing::Test {
protected:
    LedgerAccess() : path(databasePath(dir.path())) { settings::setDatabaseKey({}); }
    ~LedgerAccess() override
    {
        keyring.remove(path);
        settings::setDatabaseKey({});
    }

    protection::Access open(bool protect, Keyring& with)
    {
        return protection::open(path, {with, {}, true, protect, nullptr});
    }
    protection::Access open(bool protect) { return open(protect, keyring); }

    SystemKeyring keyring;
    QTemporaryDir dir;
    const QString path;
};

TEST_F(LedgerAccess, ANewLedgerGetsItsOwnKeyInTheKeyringAndItsCodeOnce)
{
    {
        auto first = open(true);
        ASSERT_TRUE(first.db);
        ASSERT_FALSE(first.newRecoveryCode.isEmpty());
        EXPECT_FALSE(protection::unprotected(first.key));
        settings::remove(QStringLiteral("UnprotectedNoticeShown"));
        EXPECT_FALSE(protection::takeUnprotectedNotice(first.key)) << "a protected ledger needs no notice";
        addBank(*first.db, QStringLiteral("招商银行"));
        const auto code = ledgerkey::readRecoveryCode(first.newRecoveryCode);
        EXPECT_EQ(code.key, keyring.read(path).key);
    }
    EXPECT_FALSE(protection::keyFits(path, kDefaultKey));
    // Every later start, and the reminder, find it without a word.
    for (const bool protect : {true, false}) {
        auto again = open(protect);
        ASSERT_TRUE(again.db);
        EXPECT_TRUE(again.newRecoveryCode.isEmpty());
        EXPECT_EQ(again.key.source, protection::Source::Keyring);
        EXPECT_EQ(banks(*again.db), QStringLiteral("招商银行"));
    }
}

TEST_F(LedgerAccess, AnOlderLedgerMovesToItsOwnKeyWithItsCopiesAndTheSettingsKeyGoes)
{
    const QByteArray setKey = QByteArrayLiteral("a key the user once set");
    settings::setDatabaseKey(setKey);
    {
        auto db = openDatabase(dir.path(), setKey);
        addBank(*db, QStringLiteral("中国银行"));
        backup::take(*db, setKey, path, backup::Kind::Daily, QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
    }
    // The reminder leaves it as it is.
    EXPECT_EQ(open(false).key.source, protection::Source::Settings);
    EXPECT_EQ(keyring.read(path).status, Keyring::Status::Missing);

    auto moved = open(true);
    ASSERT_TRUE(moved.db);
    ASSERT_FALSE(moved.newRecoveryCode.isEmpty());
    EXPECT_EQ(moved.key.source, protection::Source::Keyring);
    EXPECT_EQ(banks(*moved.db), QStringLiteral("中国银行"));
    EXPECT_FALSE(protection::keyFits(path, setKey));
    for (const backup::Copy& copy : backup::list(path, QDate(2026, 12, 14)))
        EXPECT_TRUE(protection::keyFits(copy.path, moved.key.sqlcipher)) << copy.path.toStdString();
    EXPECT_EQ(settings::databaseKey(), kDefaultKey) << "the key the user set is gone from the settings";

    // A copy made before the move is restored, and opens as the ledger did.
    addBank(*moved.db, QStringLiteral("后来的银行"));
    const auto copies = backup::list(path, QDate(2026, 12, 14));
    const auto daily =
        std::find_if(copies.begin(), copies.end(), [](const backup::Copy& c) { return c.kind == backup::Kind::Daily; });
    ASSERT_NE(daily, copies.end());
    backup::restore(*moved.db, moved.key.sqlcipher, daily->path, QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    moved.db.reset();
    auto restored = open(true);
    ASSERT_TRUE(restored.db);
    EXPECT_EQ(restored.key.source, protection::Source::Keyring);
    EXPECT_TRUE(restored.newRecoveryCode.isEmpty());
    EXPECT_EQ(banks(*restored.db), QStringLiteral("中国银行"));
}

TEST_F(LedgerAccess, AMoveCutShortAfterTheKeyWasKeptFinishesWithThatKey)
{
    {
        auto db = openDatabase(dir.path(), kDefaultKey);
        addBank(*db, QStringLiteral("工商银行"));
    }
    // Killed after the keyring took the key, before the file was rewritten.
    const QByteArray kept = ledgerkey::generate();
    ASSERT_EQ(keyring.write(path, kept).toStdString(), "");
    auto moved = open(true);
    ASSERT_TRUE(moved.db);
    EXPECT_EQ(moved.key.ledgerKey, kept);
    EXPECT_EQ(ledgerkey::readRecoveryCode(moved.newRecoveryCode).key, kept);
    EXPECT_EQ(banks(*moved.db), QStringLiteral("工商银行"));
}

TEST_F(LedgerAccess, WithoutAKeyringTheLoginPasswordProtectsTheFile)
{
    NoKeyring none;
    settings::remove(QStringLiteral("UnprotectedNoticeShown"));
    {
        auto first = open(true, none);
        ASSERT_TRUE(first.db);
        EXPECT_TRUE(first.newRecoveryCode.isEmpty());
        EXPECT_TRUE(protection::unprotected(first.key)) << "no keyring, no password: the settings' key";
        // The user is told so once, not at every start.
        EXPECT_TRUE(protection::takeUnprotectedNotice(first.key));
        EXPECT_FALSE(protection::takeUnprotectedNotice(first.key));
        password::store(*first.db, QStringLiteral("开门"));
        addBank(*first.db, QStringLiteral("建设银行"));
        // The next login with the password gives the file its own key, wrapped under it.
        const QString code = protection::afterLogin(path, first.db, first.key, QStringLiteral("开门"), none);
        ASSERT_FALSE(code.isEmpty());
        ASSERT_TRUE(first.db);
        EXPECT_EQ(banks(*first.db), QStringLiteral("建设银行"));
        EXPECT_FALSE(protection::unprotected(first.key));
    }
    EXPECT_FALSE(protection::keyFits(path, kDefaultKey));

    // The reminder at logon cannot ask: it ends quietly.
    auto reminder = protection::open(path, {none, {}, false, false, nullptr});
    EXPECT_TRUE(reminder.gaveUp);
    EXPECT_FALSE(reminder.db);

    // The ledger asks for the password before anything else.
    int asked = 0;
    protection::Questions questions;
    questions.password = [&](const protection::Questions::Unlocks& unlocks) -> std::optional<QString> {
        ++asked;
        const QString typed = QStringLiteral("开门");
        return unlocks(typed) ? std::optional<QString>(typed) : std::nullopt;
    };
    auto ledger = protection::open(path, {none, questions, true, true, nullptr});
    ASSERT_TRUE(ledger.db);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ledger.key.source, protection::Source::Password);

    // A new password re-wraps the key; the old one opens nothing.
    ASSERT_EQ(protection::passwordChanged(path, ledger.key, QStringLiteral("新密码")).toStdString(), "");
    ledger.db.reset();
    QFile wrapped(protection::wrappedKeyPath(path));
    ASSERT_TRUE(wrapped.open(QIODevice::ReadOnly));
    const QByteArray bytes = wrapped.readAll();
    EXPECT_EQ(ledgerkey::unwrap(bytes, QStringLiteral("新密码")), ledger.key.ledgerKey);
    EXPECT_FALSE(ledgerkey::unwrap(bytes, QStringLiteral("开门")));
}

#ifndef Q_OS_WIN
TEST_F(LedgerAccess, TheReminderAtLogonReadsTheKeyFromTheKeyringWithoutAsking)
{
    // The reminder's own copy beside a protected ledger with a card due.
    const QString start = dir.filePath(QStringLiteral("start"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PAYDOVE_START_PROGRAM), start));
    {
        auto access = open(true);
        ASSERT_TRUE(access.db);
        Db& db = *access.db;
        db.execute(R"(INSERT INTO card ("卡号", "卡名称", "发卡行", "帐单日", "最后还款日"))"
                   R"( VALUES ('6225880011112222', '招行金卡', '工商银行', ?1, '25'))",
                   QString::number(QDate::currentDate().day()));
        const QString id = QString::number(db.lastInsertId());
        db.execute(R"(INSERT INTO cardzhang ("卡号id", "备注") VALUES (?1, '无'))", id);
        db.execute(R"(INSERT INTO cardliushui ("卡号id", "消费日期", "消费金额", "是否还款") VALUES (?1, ?2, ?3, 0))",
                   id, QDate::currentDate().addDays(-40).toString(Qt::ISODate) + QStringLiteral(" 12:00:00"),
                   yuan("1520.5"));
    }
    EXPECT_FALSE(protection::keyFits(path, kDefaultKey));
    EXPECT_FALSE(settings::value(QStringLiteral("DatabaseKey"), {}).isValid()) << "the settings file holds no key";

    // No screen and no notification service on this bus: start can only say
    // in one line that a card is due, which it knows only by reading the file.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(start, {QStringLiteral("--notify")});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString said = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("有信用卡需要还款"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("取不到"))) << said.toStdString();
}
#endif

}  // namespace
