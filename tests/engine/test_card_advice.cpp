#include "TestSupport.h"
#include "cards/CardAdvice.h"
#include "ledger/Statements.h"
#include "values/Dates.h"

#include <gtest/gtest.h>

namespace {

// For each case the purchase is made at 09:30 on `today`. Besides the dates,
// the statement recomputation must agree: the purchase is not yet billed the
// day before the billing date and is billed on it.
TEST(CardAdvice, BillingAndDueDatesOfAPurchaseToday)
{
    struct Case {
        const char* name;
        QDate today;
        int billingDay, dueDay;
        QDate billing, due;
        int days;
    };
    const Case cases[] = {
        {"billing day before today, due day after it", {2024, 3, 20}, 5, 25, {2024, 4, 5}, {2024, 4, 25}, 36},
        {"billing day today: next cycle", {2024, 3, 20}, 20, 10, {2024, 4, 20}, {2024, 5, 10}, 51},
        {"billing day after today, due day before it", {2024, 3, 20}, 25, 15, {2024, 3, 25}, {2024, 4, 15}, 26},
        {"due day equal to billing day: next month", {2024, 3, 20}, 10, 10, {2024, 4, 10}, {2024, 5, 10}, 51},
        {"31 in April is the 30th", {2023, 4, 10}, 31, 20, {2023, 4, 30}, {2023, 5, 20}, 40},
        {"on the 30th of April with billing day 31", {2023, 4, 30}, 31, 31, {2023, 5, 31}, {2023, 6, 30}, 61},
        {"30 in February, due day 29 falls on the bill", {2023, 2, 10}, 30, 29, {2023, 2, 28}, {2023, 3, 29}, 47},
        {"29 and 30 both the 28th in February", {2023, 2, 10}, 29, 30, {2023, 2, 28}, {2023, 3, 30}, 48},
        {"leap year: 29 February is a billing day", {2024, 2, 28}, 29, 20, {2024, 2, 29}, {2024, 3, 20}, 21},
        {"no leap year: 28 February is billing day 29", {2023, 2, 28}, 29, 20, {2023, 3, 29}, {2023, 4, 20}, 51},
        {"leap year: 31 January to 29 February", {2024, 1, 31}, 31, 20, {2024, 2, 29}, {2024, 3, 20}, 49},
        {"December billed in January", {2024, 12, 20}, 15, 5, {2025, 1, 15}, {2025, 2, 5}, 47},
        {"December bill due in January", {2024, 12, 10}, 25, 15, {2024, 12, 25}, {2025, 1, 15}, 36},
    };
    Ledger ledger;  // one file for all cases: opening one costs the key derivation
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const advice::Terms terms = advice::termsOf(c.today, c.billingDay, c.dueDay);
        EXPECT_EQ(terms.billing, c.billing);
        EXPECT_EQ(terms.due, c.due);
        EXPECT_EQ(terms.interestFreeDays, c.days);

        for (const char* table : {"DELETE FROM card", "DELETE FROM cardzhang", "DELETE FROM cardliushui"})
            ledger.db().execute(table);
        const auto card = ledger.addCard(QStringLiteral("6222"), QString::number(c.billingDay));
        ledger.addSpending(card, dates::toDbText(QDateTime(c.today, QTime(9, 30))), yuan("100"));
        ledger.clock().setToday(c.billing.addDays(-1));
        ASSERT_TRUE(recomputeStatements(ledger.ctx()));
        EXPECT_EQ(ledger.statement(card).due, Money());
        ledger.clock().setToday(c.billing);
        ASSERT_TRUE(recomputeStatements(ledger.ctx()));
        EXPECT_EQ(ledger.statement(card).due, yuan("100"));
    }
}

void setCard(Ledger& ledger, std::int64_t card, const QString& dueDay, const QString& available,
             const QString& group = QString())
{
    ledger.db().execute(R"(UPDATE card SET "最后还款日" = ?1, "是否独立帐单" = ?2, "帐单卡" = ?3 WHERE "编号" = ?4)",
                        dueDay, group.isEmpty() ? QStringLiteral("是") : QStringLiteral("否"), group, card);
    ledger.db().execute(R"(UPDATE cardzhang SET "当前可用余额" = ?1 WHERE "卡号id" = ?2)", yuan(available.toUtf8()),
                        QString::number(card));
}

