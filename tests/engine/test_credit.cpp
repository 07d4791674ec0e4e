/*
 * Tests adjustAvailableCredit, which adds an amount to or takes it from the available balance in a
 * card's cardzhang row. When more is taken than the balance holds, the balance becomes 0, the
 * card's limit rises by the gap, and the user is told the raise. A card without a statement row is
 * left as it was. A shortfall for a card id that has no card row ends the program with an error
 * code, and the caller's save is not kept.
 */
#include "TestSupport.h"
#include "cards/Credit.h"

#include <gtest/gtest.h>

namespace {

TEST(adjustAvailableCredit, MovesTheBalanceAndRaisesTheLimitOnAShortfall)
{
    struct Case {
        const char* name;
        const char* balance;
        bool add;
        const char* amount;
        const char* limit;
        const char* newBalance;
        const char* newLimit;
        const char* message;  // nullptr: none
    };
    // Worked shortfalls: 200 less 350 leaves a gap of 150, so the limit goes from 5000 to 5150.
    // Taking 100.75 from 0.25 gives a gap of 100.5. Taking 5 from an overdrawn -10 gives a gap of
    // 15, not 5. Adding is never capped at the limit.
    const Case cases[] = {
        {"take part", "1000", false, "300", "1000", "700", "1000", nullptr},
        {"take all", "1000", false, "1000", "1000", "0", "1000", nullptr},
        {"add above the limit", "1000", true, "500", "1000", "1500", "1000", nullptr},
        {"shortfall", "200", false, "350", "5000", "0", "5150",
         "您的可用余额不足，系统默认您是申请了临时额度，已经更改了卡片额度！增加了150元"},
        {"shortfall with fen", "0.25", false, "100.75", "5000", "0", "5100.5",
         "您的可用余额不足，系统默认您是申请了临时额度，已经更改了卡片额度！增加了100.5元"},
        {"shortfall on an overdrawn row", "-10", false, "5", "5000", "0", "5015",
         "您的可用余额不足，系统默认您是申请了临时额度，已经更改了卡片额度！增加了15元"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh ledger for each case, so the UPDATE without WHERE below reaches only this card's
        // single statement row.
        Ledger ledger;
        const auto id = ledger.addCard(QStringLiteral("4392"), QStringLiteral("5"), yuan(c.limit));
        ledger.db().execute(R"(UPDATE cardzhang SET "当前可用余额" = ?1)", yuan(c.balance));
        // Only the shortfall cases set up an expected message.
        if (c.message)
            ledger.prompter().expect(QString::fromUtf8(c.message));
        adjustAvailableCredit(ledger.ctx(), QString::number(id), c.add, yuan(c.amount));
        EXPECT_EQ(ledger.statement(id).available, yuan(c.newBalance));
        EXPECT_EQ(ledger.cardLimit(id), yuan(c.newLimit));
    }
}

TEST(adjustAvailableCredit, LeavesACardWithoutStatementRowAlone)
{
    Ledger ledger;
    const auto id = ledger.addCard(QStringLiteral("4392"), QStringLiteral("5"), yuan("1000"));
    ledger.db().execute("DELETE FROM cardzhang");
    // Taking 5000 from a limit of 1000 would be a shortfall, yet with no row neither the limit
    // moves nor any prompt is made.
    adjustAvailableCredit(ledger.ctx(), QString::number(id), false, yuan("5000"));
    EXPECT_EQ(ledger.cardLimit(id), yuan("1000"));
    EXPECT_TRUE(ledger.prompter().prompts().empty());
}

TEST(adjustAvailableCredit, AShortfallOnAMissingCardIsAFatalReportWithNothingSaved)
{
    Ledger ledger;
    // A statement row for card 77, which has no row in card, so the limit raise has no card to
    // apply to.
    ledger.db().execute(R"(INSERT INTO cardzhang ("卡号id", "当前可用余额") VALUES ('77', ?1))", yuan("100"));
    expectFatal(
        [&] {
            // Never committed. The check below shows the balance still at 100 after the fatal end.
            Transaction save(ledger.db());  // the caller's save
            adjustAvailableCredit(ledger.ctx(), QStringLiteral("77"), false, yuan("300"));
        },
        QStringLiteral("系统错误！错误号MOD_EDITZHANG_01"));
    Statement st = ledger.db().prepare(R"(SELECT "当前可用余额" FROM cardzhang)");
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.money(0), yuan("100"));
}

}  // namespace
