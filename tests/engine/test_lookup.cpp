#include "CardLookup.h"
#include "ErrorReport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(loadCard, FindsByNumberThenById)
{
    Ledger ledger;
    const auto first = ledger.addCard(QStringLiteral("6225880112345678"), QStringLiteral("5"), yuan("5000.5"));
    const auto second = ledger.addCard(QStringLiteral("1"), QStringLiteral("8"));  // its number is the first card's id
    const auto third = ledger.addCard(QStringLiteral("6225880112345678"), QStringLiteral("9"));  // a shared number
    ASSERT_EQ(first, 1);

    struct Case {
        QString key;
        bool found;
        std::int64_t id;
    };
    const Case cases[] = {
        {QStringLiteral("6225880112345678"), true, third},  // the card added last wins
        {QStringLiteral("1"), true, second},                  // a number before an id
        {QString::number(third), true, third},                // an id that is no card's number
        {QStringLiteral(" 2 "), true, second},                // an id as typed, with blanks
        {QStringLiteral("99"), false, 0},
        {QStringLiteral("2.5"), false, 0},                    // neither a number nor a whole number
        {QStringLiteral("abc"), false, 0},
        {QStringLiteral("65539"), false, 0},                  // beyond 16 bits is no other card
        {QString(), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        gCard.fill(QStringLiteral("stale"));
        EXPECT_EQ(loadCard(ledger.db(), c.key), c.found);
        if (c.found) {
            EXPECT_EQ(gCard[cardcol::Id].toLongLong(), c.id);
        } else {
            for (const QString& column : gCard)
                EXPECT_TRUE(column.isEmpty());
        }
    }
}

TEST(loadCard, CopiesAllSixteenColumnsAsText)
{
    Ledger ledger;
    const auto id = ledger.addCard(QStringLiteral("4392"), QStringLiteral("12"), yuan("20000.5"));
    ledger.db().execute(R"(UPDATE card SET "发卡行" = '招商银行', "帐单卡" = '4392,', "备注" = '无' WHERE "编号" = ?1)", id);
    CardRecord card;
    ASSERT_TRUE(loadCard(ledger.db(), QStringLiteral("4392"), card));
    EXPECT_EQ(card[cardcol::Id], QString::number(id));
    EXPECT_EQ(card[cardcol::Name], QStringLiteral("卡4392"));
    EXPECT_EQ(card[cardcol::Bank], QStringLiteral("招商银行"));
    EXPECT_EQ(card[cardcol::Limit], QStringLiteral("20000.5"));
    EXPECT_EQ(card[cardcol::BillingDay], QStringLiteral("12"));
    EXPECT_EQ(card[cardcol::GroupCards], QStringLiteral("4392,"));
    EXPECT_EQ(card[cardcol::Cvv], QString());  // an empty column, never a missing one
}

TEST(recordExists, ComparesOneColumnOfOneTable)
{
    Ledger ledger;
    ledger.addCard(QStringLiteral("4392"), QStringLiteral("12"));
    Db& db = ledger.db();
    EXPECT_TRUE(recordExists(db, QStringLiteral("张三"), QStringLiteral("card"), QStringLiteral("持卡人")));
    EXPECT_FALSE(recordExists(db, QStringLiteral("李四"), QStringLiteral("card"), QStringLiteral("持卡人")));
    EXPECT_FALSE(recordExists(db, QStringLiteral("张三' OR '1'='1"), QStringLiteral("card"), QStringLiteral("持卡人")));
    EXPECT_FALSE(recordExists(db, QString(), QStringLiteral("card"), QStringLiteral("持卡人")));
    EXPECT_FALSE(recordExists(db, QStringLiteral("张三"), QString(), QStringLiteral("持卡人")));
    // Only the ledger's own names are let into the statement.
    EXPECT_THROW(recordExists(db, QStringLiteral("x"), QStringLiteral("card\" --"), QStringLiteral("持卡人")),
                 std::invalid_argument);
}

TEST(reportError, ShowsTheCodeOrThrowsTheFatalReport)
{
    ScriptedPrompter prompter;
    prompter.expect(QStringLiteral("系统错误！错误号： FF_0_CM1_02  请联系客服告知错误号！\r请您将此错误号告诉客服，以便改进软件！"));
    reportError(prompter, QStringLiteral("FF_0_CM1_02  请联系客服告知错误号！"), false);
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts()[0].title.toStdString(), "Paydove");
    EXPECT_EQ(prompter.prompts()[0].buttons, Buttons::Ok);

    // A fatal report is the program's to show: the operation only throws it.
    try {
        reportError(prompter, QStringLiteral("XF_0_CM1_01"), true);
        ADD_FAILURE() << "the operation went on";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("系统错误！错误号： XF_0_CM1_01  程序需要关闭！\r请您将此错误号告诉客服，以便改进软件！"));
    }
    EXPECT_EQ(prompter.prompts().size(), 1u);
}

}  // namespace
