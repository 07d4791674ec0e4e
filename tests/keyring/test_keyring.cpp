// The ledger's key in the desktop's real keyring, and the order in which a
// ledger's key is looked for: the keyring, the key wrapped under the login
// password, the settings' key, the recovery code.

#include "protection/Keyring.h"
#include "protection/LedgerKey.h"
#include "protection/Protection.h"
#include "store/Database.h"
#include "store/Db.h"

#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

namespace {

// The key the settings hand out in these tests. FindKey's files are encrypted with a generated
// key, so there it must not open the file; only FindKeyOfAnOlderFile makes a file it fits.
const QByteArray kSettingsKey = QByteArrayLiteral("tevtevtevtevtevtev");

TEST(SystemKeyring, KeepsOneEntryPerLedgerUntilItIsRemoved)
{
    SystemKeyring keyring;
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("mivra.dat"));
    // Same file name, but in a subfolder whose name is not ASCII, so the two entries can only be
    // told apart by their whole path. No file is made at either path; the keyring alone holds
    // them.
    const QString b = dir.filePath(QStringLiteral("其他/mivra.dat"));
    EXPECT_EQ(keyring.read(a).status, Keyring::Status::Missing);

    const QByteArray keyA = ledgerkey::generate();
    const QByteArray keyB = ledgerkey::generate();
    // The first entry goes in through keepInKeyring and the second straight through write; both
    // must read back the same way.
    ASSERT_EQ(protection::keepInKeyring(keyring, a, keyA).toStdString(), "");
    ASSERT_EQ(keyring.write(b, keyB).toStdString(), "");
    EXPECT_EQ(keyring.read(a).key, keyA);
    EXPECT_EQ(keyring.read(b).key, keyB);

    // The same ledger named another way is the same entry.
    EXPECT_EQ(keyring.read(dir.filePath(QStringLiteral("x/../mivra.dat"))).key, keyA);

    ASSERT_EQ(keyring.remove(a).toStdString(), "");
    EXPECT_EQ(keyring.read(a).status, Keyring::Status::Missing);
    EXPECT_EQ(keyring.read(b).key, keyB);
    EXPECT_EQ(keyring.remove(a).toStdString(), "") << "removing what is not there is no failure";
}

// Answers the questions from queues and counts them.
struct Answers {
    // Passwords to type, in turn; a nullopt stands for the user giving up.
    std::deque<std::optional<QString>> passwords;
    std::deque<std::optional<QString>> codes;
    // The text each recovery code was asked with; the first ask carries an empty one.
    QStringList problems;
    // Counts passwords typed, not calls of the password question.
    int passwordAsked = 0;

    protection::Questions questions()
    {
        // Each queued password is typed in turn until one unlocks the key.
        return {[this](const protection::Questions::Unlocks& unlocks) -> std::optional<QString> {
                    while (!passwords.empty()) {
                        ++passwordAsked;
                        const std::optional<QString> next = passwords.front();
                        passwords.pop_front();
                        // Giving up is returned at once. A password that does not unlock is
                        // dropped and the next one is typed. An empty queue answers nullopt.
                        if (!next || unlocks(*next))
                            return next;
                    }
                    return std::nullopt;
                },
                [this](const QString& problem) {
                    problems << problem;
                    // Hands out the next code, or nullopt once none is left.
                    auto next = codes.empty() ? std::nullopt : codes.front();
                    if (!codes.empty())
                        codes.pop_front();
                    return next;
                }};
    }
};

class FindKey : public ::testing::Test {
protected:
    // path needs dir already made: members are built in declaration order, and dir is declared
    // before path.
    FindKey() : path(databasePath(dir.path())), key(ledgerkey::generate())
    {
        // The ledger file is encrypted with the generated key, so kSettingsKey does not open it.
        openDatabase(dir.path(), ledgerkey::sqlcipherKey(key));
    }
    // Every test shares the one daemon on the bus, so the entry is removed lest it answer in the
    // next test.
    ~FindKey() override { keyring.remove(path); }

