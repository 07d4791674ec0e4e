// The cost calculator's checks, its two calculations and its report, driven
// without a window.

#include "TestSupport.h"
#include "calculators/CostCalc.h"

#include <gtest/gtest.h>

using namespace calculators;

namespace {

// Builds a valid spending-mode form with billing day 5 and due day 23, the fee unit monthly by
// default; each failure case spoils one field of this base.
CostForm spendingForm(const char* amount, const char* rate, const char* periods, const char* unit = "月")
{
    CostForm f;
    f.spending = true;
    f.feeRate = QString::fromUtf8(rate);
    f.amount = QString::fromUtf8(amount);
    f.billingDay = QStringLiteral("5");
    f.dueDay = QStringLiteral("23");
    f.periods = QString::fromUtf8(periods);
    f.feeUnit = QString::fromUtf8(unit);
    return f;
}

// Builds a valid cash-mode form with a per-transaction fee unit, repaid days after a fixed spend
// date; days is the count that calculateCost must report.
CostForm cashForm(const char* amount, const char* rate, const char* minimum, const char* daily, int days)
{
    CostForm f;
    f.cash = true;
    f.feeRate = QString::fromUtf8(rate);
    f.dailyRate = QString::fromUtf8(daily);
    f.minimumFee = QString::fromUtf8(minimum);
    f.amount = QString::fromUtf8(amount);
    f.billingDay = QStringLiteral("5");
    f.dueDay = QStringLiteral("23");
    f.feeUnit = QStringLiteral("笔");
    f.spendDate = QDate(2024, 3, 20);
    f.repayDate = f.spendDate.addDays(days);
    return f;
}

struct Expected {
    const char* total;
    const char* perPeriod;
    const char* fee;
};

// ASSERT_TRUE stops the checks when calculateCost returned nothing; the three amounts are compared
// as values built by yuan from the expected texts.
void expectResult(const std::optional<CostResult>& r, std::int64_t count, Expected e)
{
    ASSERT_TRUE(r);
    EXPECT_EQ(r->count, count);
    EXPECT_EQ(r->total, yuan(e.total));
    EXPECT_EQ(r->perPeriod, yuan(e.perPeriod));
    EXPECT_EQ(r->fee, yuan(e.fee));
}

}  // namespace

