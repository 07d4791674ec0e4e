/*
 * Checks that recomputeStatements turns each card's spending rows into the five sums of its
 * statement row: unpaid spending after the cycle date, unpaid spending due by it, spending repaid
 * in the cycle before, and the totals spent and repaid. Each test builds a Ledger fixture with
 * cards and rows, sets its clock's day when needed, runs the recomputation, and reads the row back
 * through expectSums. Other tests cover rows at the cycle date, month ends, cards missing a
 * statement row or having two, and an empty card table. The rest cover the overdue warning shown
 * through the fixture's prompter, and the per-card repaid totals kept in liushui_repaid, which
 * must agree with a sum over every row however the rows change.
 */
#include "TestSupport.h"
#include "ledger/Statements.h"

#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The first line of the overdue warning; prompts are matched as starting with it and a line break,
// and the full text is built on it further down.
const QString kOverdue = QStringLiteral("您有超过50天未还款的消费记录！请注意核对 ...");

// The five sums of a statement row as decimal yuan strings, turned into Money by yuan(): spent
// after the cycle date, due by it, repaid in the cycle before, total spent, total repaid.
struct Sums {
    const char* spent;
    const char* due;
    const char* repaid;
    const char* totalSpent;
    const char* totalRepaid;
};

// Reads the card's statement row through the fixture and compares each sum on its own, so a
// failure names the field that differs.
void expectSums(Ledger& ledger, std::int64_t card, const Sums& s)
{
    const auto row = ledger.statement(card);
    EXPECT_EQ(row.spent, yuan(s.spent));
    EXPECT_EQ(row.due, yuan(s.due));
    EXPECT_EQ(row.repaid, yuan(s.repaid));
    EXPECT_EQ(row.totalSpent, yuan(s.totalSpent));
    EXPECT_EQ(row.totalRepaid, yuan(s.totalRepaid));
}

// Billing day 5: on 20 March the cycle date is 5 March and the repaid cycle
// starts after 5 February; on 3 March both move a month back.
TEST(recomputeStatements, SumsEachCycleOfTheWorkedExample)
{
    struct Case {
        QDate today;
        Sums sums;
    };
    const Case cases[] = {
        {{2024, 3, 20}, {"40", "100", "70", "240", "100"}},
        {{2024, 3, 3}, {"140", "0", "100", "240", "100"}},
    };
    // Both days share the same four rows. On 20 March: spent 40 (10 March), due 100 (1 March),
    // repaid 70 (10 February; the 30 of 1 February is older), totals 240 and 100. On 3 March the
    // cycle date is 5 February: both unpaid rows are spent (140), nothing is due, and both repaid
    // rows fall after 5 January (100). Spent counts unpaid rows only.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        Ledger ledger;
        const auto card = ledger.addCard(QStringLiteral("4392"), QStringLiteral("5"));
        ledger.addSpending(card, QStringLiteral("2024-03-01 00:00:00"), yuan("100"));
        ledger.addSpending(card, QStringLiteral("2024-03-10 00:00:00"), yuan("40"));
        ledger.addSpending(card, QStringLiteral("2024-02-10 00:00:00"), yuan("70"), true);
        ledger.addSpending(card, QStringLiteral("2024-02-01 00:00:00"), yuan("30"), true);
        ledger.clock().setToday(c.today);
        EXPECT_TRUE(recomputeStatements(ledger.ctx()));
        expectSums(ledger, card, c.sums);
        // The remark is the run's day as year/month/day without leading zeros, followed by 更新.
        EXPECT_EQ(ledger.statement(card).remark,
                  QStringLiteral("%1/%2/%3更新").arg(c.today.year()).arg(c.today.month()).arg(c.today.day()));
    }
}