    SystemKeyring keyring;
    QTemporaryDir dir;
    const QString path;
    const QByteArray key;
    Answers answers;
};

TEST_F(FindKey, TheKeyringAnswersWithoutAQuestion)
{
    ASSERT_EQ(keyring.write(path, key).toStdString(), "");
    // The wrapped copy is there too, so finding the key with no password asked shows that the
    // keyring is tried first.
    ASSERT_EQ(protection::keepWrapped(path, key, QStringLiteral("pw")).toStdString(), "");
    const auto found = protection::findKey(path, keyring, kSettingsKey, answers.questions());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->source, protection::Source::Keyring);
    EXPECT_EQ(found->ledgerKey, key);
    EXPECT_EQ(answers.passwordAsked, 0);
}

TEST_F(FindKey, WithoutTheKeyringTheLoginPasswordUnwrapsItAndAWrongOneIsAskedAgain)
{
    ASSERT_EQ(protection::keepWrapped(path, key, QStringLiteral("开门")).toStdString(), "");
    // The wrong password is typed first and must not end the search, so two passwords are asked
    // for.
    answers.passwords = {QStringLiteral("wrong"), QStringLiteral("开门")};
    const auto found = protection::findKey(path, keyring, kSettingsKey, answers.questions());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->source, protection::Source::Password);
    EXPECT_EQ(found->password, QStringLiteral("开门"));
    EXPECT_EQ(answers.passwordAsked, 2);

    // Given up, or nobody to ask (the reminder at logon): no key, no code asked.
    answers.passwords = {std::nullopt};
    EXPECT_FALSE(protection::findKey(path, keyring, kSettingsKey, answers.questions()));
    EXPECT_FALSE(protection::findKey(path, keyring, kSettingsKey, {}));
    EXPECT_TRUE(answers.problems.isEmpty());
}

TEST_F(FindKey, WhereNothingElseHoldsTheKeyTheRecoveryCodeOpensTheLedger)
{
    // Another machine, or a keyring that was reset: a stale entry names another key.
    ASSERT_EQ(keyring.write(path, ledgerkey::generate()).toStdString(), "");
    QString code = ledgerkey::recoveryCode(key);
    QString mistyped = code;
    // Changes the first character so the checksum must fail: an 'A' becomes 'B', and anything else
    // becomes 'A'.
    mistyped[0] = mistyped[0] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    // A mistyped code, a valid code of another ledger, and then the right code in lower case,
    // which is still accepted.
    answers.codes = {mistyped, ledgerkey::recoveryCode(ledgerkey::generate()), code.toLower()};
    const auto found = protection::findKey(path, keyring, kSettingsKey, answers.questions());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->source, protection::Source::RecoveryCode);
    EXPECT_EQ(found->ledgerKey, key);
    ASSERT_EQ(answers.problems.size(), 3);
    // The first ask carries no problem; each later one says why the previous code was refused.
    EXPECT_TRUE(answers.problems[0].isEmpty());
    EXPECT_TRUE(answers.problems[1].contains(QStringLiteral("校验不符")));
    EXPECT_TRUE(answers.problems[2].contains(QStringLiteral("另一个账本")));
}

TEST(FindKeyOfAnOlderFile, TheSettingsKeyStillOpensIt)
{
    SystemKeyring keyring;
    QTemporaryDir dir;
    // A file encrypted with the settings' key alone.
    openDatabase(dir.path(), kSettingsKey);
    Answers answers;
    const auto found = protection::findKey(databasePath(dir.path()), keyring, kSettingsKey, answers.questions());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->source, protection::Source::Settings);
    // A key found through the settings carries no ledger key of its own.
    EXPECT_TRUE(found->ledgerKey.isEmpty());
    EXPECT_TRUE(answers.problems.isEmpty());
}

}  // namespace
