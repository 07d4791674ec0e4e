// What the reminder lists: the cards with an amount due, their due dates, and
// whether there is anything to remind of at all.

#include "ReminderFixture.h"
#include "reminder/DueCards.h"

#include <functional>
#include <gtest/gtest.h>

using reminder::dueCards;
using reminder::dueDateText;

TEST(DueDate, ThisMonthUntilTheDayHasPassedThenNextMonth)
{
    struct Case {
        QDate today;
        const char* dueDay;
        const char* text;
    };
    const Case cases[] = {
        {QDate(2024, 6, 10), "9", "2024-07-9"},    // passed: next month
        {QDate(2024, 6, 10), "10", "2024-06-10"},  // the day itself: this month
        {QDate(2024, 6, 10), "25", "2024-06-25"},  // ahead
        {QDate(2024, 6, 10), "5", "2024-07-5"},    // no zero is added
        {QDate(2024, 6, 10), "05", "2024-07-05"},  // the stored text as it is
        {QDate(2024, 12, 20), "3", "2025-01-3"},   // December into January
        {QDate(2024, 12, 3), "3", "2024-12-3"},
        {QDate(2024, 1, 31), "30", "2024-02-30"},  // a day February lacks stays as stored
        {QDate(2024, 4, 10), "31", "2024-04-31"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dueDateText(c.today, QString::fromUtf8(c.dueDay)).toStdString(), c.text)
            << c.today.toString(Qt::ISODate).toStdString() << " day " << c.dueDay;
}

TEST(DueCards, ListsOnlyCardsWithAnAmountDueInStatementOrder)
{
    Ledger ledger;
    addDueCard(ledger, QStringLiteral("6225880011112222"), QStringLiteral("25"), yuan("0"));
    const std::int64_t b = addDueCard(ledger, QStringLiteral("6225880033334444"), QStringLiteral("9"), yuan("1520.5"));
    addDueCard(ledger, QStringLiteral("6225880055556666"), QStringLiteral("25"), yuan("-30"));
    addDueCard(ledger, QStringLiteral("6225880077778888"), QStringLiteral("10"), yuan("0.01"));
    addDueCard(ledger, QStringLiteral("6225880099990000"), QStringLiteral("25"), yuan("0"));

    const auto rows = dueCards(ledger.db(), QDate(2024, 6, 10));
    ASSERT_EQ(rows.size(), 2u);
    const reminder::DueCard expected = {QStringLiteral("招商银行"),
                                        QStringLiteral("卡6225880033334444"),
                                        QStringLiteral("张三"),
                                        QStringLiteral("6225880033334444"),
                                        QStringLiteral("5"),
                                        QStringLiteral("2024-07-9"),
                                        QStringLiteral("1520.5"),
                                        QStringLiteral("否"),
                                        QStringLiteral("2024/6/10更新")};
    EXPECT_EQ(rows[0], expected);
    EXPECT_EQ(rows[1][3], QStringLiteral("6225880077778888"));
    EXPECT_EQ(rows[1][5], QStringLiteral("2024-06-10"));
    EXPECT_EQ(rows[1][6], QStringLiteral("0.01"));
    EXPECT_TRUE(reminder::anyAmountDue(ledger.db()));

    // A card whose number reads as the id of another card is still found by id.
    ledger.db().execute(R"(UPDATE card SET "卡号" = ?1 WHERE "编号" = 1)", QString::number(b));
    EXPECT_EQ(dueCards(ledger.db(), QDate(2024, 6, 10))[0][3], QStringLiteral("6225880033334444"));
}

TEST(DueCards, AStatementRowWhoseCardIsGoneIsLeftOut)
{
    Ledger ledger;
    const std::int64_t gone = addDueCard(ledger, QStringLiteral("1111"), QStringLiteral("25"), yuan("80"));
    ledger.db().execute(R"(DELETE FROM card WHERE "编号" = ?1)", gone);
    EXPECT_TRUE(dueCards(ledger.db(), QDate(2024, 6, 10)).empty());
    // Nothing left to show: no window either.
    EXPECT_FALSE(reminder::anyAmountDue(ledger.db()));

    addDueCard(ledger, QStringLiteral("2222"), QStringLiteral("25"), yuan("80"));
    const auto rows = dueCards(ledger.db(), QDate(2024, 6, 10));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][3], QStringLiteral("2222"));
}