TEST(recomputeStatements, PlacesTransactionsAroundTheCycleDate)
{
    struct Case {
        const char* name;
        QDate today;
        const char* billingDay;
        const char* when;
        bool repaid;
        Sums sums;
    };
    // A row at exactly midnight of the cycle date is due and any later second is spent. For the
    // repaid cycle, a row at midnight of the earlier cycle date is outside it and counts only in
    // the total repaid.
    const Case cases[] = {
        {"billing day, at midnight", {2024, 3, 5}, "5", "2024-03-05 00:00:00", false, {"0", "10", "0", "10", "0"}},
        {"billing day, after midnight", {2024, 3, 5}, "5", "2024-03-05 08:00:00", false, {"10", "0", "0", "10", "0"}},
        {"day before billing", {2024, 3, 5}, "5", "2024-03-04 23:59:59", false, {"0", "10", "0", "10", "0"}},
        {"day after billing", {2024, 3, 5}, "5", "2024-03-06 00:00:00", false, {"10", "0", "0", "10", "0"}},
        {"repaid on the earlier cycle date",
         {2024, 3, 20},
         "5",
         "2024-02-05 00:00:00",
         true,
         {"0", "0", "0", "10", "10"}},
        {"repaid just after it", {2024, 3, 20}, "5", "2024-02-05 00:00:01", true, {"0", "0", "10", "10", "10"}},
        // Billing day 31 on 5 May: 31 May is ahead, so the cycle date is 30 April.
        {"day 31, 30 April", {2024, 5, 5}, "31", "2024-04-30 00:00:00", false, {"0", "10", "0", "10", "0"}},
        {"day 31, 1 May", {2024, 5, 5}, "31", "2024-05-01 00:00:00", false, {"10", "0", "0", "10", "0"}},
        // ...and the repaid cycle starts after 31 March, not 30 March.
        {"day 31, repaid 31 March", {2024, 5, 5}, "31", "2024-03-31 00:00:00", true, {"0", "0", "0", "10", "10"}},
        // In February the billing day 30 is the month's last day.
        {"day 30 in February", {2023, 2, 28}, "30", "2023-02-28 00:00:00", false, {"0", "10", "0", "10", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ledger ledger;
        const auto card = ledger.addCard(QStringLiteral("4392"), QString::fromUtf8(c.billingDay));
        ledger.addSpending(card, QString::fromUtf8(c.when), yuan("10"), c.repaid);
        ledger.clock().setToday(c.today);
        EXPECT_TRUE(recomputeStatements(ledger.ctx()));
        expectSums(ledger, card, c.sums);
    }
}

TEST(recomputeStatements, KeepsEachCardsSumsInItsOwnRowAndIsRepeatable)
{
    Ledger ledger;
    // Two cards share a number: each is keyed by its own id.
    const auto a = ledger.addCard(QStringLiteral("4392"), QStringLiteral("5"));
    const auto b = ledger.addCard(QStringLiteral("4392"), QStringLiteral("5"));
    const auto empty = ledger.addCard(QStringLiteral("6000"), QStringLiteral("5"));
    ledger.addSpending(a, QStringLiteral("2024-03-01 00:00:00"), yuan("100.25"));
    ledger.addSpending(b, QStringLiteral("2024-03-01 00:00:00"), yuan("7"));
    ledger.addSpending(999, QStringLiteral("2024-03-01 00:00:00"), yuan("5"));  // no such card: ignored
    // A stale total in every statement row: the expected total spent of 100.25 shows the run
    // writes the total from the rows and does not keep or add to 12345.
    ledger.db().execute(R"(UPDATE cardzhang SET "已消费总额" = 12345)");
    // Two runs must give the same sums. The card with no rows still gets zero sums and the dated
    // remark; 20 March 2024 is the fixture clock's day when none is set.
    for (int run = 0; run < 2; ++run) {
        EXPECT_TRUE(recomputeStatements(ledger.ctx()));
        expectSums(ledger, a, {"0", "100.25", "0", "100.25", "0"});
        expectSums(ledger, b, {"0", "7", "0", "7", "0"});
        expectSums(ledger, empty, {"0", "0", "0", "0", "0"});
        EXPECT_EQ(ledger.statement(empty).remark.toStdString(), "2024/3/20更新");
    }
    // The available credit is not the recomputation's business.
    EXPECT_EQ(ledger.statement(a).available, Money::fromYuan(10000));
}

TEST(recomputeStatements, StopsAtACardWithoutStatementRowKeepingEarlierRows)
{
    Ledger ledger;
    const auto first = ledger.addCard(QStringLiteral("1111"), QStringLiteral("5"));
    const auto second = ledger.addCard(QStringLiteral("2222"), QStringLiteral("5"));
    const auto third = ledger.addCard(QStringLiteral("3333"), QStringLiteral("5"));
    for (auto card : {first, second, third})
        ledger.addSpending(card, QStringLiteral("2024-03-01 00:00:00"), yuan("10"));
    // The second card loses its statement row; the card id is matched as text.
    ledger.db().execute(R"(DELETE FROM cardzhang WHERE "卡号id" = ?1)", QString::number(second));
    // The run returns false. The first card's row is written, while the third keeps its due of
    // zero and its remark 无, so cards after the one without a row are not reached.
    EXPECT_FALSE(recomputeStatements(ledger.ctx()));
    EXPECT_EQ(ledger.statement(first).due, yuan("10"));
    EXPECT_EQ(ledger.statement(third).due, Money());
    EXPECT_EQ(ledger.statement(third).remark.toStdString(), "无");
}

TEST(recomputeStatements, FeesAndNegativeRowsCountLikeAnyOtherRow)
{
    // Billing day 5 on 20 March: due up to 5 March, repaid after 5 February.
    Ledger ledger;
    const std::int64_t card = ledger.addCard(QStringLiteral("1111"), QStringLiteral("5"));
    // Adds a row through the fixture, then marks that row a fee by its 编号.
    const auto fee = [&](const char* when, const char* amount, bool repaid) {
        const std::int64_t row = ledger.addSpending(card, QString::fromUtf8(when), yuan(amount), repaid);
        ledger.db().execute(R"(UPDATE cardliushui SET "是否费用" = 1 WHERE "编号" = ?1)", row);
    };
    fee("2024-03-01 00:00:00", "30", false);                                            // due
    ledger.addSpending(card, QStringLiteral("2024-03-02 00:00:00"), yuan("-20"));       // a refund: due
    fee("2024-03-10 00:00:00", "15", false);                                            // spent
    ledger.addSpending(card, QStringLiteral("2024-02-10 00:00:00"), yuan("-5"), true);  // repaid
    fee("2024-02-01 00:00:00", "8", true);                                              // older
    EXPECT_TRUE(recomputeStatements(ledger.ctx()));
    // Fees and refunds are summed as signed amounts: due 30 − 20 = 10, spent 15, repaid −5, total
    // spent 30 − 20 + 15 − 5 + 8 = 28, total repaid −5 + 8 = 3.
    expectSums(ledger, card, {"15", "10", "-5", "28", "3"});
}

TEST(recomputeStatements, OnlyTheFirstOfTwoStatementRowsIsWritten)
{
    Ledger ledger;
    const std::int64_t card = ledger.addCard(QStringLiteral("1111"), QStringLiteral("5"));
    // A second statement row for the same card, with a remark of its own to check afterwards.
    ledger.db().execute(R"(INSERT INTO cardzhang ("卡号id", "当前可用余额", "备注") VALUES (?1, ?2, ?3))",
                        QString::number(card), yuan("1"), QStringLiteral("第二行"));
    const std::int64_t second = ledger.db().lastInsertId();
    ledger.addSpending(card, QStringLiteral("2024-03-01 00:00:00"), yuan("100"));
    EXPECT_TRUE(recomputeStatements(ledger.ctx()));
    expectSums(ledger, card, {"0", "100", "0", "100", "0"});

    // The second row's due stays zero and its remark stays, so only the first row found for the
    // card is written.
    Statement st = ledger.db().prepare(R"(SELECT "待还款金额", "备注" FROM cardzhang WHERE "编号" = ?1)");
    st.bind(1, second);
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.money(0), Money());
    EXPECT_EQ(st.text(1), QStringLiteral("第二行"));
}

TEST(recomputeStatements, AnEmptyCardTableGivesFalse)
{
    Ledger ledger;
    // Even with the warning on, no cards means the run reports false.
    EXPECT_FALSE(recomputeStatements(ledger.ctx(), OverdueWarning::On));
}

// The reminder warns once a run about unpaid spending more than 50 whole days old.
TEST(recomputeStatements, ReminderWarnsOnceAboutOldUnpaidSpending)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, bool>> ages;  // days before today, repaid
        OverdueWarning warning;
        bool warned;
    };
    const Case cases[] = {
        {"exactly 50 days", {{50, false}}, OverdueWarning::On, false},
        {"51 days, three of them", {{51, false}, {60, false}, {400, false}}, OverdueWarning::On, true},
        {"old but repaid", {{90, true}}, OverdueWarning::On, false},
        {"the ledger never warns", {{90, false}}, OverdueWarning::Off, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ledger ledger;
        const auto card = ledger.addCard(QStringLiteral("4392"), QStringLiteral("5"));
        const auto other = ledger.addCard(QStringLiteral("5000"), QStringLiteral("9"));
        for (const auto& [age, repaid] : c.ages) {
            // Late in the day: only the date counts.
            const QDateTime when(ledger.clock().today().addDays(-age), QTime(23, 0));
            ledger.addSpending(card, when.toString(u"yyyy-MM-dd HH:mm:ss"), yuan("1"), repaid);
            ledger.addSpending(other, when.toString(u"yyyy-MM-dd HH:mm:ss"), yuan("1"), repaid);
        }
        // A prompt is announced to the fixture's prompter only in the cases that warn.
        if (c.warned)
            ledger.prompter().expect({});
        EXPECT_TRUE(recomputeStatements(ledger.ctx(), c.warning));
        if (c.warned) {
            EXPECT_TRUE(ledger.prompter().prompts().back().text.startsWith(kOverdue + u'\n'));
        }
        // The warning does not change the sums.
        const auto unpaid = std::count_if(c.ages.begin(), c.ages.end(), [](const auto& a) { return !a.second; });
        // Every row is at least 50 days before 20 March, so with billing day 5 each unpaid
        // one-yuan row is due, and due equals the count of unpaid rows.
        EXPECT_EQ(ledger.statement(card).due, Money::fromYuan(unpaid));
    }
    // A date kept without its time of day counts by its day alone.
    for (const auto& [age, warned] : {std::pair{50, false}, std::pair{51, true}}) {
        Ledger ledger;
        const auto card = ledger.addCard(QStringLiteral("4392"), QStringLiteral("5"));
        // ISO form without a time: for 51 days before 20 March 2024 this is 2024-01-29.
        ledger.addSpending(card, ledger.clock().today().addDays(-age).toString(Qt::ISODate), yuan("1"));
        if (warned)
            ledger.prompter().expect({});
        EXPECT_TRUE(recomputeStatements(ledger.ctx(), OverdueWarning::On));
    }
}

