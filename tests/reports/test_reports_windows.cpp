// The recommendation and the spending charts: their sums, their windows as
// the menus open them, hovering and saving the chart.

#include "CardAdviceWindow.h"
#include "ReportsFixture.h"
#include "StatsWindow.h"
#include "reports/SpendingStats.h"
#include "values/Dates.h"

#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStackedBarSeries>

using namespace reports;

namespace {

// Today 20 March 2024: the twelve months are April 2023 to March 2024.
TEST_F(ReportsTest, MonthlySpendingSumsEachCardsMonthsInOneQuery)
{
    const auto a = ledger.addCard(QStringLiteral("6222000011112222"), QStringLiteral("5"));
    const auto b = ledger.addCard(QStringLiteral("4392"), QStringLiteral("5"));
    ledger.addCard(QStringLiteral("5555"), QStringLiteral("5"));                 // nothing spent: not in the chart
    ledger.addSpending(a, QStringLiteral("2023-03-31 23:59:59"), yuan("1000"));  // before the first month
    ledger.addSpending(a, QStringLiteral("2023-04-01 00:00:00"), yuan("10.25"));
    ledger.addSpending(a, QStringLiteral("2024-03-20 23:59:59"), yuan("100"));
    ledger.addSpending(a, QStringLiteral("2024-03-01 08:00:00"), yuan("50.5"), true);  // repaid still counts
    ledger.addSpending(a, QStringLiteral("2024-04-01 00:00:00"), yuan("1000"));        // after the last
    ledger.addSpending(b, QStringLiteral("2023-12-31 12:00:00"), yuan("-20"));         // a refund
    ledger.addSpending(b, QStringLiteral("2024-01-01 00:00:00"), yuan("0.0001"));
    ledger.addSpending(99, QStringLiteral("2023-06-15 00:00:00"), yuan("7"));  // its card is gone

    // With today at 20 March 2024 the window holds twelve first-of-month dates, April 2023 to
    // March 2024. Spending on 31 March 2023 and 1 April 2024 falls outside it, and the total at
    // the end of the test leaves both 1000-yuan rows out.
    const MonthlySpending s = monthlySpending(ledger.db(), QDate(2024, 3, 20));
    ASSERT_EQ(s.months.size(), 12u);
    EXPECT_EQ(s.months.front(), QDate(2023, 4, 1));
    EXPECT_EQ(s.months.back(), QDate(2024, 3, 1));
    // Three chart entries in the order checked: card a, card b, then the missing card 99 with its
    // own label. The third added card spent nothing and gets no entry.
    ASSERT_EQ(s.cards.size(), 3u);
    EXPECT_EQ(s.cards[0].id, a);
    EXPECT_EQ(s.cards[0].label, QStringLiteral("卡6222000011112222 2222"));
    EXPECT_EQ(s.cards[1].id, b);
    EXPECT_EQ(s.cards[2].label, QStringLiteral("已删除的卡 99"));
    // The card index picks the entry and the month index picks the position; index 0 is April 2023
    // and index 11 is March 2024.
    const auto month = [&](std::size_t card, int index) { return s.cards[card].perMonth[std::size_t(index)]; };
    EXPECT_EQ(month(0, 0), yuan("10.25"));
    // March 2024 adds the 100 on the 20th to the repaid 50.5 on the 1st: 100 + 50.5 = 150.5.
    EXPECT_EQ(month(0, 11), yuan("150.5"));
    // Index 8 is December 2023 (April counts as 0). The negative refund is kept as it is, not
    // dropped or made positive.
    EXPECT_EQ(month(1, 8), yuan("-20"));
    EXPECT_EQ(month(1, 9), yuan("0.0001"));
    // Index 2 is June 2023, and card index 2 is the missing card 99, so spending whose card row is
    // gone still appears.
    EXPECT_EQ(month(2, 2), yuan("7"));
    Money total;
    for (const auto& card : s.cards)
        for (const Money m : card.perMonth)
            total += m;
    // 10.25 + 150.5 − 20 + 0.0001 + 7 = 147.7501. The four-place fraction is kept exactly.
    EXPECT_EQ(total, yuan("147.7501"));

    // The stored balance columns of card a are written directly, and the checks below expect these
    // exact values back from cardBalances.
    ledger.db().execute(
        R"(UPDATE cardzhang SET "待还款金额" = ?1, "已消费金额" = ?2, "当前可用余额" = ?3 WHERE "卡号id" = ?4)",
        yuan("300"), yuan("45.5"), yuan("9654.5"), QString::number(a));
    const std::vector<CardBalance> balances = cardBalances(ledger.db());
    // One balance per added card. There are three cards, including the one with no spending.
    ASSERT_EQ(balances.size(), 3u);
    EXPECT_EQ(balances[0].billed, yuan("300"));
    EXPECT_EQ(balances[0].unbilled, yuan("45.5"));
    EXPECT_EQ(balances[0].available, yuan("9654.5"));
}

TEST_F(ReportsTest, RecommendationWindowRanksTheCardsFromTheMenu)
{
    // A fixed today makes the billing and due dates in the grid predictable.
    ledger.clock().setToday(QDate(2024, 3, 20));
    const auto shortTerm = ledger.addCard(QStringLiteral("1111"), QStringLiteral("25"));
    // A whole card number shows as its last four digits.
    ledger.addCard(QStringLiteral("6225880011112222"), QStringLiteral("20"));
    const auto empty = ledger.addCard(QStringLiteral("3333"), QStringLiteral("20"));
    // Every card gets due day 15 and the same bank, so the rows differ only in billing day and
    // credit.
    ledger.db().execute(R"(UPDATE card SET "最后还款日" = '15', "发卡行" = '招商银行')");
    // Card 3333 is left with no available credit.
    ledger.db().execute(R"(UPDATE cardzhang SET "当前可用余额" = 0 WHERE "卡号id" = ?1)", QString::number(empty));
    (void)shortTerm;

    trigger("mnuView刷卡推荐");
    auto* list = qobject_cast<CardAdviceWindow*>(window->findWindow(QStringLiteral("frmtuijian")));
    ASSERT_TRUE(list);
    EXPECT_EQ(window->activeChild(), list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("刷卡推荐"));
    FlexGrid& grid = *list->grid();
    // Rows 1 to 3 hold the three cards, and row 0 is not among the checked rows. In the best row,
    // billing day 20 on 20 March gives the bill 2024/4/20 and the due date 2024/5/15: 31 + 25 = 56
    // days.
    ASSERT_EQ(grid.rows(), 4);
    const QStringList best = {QStringLiteral("1"),    QStringLiteral("招商银行"),  QStringLiteral("卡6225880011112222"),
                              QStringLiteral("2222"), QStringLiteral("2024/4/20"), QStringLiteral("2024/5/15"),
                              QStringLiteral("56"),   QStringLiteral("10000"),     QString()};
    for (int c = 0; c < grid.cols(); ++c)
        EXPECT_EQ(grid.textMatrix(1, c), best[c]) << c;
    EXPECT_EQ(grid.textMatrix(2, 3), QStringLiteral("1111"));
    // Card 1111 bills on the 25th, so its due date is 2024/4/15, 26 days after 20 March. That
    // ranks it below the 56-day card.
    EXPECT_EQ(grid.textMatrix(2, 6), QStringLiteral("26"));
    // The card without credit comes last, unranked, marked and grey.
    EXPECT_EQ(grid.textMatrix(3, 0), QString());
    EXPECT_EQ(grid.textMatrix(3, 3), QStringLiteral("3333"));
    EXPECT_EQ(grid.textMatrix(3, 8), QStringLiteral("无可用额度"));
    // The no-credit row is told apart by a background colour that differs from the ranked row's.
    EXPECT_NE(grid.cellBackColor(3, 3), grid.cellBackColor(1, 3));
    screenshot(list, QStringLiteral("frmtuijian"));

    // The export works on this list too: it is a list window like the others.
    answerPath = ledger.folder() + QStringLiteral("/推荐.csv");
    ledger.prompter().expect({});
    trigger("mnuFile导出当前列表");
    EXPECT_TRUE(QFile::exists(answerPath));
}

TEST_F(ReportsTest, StatsWindowShowsAmountsOnHoverAndSavesAPng)
{
    ledger.clock().setToday(QDate(2024, 3, 20));
    const auto a = ledger.addCard(QStringLiteral("6222000011112222"), QStringLiteral("5"));
    const auto b = ledger.addCard(QStringLiteral("4392000033334444"), QStringLiteral("5"));
    // Each card gets one spending per month for twelve months: card a on the 10th and card b on
    // the 13th. A unit is 0.0001 yuan, so 1,000,000 units is 100 yuan. Card a grows by 12.3456
    // yuan a month, and card b cycles through 60, 85, 110 and 135 yuan.
    for (int m = 0; m < 12; ++m) {
        const QDate day = QDate(2023, 4, 10).addMonths(m);
        // At m = 11: 1,000,000 + 11 × 123,456 = 2,358,016 units, which is the 235.8016 yuan
        // expected on hover.
        ledger.addSpending(a, dates::toDbText(day), Money::fromUnits(1'000'000 + m * 123'456));
        ledger.addSpending(b, dates::toDbText(day.addDays(3)), Money::fromUnits(600'000 + (m % 4) * 250'000));
    }

    trigger("mnuView消费统计");
    auto* stats = qobject_cast<StatsWindow*>(window->findWindow(QStringLiteral("frmtongji")));
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->windowTitle(), QStringLiteral("消费统计"));
    const auto series = stats->spendingView()->chart()->series();
    ASSERT_EQ(series.size(), 1);
    auto* stacked = qobject_cast<QStackedBarSeries*>(series.front());
    ASSERT_TRUE(stacked);
    // The stacked series has one bar set per card, and each set has one bar per month.
    ASSERT_EQ(stacked->count(), 2);  // one piece per card
    EXPECT_EQ(stacked->barSets()[0]->count(), 12);

    // March 2024, the last month: 100 + 11 * 12.3456 yuan on the first card.
    emit stacked->barSets()[0]->hovered(true, 11);
    EXPECT_EQ(stats->hoverLine()->text(), QStringLiteral("卡6222000011112222 2222，2024年3月：235.8016元"));
    auto* right = stats->balanceView()->chart()->series().front();
    // The third bar set of the balance chart, hovered at category 1 (card b), reports that card's
    // available credit of 10000.
    emit qobject_cast<QAbstractBarSeries*>(right)->barSets()[2]->hovered(true, 1);
    EXPECT_EQ(stats->hoverLine()->text(), QStringLiteral("卡4392000033334444 4444，可用额度：10000元"));
    screenshot(stats, QStringLiteral("frmtongji"));

    // The answered path has no extension; the confirmation message and the file checked below both
    // add ".png".
    answerPath = ledger.folder() + QStringLiteral("/统计");
    ledger.prompter().expect(QStringLiteral("图片已保存到“") + ledger.folder() + QStringLiteral("/统计.png”。"));
    stats->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    // settle lets the queued events run before the file is looked for.
    settle();
    QFile png(answerPath + QStringLiteral(".png"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    // The first bytes must be the standard PNG signature, 0x89 followed by "PNG".
    EXPECT_TRUE(png.read(8).startsWith("\x89PNG"));
    // The saved chart must not be readable by the group or by others.
    EXPECT_FALSE(png.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QImage saved(png.fileName());
    // The written image keeps the full size of the picture the window holds.
    EXPECT_EQ(saved.size(), stats->picture().size());
}

}  // namespace
