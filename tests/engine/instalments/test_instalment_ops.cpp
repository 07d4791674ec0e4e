// Instalment plans without a window: the per-period arithmetic, the period
// dates, the oldest-first marking, the balancing row, the checks of a save in
// their order, the card field's look-up and the rows of the list.

#include "TestSupport.h"
#include "instalments/InstalmentOps.h"
#include "values/Dates.h"

#include <gtest/gtest.h>

using namespace instalments;

// Texts in failure messages as text, not as bytes.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Tests the instalment operations without any window. periodShares splits an amount and a fee into
// equal rounded shares, with the last period taking the rest; periodLabel and periodCount read the
// form's text, and periodDates steps month by month. repayOldestFirst marks unpaid spending from
// the oldest row on, and saveInstalment runs its checks in a fixed order and then, in one
// transaction, writes the plan, a repayment, each period's amount and fee spending rows and the
// markings. lookUpUnpaid serves the card field and planRows the list. A prompter expectation must
// be queued before the call that shows its message, since the order of messages is checked.
const QString kSaved = QStringLiteral("分期更新成功！");
const QString kCardNumber = QStringLiteral("6225880011112222");

// One spending row as read back by spending(): the date as stored text, the repaid and fee flags,
// and the remark.
struct SpendingRow {
    QString date;
    Money amount;
    bool repaid;
    bool fee;
    QString remark;
};

class InstalmentOpsTest : public ::testing::Test {
protected:
    Ledger ledger;

    // A card with unpaid spending of 100 (5 January) and 80 (20 January).
    std::int64_t cardWithSpending()
    {
        // Two unpaid rows totalling 180 on separate January days, so oldest-first marking has an
        // order to follow.
        const std::int64_t id = ledger.addCard(kCardNumber, QStringLiteral("5"));
        ledger.addSpending(id, QStringLiteral("2024-01-05 00:00:00"), yuan("100"));
        ledger.addSpending(id, QStringLiteral("2024-01-20 00:00:00"), yuan("80"));
        return id;
    }

    // Field order: date, amount, fee, card number, periods, remark. The date is fixed at 20 March
    // 2024 and the remark defaults to "无".
    InstalmentForm form(const char* amount, const char* fee, const char* periods, const char* remark = "无")
    {
        return {QDate(2024, 3, 20), QString::fromUtf8(amount),  QString::fromUtf8(fee),
                kCardNumber,        QString::fromUtf8(periods), QString::fromUtf8(remark)};
    }

    std::vector<SpendingRow> spending(std::int64_t cardId)
    {
        // Ordered by 编号, so rows come back in insertion order: the card's original spending first,
        // then the rows a save adds.
        Statement st = ledger.db().prepare(R"(SELECT "消费日期", "消费金额", "是否还款", "是否费用", "备注")"
                                           R"( FROM cardliushui WHERE "卡号id" = ?1 ORDER BY "编号")");
        st.bind(1, QString::number(cardId));
        std::vector<SpendingRow> rows;
        while (st.next())
            rows.push_back({st.text(0), st.money(1), st.flag(2), st.flag(3), st.text(4)});
        return rows;
    }

    int count(const char* table)
    {
        Statement st = ledger.db().prepare(std::string("SELECT count(*) FROM ") + table);
        st.next();
        return static_cast<int>(st.int64(0));
    }

    // "Nothing written" means no plan, no repayment and no spending marked repaid.
    // cardWithSpending's rows start unpaid, so any repaid flag betrays a write.
    void expectNothingWritten()
    {
        EXPECT_EQ(count("cardfenqi"), 0);
        EXPECT_EQ(count("cardhuan"), 0);
        Statement st = ledger.db().prepare(R"(SELECT count(*) FROM cardliushui WHERE "是否还款" = 1)");
        st.next();
        EXPECT_EQ(st.int64(0), 0);
    }
};

// ---------------------------------------------------------------- arithmetic