// Under its written line the warning names each card with old unpaid spending
// once: its name and the last four digits of its number, the sum of those
// rows only, and the day of the oldest. Cards with none are left out. The
// first run sums every row, the second reads the kept totals: both must say
// the same.
TEST(recomputeStatements, OverdueWarningNamesEachCardWithItsOldUnpaidSum)
{
    Ledger ledger;
    ledger.clock().setToday(QDate(2024, 6, 10));  // 50 days back: 2024-04-21
    const auto named = ledger.addCard(QStringLiteral("6225880011112222"), QStringLiteral("5"));
    const auto unnamed = ledger.addCard(QStringLiteral("4392"), QStringLiteral("9"));
    const auto recent = ledger.addCard(QStringLiteral("5000123412345678"), QStringLiteral("1"));
    for (const auto& [card, name] : {std::pair{named, "招行金卡"}, std::pair{unnamed, ""}, std::pair{recent, "近期卡"}})
        ledger.db().execute(R"(UPDATE card SET "卡名称" = ?1 WHERE "编号" = ?2)", QString::fromUtf8(name), card);
    struct Row {
        std::int64_t card;
        const char* when;
        const char* amount;
        bool repaid;
    };
    // The named card's old unpaid rows are 20 (20 April, 51 days) and 100.5 (1 March), giving
    // 120.5 with 2024-03-01 as the oldest; the 5 of 21 April and the repaid 999 are left out. The
    // unnamed card gives −2 + 7.25 = 5.25 under 信用卡 with its four-digit number. The recent card's
    // only unpaid row is 40 days old, so that card is not named.
    const Row rows[] = {
        {named, "2024-04-20 23:00:00", "20", false},
        {named, "2024-03-01 09:00:00", "100.5", false},
        {named, "2024-04-21 08:00:00", "5", false},  // exactly 50 days: not yet
        {named, "2023-01-02 10:00:00", "999", true},
        {unnamed, "2024-02-01 10:00:00", "-2", false},  // a refund counts like any row
        {unnamed, "2023-12-31", "7.25", false},
        {recent, "2024-05-01 10:00:00", "30", false},
        {recent, "2024-01-01 10:00:00", "50", true},
    };
    for (const Row& row : rows)
        ledger.addSpending(row.card, QString::fromUtf8(row.when), yuan(row.amount), row.repaid);

    const QString expected = kOverdue + QStringLiteral("\n\n招行金卡（尾号2222）：120.5 元，最早一笔消费于 2024-03-01")
                             + QStringLiteral("\n信用卡（尾号4392）：5.25 元，最早一笔消费于 2023-12-31");
    // The same text is expected from both runs: the first sums every row, the second uses the kept
    // totals.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ledger.prompter().expect(expected);
        EXPECT_TRUE(recomputeStatements(ledger.ctx(), OverdueWarning::On));
        ledger.prompter().verifyAllShown();
    }
}

