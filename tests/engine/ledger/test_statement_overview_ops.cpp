// The statement overview's operations: its rows (also for a card that is
// gone), the auto-update option, and the amount a double-click offers.

#include "TestSupport.h"
#include "ledger/StatementOverviewOps.h"
#include "store/Database.h"

#include <gtest/gtest.h>

using namespace ledger;

TEST(StatementOverviewOps, RowsInTableOrderWithTheirCardsAndWithoutAMissingOne)
{
    Ledger ledger;
    const std::int64_t first = ledger.addCard(QStringLiteral("6222"), QStringLiteral("5"), yuan("1234567.89"));
    // A statement row for card id 88, which no card has. Its balance of 5 goes straight into the
    // column without yuan(), which is why it reads back as 0.0005.
    ledger.db().execute(R"(INSERT INTO cardzhang ("卡号id", "当前可用余额", "备注") VALUES ('88', 5, '无'))");
    ledger.db().execute(R"(UPDATE cardzhang SET "已消费金额" = ?1, "待还款金额" = ?2, "已还款金额" = ?3,)"
                        R"( "已消费总额" = ?4, "已还款总额" = ?5, "备注" = ?6 WHERE "卡号id" = ?7)",
                        yuan("0.5"), yuan("100"), yuan("30"), yuan("130.5"), yuan("30"),
                        QStringLiteral("2024/3/20更新"), QString::number(first));
    ledger.db().execute(
        R"(UPDATE card SET "是否关联自动还款" = '是', "自动还款卡号" = '955', "帐单卡" = '6222,7000,')");

    const auto rows = statementRows(ledger.db());
    // The row for the missing card is still returned, with every card column empty and its
    // statement columns as stored.
    ASSERT_EQ(rows.size(), 2u);
    const QStringList expected = {
        "1",     "卡6222", "6222", "",  "张三", "1234567.89", "1234567.89", "0.5", "100",        "30",
        "130.5", "30",     "",     "5", "25",   "是",         "955",        "",    "6222,7000,", "2024/3/20更新"};
    // Compares one column at a time and streams the index, so a failure names the column.
    for (int c = 0; c < zhangcol::Count; ++c)
        EXPECT_EQ(rows[0][c], expected[c]) << c;
    const QStringList orphan = {"2", "",  "", "", "", "", "0.0005", "0", "0", "0",
                                "0", "0", "", "", "", "", "",       "",  "",  "无"};
    for (int c = 0; c < zhangcol::Count; ++c)
        EXPECT_EQ(rows[1][c], orphan[c]) << c;
}

TEST(StatementOverviewOps, TheOptionIsStoredAndRemembered)
{
    Ledger ledger;
    // storeAutoUpdate sets both the running context and the settings row, whichever way the option
    // is switched.
    for (const bool on : {true, false, true}) {
        storeAutoUpdate(ledger.ctx(), on);
        EXPECT_EQ(ledger.ctx().autoUpdate, on);
        EXPECT_EQ(readPwdRow(ledger.db()).autoUpdate, on);
    }
    // A file without the settings row keeps the choice for the run.
    ledger.db().execute("DELETE FROM pwd");
    // With the settings row deleted, storing still updates the context and does not fail.
    storeAutoUpdate(ledger.ctx(), false);
    EXPECT_FALSE(ledger.ctx().autoUpdate);
}

TEST(StatementOverviewOps, RepayableAmountIsExact)
{
    struct Case {
        const char* unbilled;
        const char* billed;
        std::optional<Money> due;
    };
    // The amount offered is unbilled plus billed, exactly: 1234567.89 + 0.01 = 1234567.9. A total
    // of zero, a negative amount or empty texts offer nothing.
    const Case cases[] = {
        {"0", "0", std::nullopt},   {"50", "0", yuan("50")},
        {"0", "120", yuan("120")},  {"1234567.89", "0.01", yuan("1234567.9")},
        {"-10", "0", std::nullopt}, {"", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(repayableAmount(QString::fromUtf8(c.unbilled), QString::fromUtf8(c.billed)), c.due) << c.unbilled;
}