TEST(InstalmentArithmetic, PeriodSharesAreRoundedHalfToEvenAndTheLastTakesTheRest)
{
    struct Case {
        const char* amount;
        const char* fee;
        int periods;
        const char* amountShare;
        const char* feeShare;
        const char* lastAmount;
        const char* lastFee;
    };
    // Worked case 5000 over 12: 416.666… rounds to 416.67, and the last is 5000 − 11 × 416.67 =
    // 416.63. The fee 217.39 gives 18.12 per period and 217.39 − 199.32 = 18.07 last.
    const Case cases[] = {
        // 100 over 3: the fen the rounding leaves goes to the last period,
        // amount and fee alike, so that nothing is lost.
        {"100", "10", 3, "33.33", "3.33", "33.34", "3.34"},
        {"100", "0", 3, "33.33", "0", "33.34", "0"},
        {"0.05", "0", 2, "0.02", "0", "0.03", "0"},  // 0.025: the even digit
        {"0.15", "0", 2, "0.08", "0", "0.07", "0"},  // 0.075: the even digit
        {"0.01", "0", 3, "0", "0", "0.01", "0"},
        {"-100", "0", 3, "-33.33", "0", "-33.34", "0"},
        {"1000", "88.8", 12, "83.33", "7.4", "83.37", "7.4"},
        {"5000", "217.39", 12, "416.67", "18.12", "416.63", "18.07"},
        {"90", "0", 1, "90", "0", "90", "0"},
        // Rounded up, 27 periods of 0.02 would be more than the fee: cut instead.
        {"4.49", "0.43", 28, "0.16", "0.01", "0.17", "0.16"},
        {"-0.43", "0", 28, "-0.01", "0", "-0.16", "0"},
        // Large amounts stay exact, where single precision would be off by whole yuan.
        {"999999999999.99", "0", 3, "333333333333.33", "0", "333333333333.33", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " " + c.fee + " / " + std::to_string(c.periods));
        const Money amount = yuan(c.amount);
        const Money fee = yuan(c.fee);
        const PeriodShares shares = periodShares(amount, fee, c.periods);
        // toString drops trailing zeros, hence "7.4" and "0" rather than "7.40" and "0.00".
        EXPECT_EQ(shares.amount.toString().toStdString(), c.amountShare);
        EXPECT_EQ(shares.fee.toString().toStdString(), c.feeShare);
        EXPECT_EQ(shares.lastAmount.toString().toStdString(), c.lastAmount);
        EXPECT_EQ(shares.lastFee.toString().toStdString(), c.lastFee);
        // The invariant for every case: n − 1 shares plus the last share rebuild the total to the
        // fen.
        EXPECT_EQ(shares.amount * (c.periods - 1) + shares.lastAmount, amount);
        EXPECT_EQ(shares.fee * (c.periods - 1) + shares.lastFee, fee);
    }
}

TEST(InstalmentArithmetic, PeriodLabelAndPeriodCount)
{
    struct Case {
        const char* amount;
        const char* fee;
        const char* periods;
        const char* label;  // nullptr: the label stays as it is; "": it is emptied
    };
    // The label adds the amount and fee shares. For 100 and 10 over 24 periods, that is 4.17 +
    // 0.42 = 4.59 each, and 4.09 + 0.34 = 4.43 last. When the last equals the others, the "末期"
    // part is left out, as with 2 periods giving 55.
    const Case cases[] = {
        {"100", "10", "3", "每期应还金额：36.66元（末期36.68元）"},
        {"100", "10", "2", "每期应还金额：55元"},
        // Nothing to answer until amount, fee and count are typed.
        {"", "", "2", ""},  // a new plan
        {"100", "", "3", ""},
        {"", "10", "3", ""},
        {"100", " ", "3", ""},
        {"100", "10", "", ""},
        // A typed box that is wrong is said at once, the others blank or not.
        {"abc", "10", "3", "输入错误！"},
        {"abc", "", "3", "输入错误！"},
        {"", "x", "2", "输入错误！"},
        {"", "", "三", "输入错误！"},
        {"100", "10", "0", "输入错误！"},  // would divide by zero
        {"100", "10", "-2", "输入错误！"},
        {"100", "10", "2.5", "输入错误！"},  // no fraction of a period
        {"100", "10", "3.0", "每期应还金额：36.66元（末期36.68元）"},
        {"100", "10", "24", "每期应还金额：4.59元（末期4.43元）"},
        {"100", "10", "25", nullptr},  // above the listed counts
        {"abc", "", "36", nullptr},
        {"1e3", "1,000", "2", "每期应还金额：1000元"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " " + c.fee + " " + c.periods);
        const auto label =
            periodLabel(QString::fromUtf8(c.amount), QString::fromUtf8(c.fee), QString::fromUtf8(c.periods));
        if (c.label)
            EXPECT_EQ(label.value_or(QStringLiteral("<unchanged>")).toStdString(), c.label);
        else
            EXPECT_FALSE(label.has_value());
    }
    // periodCount accepts up to 360, beyond the 24 the label answers for. 361 and a number too
    // large to hold yield nothing.
    EXPECT_EQ(periodCount(QStringLiteral("360")), 360);
    EXPECT_FALSE(periodCount(QStringLiteral("361")));
    EXPECT_FALSE(periodCount(QStringLiteral("1e100")));
}