TEST(CostCalc, SpendingModeCases)
{
    struct Case {
        const char* amount;
        const char* rate;
        const char* periods;
        const char* unit;
        Expected expected;
    };
    // First case: 600 × 0.5% × 12 = 36 in fees, so the total is 636 and each period pays 636 / 12
    // = 53. Third case: 123.45 × 0.73% × 7 = 6.308295, so the total is 129.758295, kept as
    // 129.7583, and 129.7583 / 7 = 18.5369 rounds to 18.54.
    const Case cases[] = {
        {"600", "0.5", "12", "月", {"636", "53", "36"}},
        {"600", "6", "12", "年", {"636", "53", "36"}},  // 6 / 12 = 0.5 a month
        // The total keeps its four places; per period and fee are rounded to fen.
        {"123.45", "0.73", "7", "月", {"129.7583", "18.54", "6.31"}},
        // A yearly rate becomes a monthly one of five places: 1 / 12 = 0.08333.
        {"1200", "1", "12", "年", {"1211.9995", "101", "12"}},
        // Halves round to the even fen: 100.125 / 1 → 100.12, fee 0.125 → 0.12.
        {"100", "0.125", "1", "月", {"100.125", "100.12", "0.12"}},
        {"100", "0.375", "1", "月", {"100.375", "100.38", "0.38"}},
        {"0.01", "1", "3", "月", {"0.0103", "0", "0"}},
        // Group separators are read as on the desktop.
        {"1,000", "1", "2", "月", {"1020", "510", "20"}},
        {"-600", "0.5", "12", "月", {"-636", "-53", "-36"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " " + c.rate + " " + c.periods + " " + c.unit);
        ScriptedPrompter prompter;
        const auto r = calculateCost(prompter, spendingForm(c.amount, c.rate, c.periods, c.unit));
        // In spending mode the count is the number of periods typed.
        expectResult(r, QString::fromUtf8(c.periods).toLongLong(), c.expected);
    }
}

TEST(CostCalc, CashModeCases)
{
    struct Case {
        const char* amount;
        const char* rate;
        const char* minimum;
        const char* daily;
        int days;
        Expected expected;
    };
    // The daily rate compounds: the fee of 10 makes 510, then 510 × 1.0005^20 ≈ 515.124, which
    // rounds to 515.12; the fee shown is the total less the amount, 15.12, and per day 515.12 / 20
    // = 25.756 rounds to 25.76.
    const Case cases[] = {
        // 5 is below the minimum fee of 10; 510 grows for 20 days at 0.05 %.
        {"500", "1", "10", "0.05", 20, {"515.12", "25.76", "15.12"}},
        // 30 is above the minimum: the percentage fee is charged.
        {"3000", "1", "10", "0.05", 1, {"3031.52", "3031.52", "31.52"}},
        // Equal to the minimum: the minimum (the same amount).
        {"1000", "1", "10", "0.05", 10, {"1015.06", "101.51", "15.06"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " " + c.rate + " " + c.minimum + " " + c.daily);
        ScriptedPrompter prompter;
        // In cash mode the count is the number of days between the spend date and the repay date.
        expectResult(calculateCost(prompter, cashForm(c.amount, c.rate, c.minimum, c.daily, c.days)), c.days,
                     c.expected);
    }
}

TEST(CostCalc, ChecksRunInTheirOrderAndTheFirstFailureIsTheOnlyMessage)
{
    struct Case {
        const char* why;
        std::function<void(CostForm&)> spoil;
        const char* message;
        bool cash;
    };
    // Most cases also spoil a field checked later, so only the first failing check may produce a
    // message; "0.00" and "0" count as not entered, and the last two cases push the result past
    // what can be held.
    const Case cases[] = {
        {"no mode",
         [](CostForm& f) {
             f.spending = false;
             f.feeRate.clear();
         },
         "您想算消费还是取现？", false},
        {"both modes", [](CostForm& f) { f.cash = true; }, "您想算消费还是取现？", false},
        {"fee rate empty",
         [](CostForm& f) {
             f.feeRate.clear();
             f.amount.clear();
         },
         "手续费必须输入！", false},
        {"fee rate 0", [](CostForm& f) { f.feeRate = QStringLiteral("0.00"); }, "手续费必须输入！", false},
        {"daily rate 0",
         [](CostForm& f) {
             f.dailyRate = QStringLiteral("0");
             f.minimumFee.clear();
         },
         "日利率必须输入！", true},
        {"minimum fee empty",
         [](CostForm& f) {
             f.minimumFee.clear();
             f.amount.clear();
         },
         "取现手续费必须输入！", true},
        {"amount 0",
         [](CostForm& f) {
             f.amount = QStringLiteral("0");
             f.billingDay.clear();
         },
         "消费金额必须输入！", false},
        {"amount beyond bounds", [](CostForm& f) { f.amount = QStringLiteral("1e13"); }, "消费金额必须输入！", false},
        {"billing day not chosen",
         [](CostForm& f) {
             f.billingDay = QStringLiteral("选");
             f.dueDay.clear();
         },
         "请选择帐单日！", false},
        {"billing day text", [](CostForm& f) { f.billingDay = QStringLiteral("五"); }, "请选择帐单日！", false},
        {"due day empty",
         [](CostForm& f) {
             f.dueDay.clear();
             f.periods.clear();
         },
         "请选择还款日！", false},
        {"periods not chosen",
         [](CostForm& f) {
             f.periods = QStringLiteral("选");
             f.feeUnit.clear();
         },
         "请选择期数！", false},
        {"periods 0", [](CostForm& f) { f.periods = QStringLiteral("0"); }, "请选择期数！", false},
        {"periods negative", [](CostForm& f) { f.periods = QStringLiteral("-3"); }, "请选择期数！", false},
        {"periods a fraction", [](CostForm& f) { f.periods = QStringLiteral("2.5"); }, "请选择期数！", false},
        {"fee unit not chosen", [](CostForm& f) { f.feeUnit = QStringLiteral("选"); }, "请选择手续费按月或按年！",
         false},
        {"fee unit typed", [](CostForm& f) { f.feeUnit = QStringLiteral("周"); }, "请选择手续费按月或按年！", false},
        {"cash fee unit empty", [](CostForm& f) { f.feeUnit.clear(); }, "请选择手续费按月或按年！", true},
        {"repaid the same day", [](CostForm& f) { f.repayDate = f.spendDate; }, "还款日期错误！", true},
        {"repaid before", [](CostForm& f) { f.repayDate = f.spendDate.addDays(-1); }, "还款日期错误！", true},
        {"too large", [](CostForm& f) { f.feeRate = QStringLiteral("1e300"); }, "计算结果超出范围！", false},
        {"interest too large", [](CostForm& f) { f.repayDate = QDate(9999, 12, 31); }, "计算结果超出范围！", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Cash cases start from the valid cash form, the others from the valid spending form.
        CostForm form = c.cash ? cashForm("500", "1", "10", "0.05", 20) : spendingForm("600", "0.5", "12");
        c.spoil(form);
        ScriptedPrompter prompter;
        prompter.expect(QString::fromUtf8(c.message));
        EXPECT_FALSE(calculateCost(prompter, form));
        // ScriptedPrompter records each prompt; exactly one must appear, with the expected title.
        ASSERT_EQ(prompter.prompts().size(), 1u);
        EXPECT_EQ(prompter.prompts().front().title, QStringLiteral("提示"));
    }
}

TEST(CostCalc, CashModeIgnoresPeriodsAndSpendingModeIgnoresTheCashBoxes)
{
    // Cash mode doesn't check periods, and spending mode doesn't check the daily rate, minimum fee
    // or dates, so bad values in those boxes still give a result.
    ScriptedPrompter prompter;
    CostForm cash = cashForm("500", "1", "10", "0.05", 20);
    cash.periods = QStringLiteral("选");
    EXPECT_TRUE(calculateCost(prompter, cash));
    CostForm spending = spendingForm("600", "0.5", "12");
    spending.dailyRate.clear();
    spending.minimumFee = QStringLiteral("0");
    spending.spendDate = QDate(2024, 3, 20);
    spending.repayDate = spending.spendDate;
    EXPECT_TRUE(calculateCost(prompter, spending));
}

TEST(CostCalc, ReportTextsAreExact)
{
    ScriptedPrompter prompter;
    // "600.00" appears as 600 in the report, its shortest form; report lines are joined with CRLF
    // and separated by blank lines.
    const auto spending = calculateCost(prompter, spendingForm("600.00", "0.5", "12"));
    ASSERT_TRUE(spending);
    EXPECT_EQ(
        spending->report(),
        QStringLiteral("计算完成！\r\n\r\n消费模式\r\n\r\n消费金额：600        期数:12\r\n\r\n总还款额：636\r\n\r\n"
                       "每期还款额：53\r\n\r\n合计手续费：36\r\n\r\n"));
    const auto cash = calculateCost(prompter, cashForm("500", "1", "10", "0.05", 20));
    ASSERT_TRUE(cash);
    EXPECT_EQ(
        cash->report(),
        QStringLiteral("计算完成！\r\n\r\n取现模式\r\n\r\n取现金额：500        天数:20\r\n\r\n总还款额：515.12\r\n\r\n"
                       "每天还款额：25.76\r\n\r\n合计手续费：15.12\r\n\r\n"));
    EXPECT_TRUE(spending->worthShowing());
    // 0.01 over 3 periods: 0.0103 a total but 0 a period, not worth a report.
    const auto tiny = calculateCost(prompter, spendingForm("0.01", "1", "3"));
    ASSERT_TRUE(tiny);
    EXPECT_FALSE(tiny->worthShowing());
}

TEST(CostCalc, NumberBoxGuardDropsCharactersUntilTheTextReads)
{
    struct Case {
        NumberBox kind;
        const char* typed;
        const char* kept;
        std::size_t messages;
    };
    // messages counts the characters dropped from the end, one prompt each: "1ab" drops b and then
    // a. An emptied box becomes "0", "1e999" loses one 9 to become the finite 1e99, and one digit
    // off 1e13 brings the amount back within bounds.
    const Case cases[] = {
        {NumberBox::Rate, "0.5", "0.5", 0},
        {NumberBox::Rate, "0.5a", "0.5", 1},
        {NumberBox::Rate, "", "0", 1},  // an emptied box
        {NumberBox::Rate, "a", "0", 1},
        {NumberBox::Rate, "1ab", "1", 2},
        {NumberBox::Rate, "1e999", "1e99", 1},  // a rate must be finite
        {NumberBox::Amount, "12.5", "12.5", 0},
        // An amount beyond the typed bounds is refused as it is typed.
        {NumberBox::Amount, "10000000000000", "1000000000000", 1},
        {NumberBox::Amount, "1e13", "1e1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedPrompter prompter;
        for (std::size_t i = 0; i < c.messages; ++i)
            prompter.expect(QStringLiteral("只能输入数字与小数点！"));
        EXPECT_EQ(guardNumberBox(prompter, c.kind, QString::fromUtf8(c.typed)), QString::fromUtf8(c.kept));
    }
}

TEST(CostCalc, PickingACardGivesItsBankNameAndDays)
{
    Ledger ledger;
    const std::int64_t id = ledger.addCard(QStringLiteral("6225880011112222"), QStringLiteral("8"));
    ledger.db().execute(R"(UPDATE card SET "发卡行" = ?1, "卡名称" = ?2, "最后还款日" = ?3 WHERE "编号" = ?4)",
                        QStringLiteral("招商银行"), QStringLiteral("金卡"), QStringLiteral("26"), id);
    const QStringList listed = {QStringLiteral("6225880011112222")};
    // The chosen number is looked up among the listed numbers, and the result carries a label
    // built from the bank and card name, plus the card's billing and due days.
    const auto days = pickCard(ledger.db(), ledger.prompter(), listed.first(), listed);
    ASSERT_TRUE(days);
    EXPECT_EQ(days->label, QStringLiteral("银行：招商银行      卡类型：金卡"));
    EXPECT_EQ(days->billingDay, QStringLiteral("8"));
    EXPECT_EQ(days->dueDay, QStringLiteral("26"));

    ledger.prompter().expect(QStringLiteral("您所输入的卡号有误！"));
    // A number that matches no listed card gets a prompt and no days.
    EXPECT_FALSE(pickCard(ledger.db(), ledger.prompter(), QStringLiteral("622588"), listed));
}
