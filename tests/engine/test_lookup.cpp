#include "ErrorReport.h"
#include "TestSupport.h"
#include "cards/CardLookup.h"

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
        {QStringLiteral("1"), true, second},                // a number before an id
        {QString::number(third), true, third},              // an id that is no card's number
        {QStringLiteral(" 2 "), true, second},              // an id as typed, with blanks
        {QStringLiteral("99"), false, 0},
        {QStringLiteral("2.5"), false, 0},  // neither a number nor a whole number
        {QStringLiteral("abc"), false, 0},
        {QStringLiteral("65539"), false, 0},  // beyond 16 bits is no other card
        {QString(), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        const std::optional<Card> card = loadCard(ledger.db(), c.key);
        ASSERT_EQ(card.has_value(), c.found);
        if (card) {
            EXPECT_EQ(card->id, c.id);
        }
    }
}

TEST(loadCard, ReadsEachColumnIntoItsField)
{
    Ledger ledger;
    const auto id = ledger.addCard(QStringLiteral("4392"), QStringLiteral("12"), yuan("20000.5"));
    // A distinct text in every column, so that two columns swapped show; the
    // billing day as typed into its box, not one of its choices.
    ledger.db().execute(R"(UPDATE card SET "卡组织" = '银联/维萨', "持卡人" = '李四', "有效期" = '2025/12', )"
                        R"("帐单日" = '月底', "是否关联自动还款" = '是', "自动还款卡号" = '95588', )"
                        R"("是否独立帐单" = '否', "帐单卡" = '4392,7000,', "备注" = '无' WHERE "编号" = ?1)",
                        id);
    const std::optional<Card> card = loadCard(ledger.db(), QStringLiteral("4392"));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->id, id);
    EXPECT_EQ(card->storedId(), QString::number(id));
    EXPECT_EQ(card->name, QStringLiteral("卡4392"));
    EXPECT_EQ(card->number, QStringLiteral("4392"));
    EXPECT_EQ(card->bank, QString());  // an empty column, never a missing one
    EXPECT_EQ(card->scheme, QStringLiteral("银联/维萨"));
    EXPECT_EQ(card->cvv, QString());
    EXPECT_EQ(card->holder, QStringLiteral("李四"));
    EXPECT_EQ(card->limit, yuan("20000.5"));
    EXPECT_EQ(card->expiry, QStringLiteral("2025/12"));
    EXPECT_EQ(card->billingDay, QStringLiteral("月底"));
    EXPECT_EQ(card->billingDayNumber(), 1);  // a text that is no day counts as the 1st
    EXPECT_EQ(card->dueDay, QStringLiteral("25"));
    EXPECT_EQ(card->autoRepay, QStringLiteral("是"));
    EXPECT_EQ(card->autoRepayNumber, QStringLiteral("95588"));
    EXPECT_EQ(card->ownStatement, QStringLiteral("否"));
    EXPECT_EQ(card->group, QStringLiteral("4392,7000,"));
    EXPECT_EQ(card->remark, QStringLiteral("无"));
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

TEST(cardEntries, NameAndLastFourWithTheNumberKept)
{
    Ledger ledger;
    const struct {
        const char* name;
        const char* number;
        const char* entry;
    } cards[] = {
        {"招行白金", "6225880011112222", "招行白金（尾号2222）"},
        {"", "4367420033334444", "4367420033334444"},  // no name: the number itself
        {"  ", "4367420055556666", "4367420055556666"},
        {"工行", "1001", "工行（尾号1001）"},
        // One name on two cards that end alike: the whole numbers tell them apart.
        {"白金卡", "6225880000001111", "白金卡（6225880000001111）"},
        {"白金卡", "6225880099991111", "白金卡（6225880099991111）"},
        {"金卡", "6225880077771111", "金卡（尾号1111）"},
    };
    for (const auto& c : cards) {
        const auto id = ledger.addCard(QString::fromUtf8(c.number), QStringLiteral("5"));
        ledger.db().execute(R"(UPDATE card SET "卡名称" = ?1 WHERE "编号" = ?2)", QString::fromUtf8(c.name), id);
    }
    const std::vector<CardEntry> entries = cardEntries(ledger.db());
    ASSERT_EQ(entries.size(), std::size(cards));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].number.toStdString(), cards[i].number);
        EXPECT_EQ(entries[i].entry.toStdString(), cards[i].entry);
    }
}

TEST(reportError, ShowsTheCodeOrThrowsTheFatalReport)
{
    ScriptedPrompter prompter;
    prompter.expect(QStringLiteral(
        "系统错误！错误号： FF_0_CM1_02  请联系客服告知错误号！\r请您将此错误号告诉客服，以便改进软件！"));
    reportError(prompter, QStringLiteral("FF_0_CM1_02  请联系客服告知错误号！"), false);
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts()[0].title.toStdString(), "Paydove");
    EXPECT_EQ(prompter.prompts()[0].buttons, Buttons::Ok);

    // A fatal report is the program's to show: the operation only throws it.
    try {
        reportError(prompter, QStringLiteral("XF_0_CM1_01"), true);
        ADD_FAILURE() << "the operation went on";
    } catch (const FatalError& e) {
        EXPECT_EQ(
            e.text(),
            QStringLiteral("系统错误！错误号： XF_0_CM1_01  程序需要关闭！\r请您将此错误号告诉客服，以便改进软件！"));
    }
    EXPECT_EQ(prompter.prompts().size(), 1u);
}

}  // namespace