// The file keeps each card's total of repaid spending, so that a run need not
// read a decade of rows. Whatever writes the rows, and however, the sums must
// be those of reading every row.
TEST(recomputeStatements, KeptRepaidTotalsFollowEveryChangeToTheRows)
{
    Ledger ledger;
    ledger.clock().setToday(QDate(2024, 3, 20));  // billing day 5: repaid cycle after 5 February
    const auto a = ledger.addCard(QStringLiteral("1111"), QStringLiteral("5"));
    const auto b = ledger.addCard(QStringLiteral("2222"), QStringLiteral("9"));
    const auto old = ledger.addSpending(a, QStringLiteral("2023-11-01 10:00:00"), yuan("30"), true);
    const auto recent = ledger.addSpending(a, QStringLiteral("2024-02-10 10:00:00"), yuan("70"), true);
    const auto unpaid = ledger.addSpending(a, QStringLiteral("2024-03-01 10:00:00"), yuan("100"));
    ledger.addSpending(b, QStringLiteral("2023-05-01 10:00:00"), yuan("8.5"), true);
    ledger.addSpending(b, QStringLiteral("2024-03-12 10:00:00"), yuan("12"));

    using AllSums = std::vector<std::array<Money, 5>>;
    // Collects both cards' five sums, so a difference on card b is caught as well.
    const auto sums = [&] {
        AllSums all;
        for (auto card : {a, b}) {
            const auto row = ledger.statement(card);
            all.push_back({row.spent, row.due, row.repaid, row.totalSpent, row.totalRepaid});
        }
        return all;
    };
    // Without the kept totals the run reads every row, and keeps them anew.
    const auto fromEveryRow = [&] {
        // Each call drops the kept table and lets the run create it again, so each change below
        // starts from totals just rebuilt from the rows.
        ledger.db().execScript("DROP TABLE liushui_repaid");
        EXPECT_TRUE(recomputeStatements(ledger.ctx()));
        return sums();
    };
    EXPECT_TRUE(recomputeStatements(ledger.ctx()));
    // Card a: the 100 of 1 March is due, the 70 of 10 February falls in the repaid cycle, and the
    // 30 of November counts only in the totals, 200 and 100.
    expectSums(ledger, a, {"0", "100", "70", "200", "100"});

    // The run does read the kept totals (else this test would prove nothing).
    ledger.db().execScript(R"(UPDATE liushui_repaid SET "已还款总额" = "已还款总额" + 1)");
    EXPECT_TRUE(recomputeStatements(ledger.ctx()));
    // One unit above the 100 of the rows shows that the sum came from the edited kept table;
    // fromEveryRow then rebuilds it.
    EXPECT_EQ(ledger.statement(a).totalRepaid, yuan("100") + Money::fromUnits(1));
    fromEveryRow();

    const QString ia = QString::number(a), ib = QString::number(b);
    struct Change {
        const char* what;
        std::function<void()> run;
    };
    Db& db = ledger.db();
    // Changes run in order and build on one another: "and gone again" removes the row the change
    // before it inserted.
    const Change changes[] = {
        {"a repaid row added", [&] { ledger.addSpending(a, QStringLiteral("2022-01-01 00:00:00"), yuan("5"), true); }},
        {"unpaid marked repaid",
         [&] { db.execute(R"(UPDATE cardliushui SET "是否还款" = 1 WHERE "编号" = ?1)", unpaid); }},
        {"repaid marked unpaid",
         [&] { db.execute(R"(UPDATE cardliushui SET "是否还款" = 0 WHERE "编号" = ?1)", old); }},
        {"an amount changed",
         [&] { db.execute(R"(UPDATE cardliushui SET "消费金额" = 1234 WHERE "编号" = ?1)", recent); }},
        {"a date moved back a cycle",
         [&] { db.execute(R"(UPDATE cardliushui SET "消费日期" = '2024-01-10 10:00:00' WHERE "编号" = ?1)", recent); }},
        {"a row moved to the other card",
         [&] { db.execute(R"(UPDATE cardliushui SET "卡号id" = ?1 WHERE "编号" = ?2)", ib, recent); }},
        {"every row of a card deleted", [&] { db.execute(R"(DELETE FROM cardliushui WHERE "卡号id" = ?1)", ia); }},
        {"a row of a form this program never writes",
         [&] {
             // An amount given as text, a date without a time and a repaid flag of 'x', unlike the
             // rows the fixture writes.
             db.execute(R"(INSERT INTO cardliushui ("卡号id", "消费日期", "消费金额", "是否还款")
                            VALUES (?1, '2024-01-01', '300000', 'x'))",
                        ib);
         }},
        {"and gone again", [&] { db.execute(R"(DELETE FROM cardliushui WHERE "是否还款" = 'x')"); }},
        {"a trigger dropped by hand, then a row added",
         [&] {
             // The trigger is dropped before the row is added; the kept sums must still match
             // those from every row.
             db.execScript("DROP TRIGGER liushui_repaid_insert");
             ledger.addSpending(b, QStringLiteral("2021-01-01 00:00:00"), yuan("40"), true);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.run();
        EXPECT_TRUE(recomputeStatements(ledger.ctx()));
        // Kept sums are read before fromEveryRow, which drops the kept table; in the other order
        // both sides would come from every row.
        const AllSums kept = sums();
        EXPECT_EQ(kept, fromEveryRow());
    }
}

}  // namespace