// Today 20 March 2024. Longest interest-free time first, then most credit; a
// card without credit (none left, none in its group, or no statement row)
// comes last whatever its days.
TEST(CardAdvice, RanksCardsAndSharesAGroupsCredit)
{
    Ledger ledger;
    const auto shortTerm = ledger.addCard(QStringLiteral("1111"), QStringLiteral("25"));  // 26 days
    const auto longLow = ledger.addCard(QStringLiteral("2222"), QStringLiteral("20"));    // 51 days
    const auto longHigh = ledger.addCard(QStringLiteral("3333"), QStringLiteral("20"));   // 51 days
    const auto spent = ledger.addCard(QStringLiteral("4444"), QStringLiteral("20"));      // 56 days
    const auto groupA = ledger.addCard(QStringLiteral("5555"), QStringLiteral("19"));     // 50 days
    const auto groupB = ledger.addCard(QStringLiteral("6666"), QStringLiteral("19"));
    const auto noRow = ledger.addCard(QStringLiteral("7777"), QStringLiteral("20"));
    ledger.db().execute(R"(DELETE FROM cardzhang WHERE "卡号id" = ?1)", QString::number(noRow));

    setCard(ledger, shortTerm, QStringLiteral("15"), QStringLiteral("9000"));
    setCard(ledger, longLow, QStringLiteral("10"), QStringLiteral("500.5"));
    setCard(ledger, longHigh, QStringLiteral("10"), QStringLiteral("8000"));
    setCard(ledger, spent, QStringLiteral("15"), QStringLiteral("0"));
    ledger.db().execute(R"(UPDATE card SET "最后还款日" = '15' WHERE "编号" = ?1)", noRow);
    // One limit of 10,000 for two cards: 3,000 spent on one and 4,500 on the
    // other leave 2,500 to either.
    const QString group = QStringLiteral("5555,6666,");
    setCard(ledger, groupA, QStringLiteral("9"), QStringLiteral("7000"), group);
    setCard(ledger, groupB, QStringLiteral("9"), QStringLiteral("5500"), group);

    const auto ranked = advice::cardAdvice(ledger.db(), QDate(2024, 3, 20));
    struct Expected {
        std::int64_t id;
        int days;
        const char* available;
        bool shared, credit;
    };
    const Expected expected[] = {
        {longHigh, 51, "8000", false, true}, {longLow, 51, "500.5", false, true},  {groupA, 50, "2500", true, true},
        {groupB, 50, "2500", true, true},    {shortTerm, 26, "9000", false, true}, {spent, 56, "0", false, false},
        {noRow, 56, "0", false, false},
    };
    ASSERT_EQ(ranked.size(), std::size(expected));
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ranked[i].id, expected[i].id);
        EXPECT_EQ(ranked[i].terms.interestFreeDays, expected[i].days);
        EXPECT_EQ(ranked[i].available, yuan(expected[i].available));
        EXPECT_EQ(ranked[i].sharedLimit, expected[i].shared);
        EXPECT_EQ(ranked[i].hasCredit, expected[i].credit);
    }
    EXPECT_EQ(advice::bestCardLine(ranked),
              QStringLiteral("今日刷卡推荐：卡3333（尾号3333），免息51天，2024/5/10到期还款"));

    // A group whose members have used up the shared limit leaves nothing to
    // either card, however much one of them shows on its own.
    setCard(ledger, groupB, QStringLiteral("9"), QStringLiteral("0"), group);
    setCard(ledger, groupA, QStringLiteral("9"), QStringLiteral("7000"), group);
    for (const auto& card : advice::cardAdvice(ledger.db(), QDate(2024, 3, 20))) {
        if (card.id == groupA || card.id == groupB) {
            EXPECT_FALSE(card.hasCredit);
            EXPECT_EQ(card.available, Money());
        }
    }
    // Nothing to recommend when no card has credit.
    EXPECT_EQ(advice::bestCardLine({}), QString());
}

}  // namespace