TEST(ReminderNeeded, RecomputesFirstAndAnswersWhetherAnythingIsDue)
{
    Ledger ledger;
    // No cards: the recomputation gives false, and there is nothing to show.
    EXPECT_FALSE(reminder::reminderNeeded(ledger.ctx()));

    // Billing day 5, today 10 June: spending of 1 June is billed and due,
    // spending of 8 June is not yet.
    ledger.clock().setToday(QDate(2024, 6, 10));
    const std::int64_t card = ledger.addCard(QStringLiteral("3333"), QStringLiteral("5"));
    const std::int64_t later = ledger.addSpending(card, QStringLiteral("2024-06-08 12:00:00"), yuan("40"));
    EXPECT_FALSE(reminder::reminderNeeded(ledger.ctx()));
    const std::int64_t billed = ledger.addSpending(card, QStringLiteral("2024-06-01 12:00:00"), yuan("100"));
    EXPECT_TRUE(reminder::reminderNeeded(ledger.ctx()));
    const auto rows = dueCards(ledger.db(), ledger.clock().today());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][6], QStringLiteral("100"));
    EXPECT_EQ(rows[0][8], QStringLiteral("2024/6/10更新"));

    // Repaid: nothing due any more, although the statement said so before.
    ledger.db().execute(R"(UPDATE cardliushui SET "是否还款" = 1 WHERE "编号" IN (?1, ?2))", billed, later);
    EXPECT_FALSE(reminder::reminderNeeded(ledger.ctx()));

    // Old unpaid spending: the warning comes once, and the reminder still shows.
    ledger.addSpending(card, QStringLiteral("2024-04-01 12:00:00"), yuan("9"));
    ledger.addSpending(card, QStringLiteral("2024-03-01 12:00:00"), yuan("9"));
    ledger.prompter().expect(QStringLiteral("您有超过50天未还款的消费记录！请注意核对 ...\n\n"
                                            "卡3333（尾号3333）：18 元，最早一笔消费于 2024-03-01"));
    EXPECT_TRUE(reminder::reminderNeeded(ledger.ctx()));
}

// At logon nothing due ends the reminder without a word; asked for by hand
// it says so, whatever the reason nothing is listed. Something due shows the
// reminder either way, without the line.
TEST(ReminderNeeded, OnDemandWithNothingDueSaysSo)
{
    const QString nothingDue = QStringLiteral("近期没有需要还款的信用卡。");
    struct Case {
        const char* name;
        std::function<void(Ledger&)> fill;
        bool needed;
    };
    const Case cases[] = {
        {"no cards", [](Ledger&) {}, false},
        {"only unbilled spending",
         [](Ledger& l) {
             l.addSpending(l.addCard(QStringLiteral("3333"), QStringLiteral("5")), QStringLiteral("2024-06-08"),
                           yuan("40"));
         },
         false},
        {"billed spending",
         [](Ledger& l) {
             l.addSpending(l.addCard(QStringLiteral("3333"), QStringLiteral("5")), QStringLiteral("2024-06-01"),
                           yuan("40"));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const reminder::Run run : {reminder::Run::AtLogon, reminder::Run::OnDemand}) {
            Ledger ledger;
            ledger.clock().setToday(QDate(2024, 6, 10));
            c.fill(ledger);
            if (!c.needed && run == reminder::Run::OnDemand)
                ledger.prompter().expect(nothingDue);
            EXPECT_EQ(reminder::reminderNeeded(ledger.ctx(), run), c.needed);
            ledger.prompter().verifyAllShown();
            for (const auto& prompt : ledger.prompter().prompts())
                EXPECT_EQ(prompt.title, QStringLiteral("还款提醒"));
        }
    }

    // Started by the ledger, the program finds the variable the ledger sets.
    EXPECT_EQ(reminder::runFromEnvironment(), reminder::Run::AtLogon);
    qputenv(reminder::kOnDemandVariable, "1");
    EXPECT_EQ(reminder::runFromEnvironment(), reminder::Run::OnDemand);
    qunsetenv(reminder::kOnDemandVariable);
}

TEST(ReminderNeeded, ACardWithoutItsStatementRowEndsTheReminderQuietly)
{
    Ledger ledger;
    ledger.clock().setToday(QDate(2024, 6, 10));
    const std::int64_t card = ledger.addCard(QStringLiteral("3333"), QStringLiteral("5"));
    ledger.addSpending(card, QStringLiteral("2024-06-01 12:00:00"), yuan("100"));
    ledger.db().execute(R"(INSERT INTO card ("卡号", "帐单日") VALUES ('4444', '5'))");
    EXPECT_FALSE(reminder::reminderNeeded(ledger.ctx()));
}
