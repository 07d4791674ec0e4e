// The words of the reminder's desktop notification, for a few sets of cards due.

#include "ReminderFixture.h"
#include "reminder/DueNotice.h"

#include <gtest/gtest.h>

using reminder::DueAmount;
using reminder::dueNotice;

// Each case checks a rule of the body. Lines run by due date, soonest first. A card with a blank
// or whitespace name is named by its bank, or by 信用卡 when that too is empty. The suffix is the
// number's last four digits with spaces ignored, or fewer when the number is shorter, and it is
// left out when there is no number.
TEST(DueNotice, NamesEachCardByNameAndLastFourWithItsAmountDayAndTheTotal)
{
    const DueAmount gold{QStringLiteral("招行金卡"), QStringLiteral("招商银行"), QStringLiteral("6225880011111234"),
                         yuan("1234.5"), QDate(2024, 12, 20)};
    const DueAmount unnamed{QString(), QStringLiteral("工商银行"), QStringLiteral("4392 2600 3333 5678"), yuan("0.01"),
                            QDate(2025, 1, 3)};
    const DueAmount noNumber{QStringLiteral("家用卡"), QString(), QString(), yuan("86.3"), QDate(2024, 12, 9)};
    const DueAmount nothingKnown{QStringLiteral("  "), QString(), QStringLiteral("12"), yuan("10"),
                                 QDate(2024, 12, 20)};
    struct Case {
        const char* what;
        std::vector<DueAmount> cards;
        const char* body;
    };
    // Worked totals: 86.3 + 1234.5 + 0.01 = 1320.81, and 10 + 1234.5 = 1244.5. The seven-card
    // total is 5 × 1234.5 + 2 × 0.01 = 6172.52, including the two unlisted cards.
    const Case cases[] = {
        {"one card: no total", {gold}, "招行金卡（尾号1234）：1234.5 元，12月20日到期"},
        {"soonest first; a card without a name by its bank; the total exact",
         {gold, unnamed, noNumber},
         "家用卡：86.3 元，12月9日到期\n"
         "招行金卡（尾号1234）：1234.5 元，12月20日到期\n"
         "工商银行（尾号5678）：0.01 元，1月3日到期\n"
         "合计：1320.81 元"},
        {"the same day keeps the statement order",
         {nothingKnown, gold},
         "信用卡（尾号12）：10 元，12月20日到期\n"
         "招行金卡（尾号1234）：1234.5 元，12月20日到期\n"
         "合计：1244.5 元"},
        {"beyond five cards a count, the total of all seven",
         {gold, gold, gold, gold, gold, unnamed, unnamed},
         "招行金卡（尾号1234）：1234.5 元，12月20日到期\n"
         "招行金卡（尾号1234）：1234.5 元，12月20日到期\n"
         "招行金卡（尾号1234）：1234.5 元，12月20日到期\n"
         "招行金卡（尾号1234）：1234.5 元，12月20日到期\n"
         "招行金卡（尾号1234）：1234.5 元，12月20日到期\n"
         "另有 2 张卡待还款\n"
         "合计：6172.52 元"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const reminder::Notice notice = dueNotice(c.cards);
        EXPECT_EQ(notice.title, QStringLiteral("信用卡还款提醒"));
        // Compared as std::string so that gtest prints both texts when they differ.
        EXPECT_EQ(notice.body.toStdString(), c.body);
    }
}

TEST(DueNotice, ReadsTheCardsTheReminderListsWithTheirDays)
{
    Ledger ledger;
    addDueCard(ledger, QStringLiteral("6225880011112222"), QStringLiteral("9"), yuan("1520.5"),
               QStringLiteral("招行金卡"));
    // Nothing is owed on this card, so dueAmounts leaves it out and only two cards come back.
    addDueCard(ledger, QStringLiteral("6225880033334444"), QStringLiteral("25"), yuan("0"));
    addDueCard(ledger, QStringLiteral("6225880055556666"), QStringLiteral("31"), yuan("99.99"),
               QStringLiteral("白金卡"));
    // On 10 April: day 9 has passed (May), day 31 is a day April lacks (its last).
    const auto cards = reminder::dueAmounts(ledger.db(), QDate(2024, 4, 10));
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0], (DueAmount{QStringLiteral("招行金卡"), QStringLiteral("招商银行"),
                                   QStringLiteral("6225880011112222"), yuan("1520.5"), QDate(2024, 5, 9)}));
    // Day 31 in April becomes the 30th. That day has not yet passed on the 10th, so the card stays
    // in April.
    EXPECT_EQ(cards[1].dueDate, QDate(2024, 4, 30));
    // dueAmounts gave the May card first, and the notice reorders by date. Total: 99.99 + 1520.5 =
    // 1620.49.
    EXPECT_EQ(dueNotice(cards).body.toStdString(), "白金卡（尾号6666）：99.99 元，4月30日到期\n"
                                                   "招行金卡（尾号2222）：1520.5 元，5月9日到期\n"
                                                   "合计：1620.49 元");
}
