// The ledger key's recovery code and its wrapping under the login password.

#include "TestSupport.h"
#include "protection/LedgerKey.h"
#include "store/Database.h"
#include "store/Db.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

TEST(RecoveryCode, EveryKeyComesBackFromItsCodeAsPeopleTypeIt)
{
    for (int i = 0; i < 200; ++i) {
        const QByteArray key = ledgerkey::generate();
        const QString code = ledgerkey::recoveryCode(key);
        // Fourteen groups of four characters joined by thirteen hyphens: 56 + 13 = 69 characters,
        // and every generated key must give exactly that length.
        ASSERT_EQ(code.size(), 14 * 4 + 13) << code.toStdString();
        const struct {
            const char* how;
            QString typed;
        } forms[] = {
            {"as shown", code},
            {"lower case, blanks for hyphens", code.toLower().replace(QLatin1Char('-'), QLatin1Char(' '))},
            {"run together, O for 0 and L for 1", QString(code)
                                                      .remove(QLatin1Char('-'))
                                                      .replace(QLatin1Char('0'), QLatin1Char('O'))
                                                      .replace(QLatin1Char('1'), QLatin1Char('l'))},
        };
        // Each typed form must decode to the very same key bytes, so the reader has to accept
        // lower case, blanks or no separators at all, and O and l read as 0 and 1.
        for (const auto& form : forms) {
            const auto back = ledgerkey::readRecoveryCode(form.typed);
            ASSERT_TRUE(back.key.has_value()) << form.how << ": " << back.problem.toStdString();
            EXPECT_EQ(*back.key, key) << form.how;
        }
    }
}

TEST(RecoveryCode, AMistypedCodeIsRefusedWithItsReason)
{
    const QByteArray key = ledgerkey::generate();
    const QString code = ledgerkey::recoveryCode(key);
    // Every single character changed to every other is caught, the check
    // group included (the padding bits catch the rest in the 52nd place).
    const QString alphabet = QStringLiteral("0123456789ABCDEFGHJKMNPQRSTVWXYZ");
    // Counts the substitutions actually tried: 56 data characters, each with the 31 other letters
    // of the 32-letter alphabet, gives 56 × 31 = 1736, comfortably above the floor checked below.
    int tried = 0;
    for (int i = 0; i < code.size(); ++i) {
        // Hyphens carry no data, so only the 56 code characters are changed.
        if (code[i] == QLatin1Char('-'))
            continue;
        for (const QChar c : alphabet) {
            if (c == code[i])
                continue;
            QString typed = code;
            typed[i] = c;
            const auto back = ledgerkey::readRecoveryCode(typed);
            // A changed character may by chance still pass a 20-bit check
            // (about one in a million); none should here.
            EXPECT_FALSE(back.key.has_value()) << typed.toStdString();
            EXPECT_FALSE(back.problem.isEmpty());
            ++tried;
        }
    }
    EXPECT_GT(tried, 1000);

    // Cutting the last five characters drops a hyphen and a whole group, leaving 52 data
    // characters; adding "-7" gives 57 and the empty string gives 0, so all three are refused on
    // the count. U is outside the alphabet, and so is a Chinese character.
    const struct {
        QString typed;
        const char* says;
    } refused[] = {
        {code.left(code.size() - 5), "应有56个字符"},
        {code + QStringLiteral("-7"), "应有56个字符"},
        {QString(code).replace(0, 1, QStringLiteral("U")), "不该有的字符“U”"},
        {QString(code).replace(0, 1, QStringLiteral("密")), "不该有的字符"},
        {QString(), "应有56个字符"},
    };
    for (const auto& r : refused) {
        const auto back = ledgerkey::readRecoveryCode(r.typed);
        EXPECT_FALSE(back.key.has_value()) << r.typed.toStdString();
        EXPECT_TRUE(back.problem.contains(QString::fromUtf8(r.says))) << back.problem.toStdString();
    }
}

TEST(WrappedKey, OpensWithItsPasswordAndNothingElse)
{
    const QByteArray key = ledgerkey::generate();
    const QString password = QStringLiteral("开门 sesame");
    const QByteArray wrapped = ledgerkey::wrap(key, password);
    // The raw key bytes must not appear anywhere in the wrapped form.
    EXPECT_FALSE(wrapped.contains(key));
    EXPECT_NE(ledgerkey::wrap(key, password), wrapped) << "a new salt and nonce each time";

    ASSERT_EQ(ledgerkey::unwrap(wrapped, password), key);
    // A password differing only in the case of one letter must not open it, and neither may an
    // empty one.
    EXPECT_FALSE(ledgerkey::unwrap(wrapped, QStringLiteral("开门 Sesame")));
    EXPECT_FALSE(ledgerkey::unwrap(wrapped, QString()));

    // Any byte changed, header or sealed key, and the wrapped key does not
    // open; nor does a cut or lengthened one.
    for (const qsizetype at : {qsizetype(0), qsizetype(10), qsizetype(30), wrapped.size() - 40, wrapped.size() - 1}) {
        QByteArray changed = wrapped;
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        EXPECT_FALSE(ledgerkey::unwrap(changed, password)) << "byte " << at;
    }
    EXPECT_FALSE(ledgerkey::unwrap(wrapped.left(wrapped.size() - 1), password));
    EXPECT_FALSE(ledgerkey::unwrap(wrapped + '\0', password));

    // A memory limit beyond any the program writes is refused before the
    // derivation tries to allocate it.
    QByteArray greedy = wrapped;
    // Writes 2^40 as a little-endian 64-bit value at offset 7 + 8 = 15, which this test treats as
    // the stored memory limit.
    qToLittleEndian<quint64>(quint64(1) << 40, greedy.data() + 7 + 8);
    EXPECT_FALSE(ledgerkey::unwrap(greedy, password));
}

TEST(LedgerKey, TheRawKeyOpensTheFileAndTheRecoveredKeyOpensItAgain)
{
    QTemporaryDir folder;
    const QByteArray key = ledgerkey::generate();
    {
        auto db = openDatabase(folder.path(), ledgerkey::sqlcipherKey(key));
        db->execute(R"(INSERT INTO bank ("名称") VALUES (?1))", QStringLiteral("招商银行"));
    }
    const auto back = ledgerkey::readRecoveryCode(ledgerkey::recoveryCode(key));
    ASSERT_TRUE(back.key);
    auto db = openDatabase(folder.path(), ledgerkey::sqlcipherKey(*back.key));
    Statement st = db->prepare(R"(SELECT "名称" FROM bank)");
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.text(0), QStringLiteral("招商银行"));
    // A freshly generated, different key must not open the file; opening throws OpenError rather
    // than returning a usable database.
    EXPECT_THROW(openDatabase(folder.path(), ledgerkey::sqlcipherKey(ledgerkey::generate())), OpenError);
}

}  // namespace