TEST(InstalmentArithmetic, PeriodDatesKeepMonthEndsAcrossLeapYearsAndYearEnds)
{
    struct Case {
        QDate start;
        std::vector<QDate> dates;
    };
    // Each date comes from the one before it, not from the start. Once clamped to 29 February, the
    // later periods stay on the 29th instead of returning to the 31st. The start date itself is
    // not in the list.
    const Case cases[] = {
        {QDate(2024, 1, 31), {QDate(2024, 2, 29), QDate(2024, 3, 29), QDate(2024, 4, 29)}},
        {QDate(2023, 1, 31), {QDate(2023, 2, 28), QDate(2023, 3, 28)}},
        {QDate(2023, 12, 31), {QDate(2024, 1, 31), QDate(2024, 2, 29), QDate(2024, 3, 29)}},
        {QDate(2024, 11, 30), {QDate(2024, 12, 30), QDate(2025, 1, 30), QDate(2025, 2, 28), QDate(2025, 3, 28)}},
        {QDate(2024, 3, 15), {QDate(2024, 4, 15)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(periodDates(c.start, static_cast<int>(c.dates.size())), c.dates);
    }
}

// ---------------------------------------------------------------- marking

TEST_F(InstalmentOpsTest, OldestFirstMarking)
{
    // A partially taken row gets the original remark, the repayment date and the yuan taken. A
    // fully taken row gets the original remark followed by the marked-repaid text.
    const QString partial = QStringLiteral("无  2024/3/20 人民币%1元，进行分期操作，系统从此笔消费中平衡！");
    const QString full = QStringLiteral("无进行分期操作，系统划做已还！");
    struct Row {
        const char* amount;
        const char* after;  // amount afterwards
        bool repaid;
        QString remark;
    };
    struct Case {
        const char* name;
        const char* amount;
        std::vector<Row> rows;  // oldest first
        const char* left;
    };
    // "a partial row": 150 marks 100 in full, then takes 50 of the 80, leaving 30 unpaid on that
    // row. "zero and negative rows": the 0 and −20 rows are marked and the −20 adds 20 to the 30,
    // so the 50 row is covered and the 10 row is untouched.
    const std::vector<Case> cases = {
        {"exactly the total", "180", {{"100", "100", true, full}, {"80", "80", true, full}}, "0"},
        {"a partial row", "150", {{"100", "100", true, full}, {"80", "30", false, partial.arg("50")}}, "0"},
        {"less than the oldest", "40", {{"100", "60", false, partial.arg("40")}, {"80", "80", false, "无"}}, "0"},
        {"zero and negative rows",
         "30",
         {{"0", "0", true, full}, {"-20", "-20", true, full}, {"50", "50", true, full}, {"10", "10", false, "无"}},
         "0"},
        {"more than all", "200", {{"100", "100", true, full}, {"80", "80", true, full}}, "20"},
        {"nothing to repay", "0", {{"100", "100", false, "无"}}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh ledger per case, with rows on consecutive days from 1 January, so "oldest first"
        // follows insertion order.
        Ledger fresh;
        const std::int64_t id = fresh.addCard(kCardNumber, QStringLiteral("5"));
        QDate day(2024, 1, 1);
        for (const Row& r : c.rows) {
            fresh.addSpending(id, dates::toDbText(day), yuan(r.amount));
            day = day.addDays(1);
        }
        // The card is identified by its id as text. The result is optional: nothing for an unknown
        // card (see the 999 call below), otherwise the amount left after marking.
        const auto left = repayOldestFirst(fresh.db(), QString::number(id), yuan(c.amount), QDate(2024, 3, 20));
        ASSERT_TRUE(left);
        EXPECT_EQ(left->left.toString().toStdString(), c.left);
        Statement st = fresh.db().prepare(R"(SELECT "消费金额", "是否还款", "备注" FROM cardliushui ORDER BY "编号")");
        for (const Row& r : c.rows) {
            ASSERT_TRUE(st.next());
            EXPECT_EQ(st.money(0).toString().toStdString(), r.after);
            EXPECT_EQ(st.flag(1), r.repaid);
            EXPECT_EQ(st.text(2).toStdString(), r.remark.toStdString());
        }
    }
}

TEST_F(InstalmentOpsTest, RowsOfOneDateAreTakenInTheOrderTheyWereAdded)
{
    const std::int64_t id = ledger.addCard(kCardNumber, QStringLiteral("5"));
    // Both rows share one timestamp. The lower 编号 must be marked first, and only it.
    const std::int64_t first = ledger.addSpending(id, QStringLiteral("2024-02-01 00:00:00"), yuan("50"));
    ledger.addSpending(id, QStringLiteral("2024-02-01 00:00:00"), yuan("50"));
    repayOldestFirst(ledger.db(), QString::number(id), yuan("50"), QDate(2024, 3, 20));
    Statement st = ledger.db().prepare(R"(SELECT "编号" FROM cardliushui WHERE "是否还款" = 1)");
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.int64(0), first);
    EXPECT_FALSE(st.next());
    EXPECT_FALSE(repayOldestFirst(ledger.db(), QStringLiteral("999"), yuan("50"), QDate(2024, 3, 20)));
}

// ---------------------------------------------------------------- the save

TEST_F(InstalmentOpsTest, SaveWritesPlanRepaymentPeriodRowsAndMarksTheUnpaidSpending)
{
    const std::int64_t id = cardWithSpending();
    ledger.prompter().expect(kSaved);
    // An empty remark and a 31 January date exercise the "无" substitution and month-end clamping
    // at once.
    InstalmentForm f = form("180", "10", "3", "");
    f.date = QDate(2024, 1, 31);
    ASSERT_EQ(saveInstalment(ledger.ctx(), f), SaveResult::Saved);
    // The form is passed by reference, and its empty remark is replaced by "无" in place.
    EXPECT_EQ(f.remark, QStringLiteral("无"));

    Statement plan = ledger.db().prepare(R"(SELECT "卡号id", "分期日期", "分期金额", "分期期数", "分期费用",)"
                                         R"( "每期还款金额", "备注" FROM cardfenqi)");
    ASSERT_TRUE(plan.next());
    EXPECT_EQ(plan.text(0), QString::number(id));
    EXPECT_EQ(plan.text(1), QStringLiteral("2024-01-31 00:00:00"));
    EXPECT_EQ(plan.money(2), yuan("180"));
    EXPECT_EQ(plan.int64(3), 3);
    EXPECT_EQ(plan.money(4), yuan("10"));
    // Stored per-period repayment is the first period's amount plus fee: 60 + 3.33.
    EXPECT_EQ(plan.money(5), yuan("63.33"));
    EXPECT_EQ(plan.text(6), QStringLiteral("无"));
    EXPECT_FALSE(plan.next());

    Statement repayment = ledger.db().prepare(R"(SELECT "卡号id", "还款日期", "还款金额", "备注" FROM cardhuan)");
    ASSERT_TRUE(repayment.next());
    EXPECT_EQ(repayment.text(0), QString::number(id));
    EXPECT_EQ(repayment.text(1), QStringLiteral("2024-01-31 00:00:00"));
    EXPECT_EQ(repayment.money(2), yuan("180"));
    // The generated repayment is for the whole 180, dated with the plan, and carries a fixed
    // remark.
    EXPECT_EQ(repayment.text(3), QStringLiteral("进行分期操作时由系统自动生成的还款记录！"));

    const std::vector<SpendingRow> rows = spending(id);
    // Two original rows plus an amount row and a fee row for each of three periods.
    ASSERT_EQ(rows.size(), 2u + 6u);
    const QString marked = QStringLiteral("无进行分期操作，系统划做已还！");
    EXPECT_TRUE(rows[0].repaid);
    EXPECT_EQ(rows[0].remark, marked);
    EXPECT_TRUE(rows[1].repaid);
    EXPECT_EQ(rows[1].remark, marked);
    // Period dates run on from 31 January and are clamped to the 29th from February, a leap year.
    const char* dates[] = {"2024-02-29 00:00:00", "2024-03-29 00:00:00", "2024-04-29 00:00:00"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        const SpendingRow& amountRow = rows[static_cast<std::size_t>(2 + 2 * i)];
        const SpendingRow& feeRow = rows[static_cast<std::size_t>(3 + 2 * i)];
        EXPECT_EQ(amountRow.date.toStdString(), dates[i]);
        EXPECT_EQ(feeRow.date.toStdString(), dates[i]);
        EXPECT_EQ(amountRow.amount, yuan("60"));
        // The last period takes the fen the rounding left: 3.33 + 3.33 + 3.34 = 10.
        EXPECT_EQ(feeRow.amount, yuan(i == 2 ? "3.34" : "3.33"));
        EXPECT_FALSE(amountRow.repaid || amountRow.fee || feeRow.repaid);
        EXPECT_TRUE(feeRow.fee);
        // The remarks carry 2024/3/20 although the plan is dated 31 January, so this date does not
        // come from the form's date.
        EXPECT_EQ(amountRow.remark, QStringLiteral("(第%1期金额)无2024/3/20分期操作时，由系统产生的消费！").arg(i + 1));
        EXPECT_EQ(feeRow.remark, QStringLiteral("(第%1期费用)无2024/3/20分期操作时，由系统产生的消费！").arg(i + 1));
    }
    // Neither the statement row's available credit nor the card's limit moves.
    EXPECT_EQ(ledger.statement(id).available, Money::fromYuan(10000));
    EXPECT_EQ(ledger.cardLimit(id), Money::fromYuan(10000));
}

// What the label promises is what each period bills (its amount row and its
// fee row), and the periods bill the amount and the fee to the fen. The label
// and the reminder used to disagree by a fen (217.39 against 217.38), and a
// fen or more of each plan was never billed.
TEST_F(InstalmentOpsTest, EachPeriodBillsWhatTheLabelSays)
{
    struct Case {
        const char* amount;
        const char* fee;
        const char* periods;
        const char* label;
    };
    // 2500 and 108.6 over 12 give 208.33 + 9.05 = 217.38 per period, and 208.37 + 9.05 = 217.42
    // last. 1200 and 60 split evenly into 105, with no last part.
    const Case cases[] = {
        {"100", "0", "3", "每期应还金额：33.33元（末期33.34元）"},
        {"2500", "108.6", "12", "每期应还金额：217.38元（末期217.42元）"},
        {"1200", "60", "12", "每期应还金额：105元"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Ledger fresh;
        const std::int64_t id = fresh.addCard(kCardNumber, QStringLiteral("5"));
        // 3000 unpaid exceeds every case's amount, so the unpaid-total check never refuses.
        fresh.addSpending(id, QStringLiteral("2024-01-05 00:00:00"), yuan("3000"));
        const QString label =
            periodLabel(QString::fromUtf8(c.amount), QString::fromUtf8(c.fee), QString::fromUtf8(c.periods))
                .value_or(QString());
        EXPECT_EQ(label, QString::fromUtf8(c.label));
        fresh.prompter().expect(kSaved);
        InstalmentForm f{QDate(2024, 3, 20), QString::fromUtf8(c.amount),  QString::fromUtf8(c.fee),
                         kCardNumber,        QString::fromUtf8(c.periods), QStringLiteral("无")};
        ASSERT_EQ(saveInstalment(fresh.ctx(), f), SaveResult::Saved);

        // Each period's bill, in date order.
        std::vector<Money> bills;
        // Period rows are dated after 20 March. Summing per date adds each period's amount row and
        // fee row into its bill.
        Statement st = fresh.db().prepare(R"(SELECT sum("消费金额") FROM cardliushui WHERE "消费日期" > '2024-03-20')"
                                          R"( GROUP BY "消费日期" ORDER BY "消费日期")");
        while (st.next())
            bills.push_back(st.money(0));
        ASSERT_EQ(bills.size(), static_cast<std::size_t>(QString::fromUtf8(c.periods).toInt()));
        Money total;
        for (std::size_t i = 0; i < bills.size(); ++i) {
            total += bills[i];
            const QString shown = bills[i].toString() + QStringLiteral("元");
            // Every bill but the last must match the leading per-period figure. The last must
            // match either that sole figure or the "末期" one.
            EXPECT_TRUE(i + 1 < bills.size() ? label.startsWith(QStringLiteral("每期应还金额：") + shown)
                                             : label.endsWith(QStringLiteral("：") + shown)
                                                   || label.endsWith(QStringLiteral("末期") + shown + u'）'))
                << i << " bills " << bills[i].toString().toStdString();
        }
        EXPECT_EQ(total, yuan(c.amount) + yuan(c.fee));
    }
}

TEST_F(InstalmentOpsTest, ChecksRunInTheirOrderAndWriteNothing)
{
    cardWithSpending();
    struct Case {
        const char* amount;
        const char* fee;
        const char* card;
        const char* periods;
        const char* message;
    };
    // The checks run in this order: amount blank, fee blank, amount numeric, fee numeric, card
    // blank, card numeric, count blank, count numeric, count within 1 to 360, card known, and
    // amount not above the unpaid 180. Each case trips only the first check it fails.
    const Case cases[] = {
        {"", "", "", "", "请输入分期金额！"},
        {"100", "", "", "", "请输入分期费用！"},
        {"abc", "x", "", "", "金额请输入数字！"},
        {"1e13", "0", "", "", "金额请输入数字！"},  // beyond what an amount may be
        {"100", "x", "", "", "费用请输入数字！"},
        {"100", "10", "", "", "请选择分期卡号！"},
        {"100", "10", "请选择卡号", "", "卡号输入非数字！"},
        {"100", "10", "6225880011112222", "", "请选择分期期数！"},
        {"100", "10", "6225880011112222", "三", "期数输入非数字！"},
        {"100", "10", "6225880011112222", "3期", "期数输入非数字！"},
        // A number, but no count of periods: the range is named.
        {"100", "10", "6225880011112222", "0", "期数请输入1到360之间的整数！"},
        {"100", "10", "6225880011112222", "2.5", "期数请输入1到360之间的整数！"},
        {"100", "10", "6225880011112222", "361", "期数请输入1到360之间的整数！"},
        {"100", "10", "6225880011112222", "-3", "期数请输入1到360之间的整数！"},
        {"100", "10", "6225880011112222", "100000000", "期数请输入1到360之间的整数！"},
        {"100", "10", "1234", "3", "卡号错误！错误号FF_001"},
        {"180.01", "10", "6225880011112222", "3", "您所要分期的金额大于您已消费金额，操作失败！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        InstalmentForm f{QDate(2024, 3, 20),        QString::fromUtf8(c.amount),  QString::fromUtf8(c.fee),
                         QString::fromUtf8(c.card), QString::fromUtf8(c.periods), QStringLiteral("无")};
        // Queued before the call and verified after it, so each refusal must show exactly its own
        // message.
        ledger.prompter().expect(QString::fromUtf8(c.message));
        EXPECT_EQ(saveInstalment(ledger.ctx(), f), SaveResult::Refused);
        ledger.prompter().verifyAllShown();
    }
    expectNothingWritten();
}

TEST_F(InstalmentOpsTest, CardWithoutStatementRowIsAFatalReportWithNothingWritten)
{
    const std::int64_t id = cardWithSpending();
    // With the card's statement row gone, the save reaches a state it reports as fatal.
    ledger.db().execute(R"(DELETE FROM cardzhang WHERE "卡号id" = ?1)", QString::number(id));
    InstalmentForm f = form("100", "0", "3");
    expectFatal(
        [&] { saveInstalment(ledger.ctx(), f); },
        QStringLiteral("系统错误！错误号： FF_0_CM1_01  程序需要关闭！\r请您将此错误号告诉客服，以便改进软件！"));
    // No transaction may be left open after the fatal report, and the two original spending rows
    // stay unchanged.
    EXPECT_FALSE(ledger.db().inTransaction());
    expectNothingWritten();
    EXPECT_EQ(spending(id).size(), 2u);
}

TEST_F(InstalmentOpsTest, AmountBeyondTheUnpaidRowsIsBalancedAndReportedBeforeSuccess)
{
    // A damaged file: the first card lost its statement row, so the
    // statements stop before this card's, whose sums still claim 500 unpaid
    // although its spending is gone.
    ledger.addCard(QStringLiteral("1111"), QStringLiteral("5"));
    // The first card's statement row is deleted before the second card is added, so only the
    // second card keeps one.
    ledger.db().execute(R"(DELETE FROM cardzhang)");
    const std::int64_t id = ledger.addCard(kCardNumber, QStringLiteral("5"));
    // 已消费金额 is set to claim 500 spent, so the unpaid check passes for 100 although the only real
    // unpaid row is −20.
    ledger.db().execute(R"(UPDATE cardzhang SET "已消费金额" = ?1 WHERE "卡号id" = ?2)", yuan("500"),
                        QString::number(id));
    // Its one unpaid row is a negative one, which adds to what the plan must place.
    ledger.addSpending(id, QStringLiteral("2024-01-05 00:00:00"), -yuan("20"));
    ledger.prompter().expect(QStringLiteral("系统错误！错误号： FF_0_CM1_02  请联系客服告知错误号！\r"
                                            "请您将此错误号告诉客服，以便改进软件！"));
    // The queue order requires the overflow report before the success message.
    ledger.prompter().expect(kSaved);
    InstalmentForm f = form("100", "0", "3");
    ASSERT_EQ(saveInstalment(ledger.ctx(), f), SaveResult::Saved);

    // The plan's own rows take the 100 exactly; the 20 is left over.
    const std::vector<SpendingRow> rows = spending(id);
    // The −20 row and the six period rows (fee rows of 0) are all marked. Marking takes 20 + 33.33
    // + 33.33 + 33.34 = 120 out of 100 + 20, leaving 20. That is balanced by the unpaid −20 row
    // dated on the save day.
    ASSERT_EQ(rows.size(), 8u);
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_TRUE(rows[i].repaid) << i;
    const SpendingRow& balance = rows[7];
    EXPECT_EQ(balance.date, QStringLiteral("2024-03-20 00:00:00"));
    EXPECT_EQ(balance.amount, -yuan("20"));
    EXPECT_FALSE(balance.repaid || balance.fee);
    EXPECT_EQ(balance.remark, QStringLiteral("2024/3/20还款金额溢出20元，系统产生此笔负消费进行平衡！"));
}

TEST_F(InstalmentOpsTest, ADatabaseFailureLeavesNothingHalfSaved)
{
    cardWithSpending();
    // The fee rows cannot be written: the save must give up as a whole.
    ledger.db().execScript("CREATE TRIGGER no_fees BEFORE INSERT ON cardliushui WHEN NEW.\"是否费用\" = 1 "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
    InstalmentForm f = form("100", "10", "3");
    // The database error propagates, and the transaction is rolled back with no spending row
    // added.
    EXPECT_THROW(saveInstalment(ledger.ctx(), f), DbError);
    EXPECT_FALSE(ledger.db().inTransaction());
    expectNothingWritten();
    EXPECT_EQ(count("cardliushui"), 2);
}

// ---------------------------------------------------------------- the card field

TEST_F(InstalmentOpsTest, CardFieldRecomputesAndGivesTheUnpaidTotal)
{
    const std::int64_t id = cardWithSpending();
    // The look-up recomputes statements first, which stamps the card's statement remark with the
    // clock's date. It then returns the card's unpaid total, here 100 + 80.
    CardUnpaid found = lookUpUnpaid(ledger.ctx(), kCardNumber);
    EXPECT_EQ(found.status, CardUnpaid::Status::Found);
    EXPECT_EQ(found.unpaid, yuan("180"));
    EXPECT_EQ(ledger.statement(id).remark, QStringLiteral("2024/3/20更新"));

    ledger.db().execute(R"(UPDATE cardliushui SET "是否还款" = 1)");
    // With every row repaid, there is nothing to split. The card field reports that and shows this
    // message.
    ledger.prompter().expect(QStringLiteral("该卡号无法进行分期！"));
    found = lookUpUnpaid(ledger.ctx(), kCardNumber);
    EXPECT_TRUE(found.nothingToSplit());
    ledger.prompter().verifyAllShown();

    ledger.prompter().expect(QStringLiteral("卡号错误！错误号FF_001"));
    EXPECT_EQ(lookUpUnpaid(ledger.ctx(), QStringLiteral("999999")).status, CardUnpaid::Status::UnknownCard);
    ledger.prompter().verifyAllShown();

    // Statements that cannot be brought up to date: nothing is looked up or shown.
    ledger.db().execute(R"(DELETE FROM cardzhang)");
    // No prompt is queued, so this status must come back without any message shown.
    EXPECT_EQ(lookUpUnpaid(ledger.ctx(), kCardNumber).status, CardUnpaid::Status::NotRecomputed);
}

// ---------------------------------------------------------------- the list

TEST_F(InstalmentOpsTest, ListRowsLatestFirstAndAPlanWithoutCardKeepsAnEmptyRow)
{
    // A card whose number reads as the other card's id must not stand in for it.
    const std::int64_t id = ledger.addCard(kCardNumber, QStringLiteral("5"), yuan("20000.5"));
    // The decoy's number is the first card's id as text. The list must join plans to cards by id,
    // or the decoy's data would appear.
    const std::int64_t decoy = ledger.addCard(QString::number(id), QStringLiteral("9"));
    ASSERT_NE(decoy, id);
    // Inserts plans directly, bypassing saveInstalment, so the card id and dates can be set
    // freely.
    const auto addPlan = [&](const QString& cardId, const char* date, const char* remark) {
        ledger.db().execute(R"(INSERT INTO cardfenqi ("卡号id", "分期日期", "分期金额", "分期期数", "分期费用",)"
                            R"( "每期还款金额", "备注") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7))",
                            cardId, QString::fromUtf8(date), yuan("100"), 3, yuan("10.5"), yuan("36.83"),
                            QString::fromUtf8(remark));
    };
    addPlan(QString::number(id), "2024-01-05 00:00:00", "一");
    addPlan(QString::number(id), "2024-03-05 00:00:00", "二");
    addPlan(QStringLiteral("77"), "2024-02-05 00:00:00", "gone");
    addPlan(QString::number(id), "2024-03-05 00:00:00", "三");

    // Ordered by date, latest first. The two 5 March plans keep insertion order, and the plan for
    // missing card 77 keeps its place by date as an all-empty row.
    const std::vector<PlanRow> rows = planRows(ledger.db());
    ASSERT_EQ(rows.size(), 4u);
    const PlanRow expected = {QStringLiteral("2"),
                              QStringLiteral("卡") + kCardNumber,
                              kCardNumber,
                              QString(),
                              QStringLiteral("张三"),
                              QStringLiteral("20000.5"),
                              QStringLiteral("2024/3/5"),
                              QStringLiteral("100"),
                              QStringLiteral("10.5"),
                              QStringLiteral("3"),
                              QStringLiteral("36.83"),
                              QStringLiteral("二"),
                              QString(),
                              QStringLiteral("5"),
                              QStringLiteral("25"),
                              QString(),
                              QString()};
    EXPECT_EQ(rows[0], expected);
    EXPECT_EQ(rows[1][plancol::Remark], QStringLiteral("三"));
    EXPECT_EQ(rows[2], PlanRow{});
    EXPECT_EQ(rows[3][plancol::Remark], QStringLiteral("一"));
    EXPECT_EQ(rows[3][plancol::Date], QStringLiteral("2024/1/5"));
}

}  // namespace
