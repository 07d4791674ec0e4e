// The repayment operations on a real ledger file: the rows of the list, the
// amount due and the enabling rule, the questions, and saving with its
// penalty, its credit and its allocation.

#include "TestSupport.h"
#include "ledger/RepaymentOps.h"

#include <functional>
#include <gtest/gtest.h>
#include <utility>

using namespace ledger;

namespace {

// Message expected whenever the typed card has no statement row: the unknown number 999, with or
// without the deposit box, and card 7000, whose statement row the test deletes. Each of these
// comes with the title 提示, not the application title.
const QString kBQ = QStringLiteral("卡号错误！系统数据库可能被改过！错误号BQ_0_CM1_01");

// Turns a case's question number into the exact text repaymentQuestion must return. 0, or any
// number without a case, gives an empty string, which the cases use to mean that no question is
// asked.
QString question(int n)
{
    // Shared tail of questions 3 and 4, placed after the \r that splits the two lines of the
    // prompt.
    const QString ask = QStringLiteral("在扣除完应还金额后，如有余款是否保存为存款记录？");
    switch (n) {
    case 1:
        // Asked when nothing is billed but something is unbilled and the interest box is off, as
        // in amount 100, billed 0, unbilled 50.
        return QStringLiteral("此卡号目前没有已入帐金额，无须还款！如果是罚款系统会添加消费罚款记录！\r"
                              "在扣除完未入帐金额后，如有余款是否保存为存款记录？");
    case 2:
        // Asked when billed and unbilled are both zero and the interest box is off.
        return QStringLiteral("此卡号目前无须还款！如果是罚款系统会添加消费罚款记录！\r保存为存款请按‘是’");
    case 3:
        // Asked when the amount exceeds billed plus unbilled with the interest box off. 300
        // against 100 + 100 asks it, and so does 200.01, while exactly 200 asks nothing.
        return QStringLiteral("还款金额溢出！如果是罚款系统会添加消费罚款记录！\r") + ask;
    case 4:
        // Asked whenever the interest box is ticked, even when nothing is billed, so it takes the
        // place of questions 1 to 3.
        return QStringLiteral("系统会添加消费罚款记录！\r") + ask;
    default:
        return {};
    }
}

// One cardliushui row as spending() reads it back. The same type holds a case's expected rows,
// which are compared field by field.
struct Spending {
    Money amount;
    bool repaid;
    QString remark;
};

class RepaymentOpsTest : public ::testing::Test {
protected:
    // Card 6222 with limit 10000, billing day 5; today is 2024-03-20.
    RepaymentOpsTest() : card(ledger.addCard(QStringLiteral("6222"), QStringLiteral("5"))) {}

    Db& db() { return ledger.db(); }

    // Writes the card's cardzhang row directly, so a case starts from a chosen available credit,
    // billed amount and unbilled amount without running any ledger operation. The card id is bound
    // as its decimal text, as in every query of this file.
    void setStatement(Money available, Money billed, Money unbilled)
    {
        db().execute(
            R"(UPDATE cardzhang SET "当前可用余额" = ?1, "待还款金额" = ?2, "已消费金额" = ?3 WHERE "卡号id" = ?4)",
            available, billed, unbilled, QString::number(card));
    }

    // Orders by date, then by 编号, so index 0 is the oldest row, the first one an allocation pays.
    std::vector<Spending> spending()
    {
        std::vector<Spending> rows;
        Statement st = db().prepare(
            R"(SELECT "消费金额", "是否还款", "备注" FROM cardliushui WHERE "卡号id" = ?1 ORDER BY "消费日期", "编号")");
        st.bind(1, QString::number(card));
        while (st.next())
            rows.push_back({st.money(0), st.flag(1), st.text(2)});
        return rows;
    }

    // The table name is pasted into the SQL, so callers pass fixed names. count(*) always yields
    // one row, which is why next() is not checked.
    std::int64_t count(const char* table)
    {
        Statement st = db().prepare(std::string("SELECT count(*) FROM ") + table);
        st.next();
        return st.int64(0);
    }

    // Builds the form the dialog would submit. The date is 2024-03-18, two days before the
    // fixture's today. The card is typed as the number 6222, not as its id. The deposit, interest
    // and overflow inputs default to off or empty, so most cases vary only the amount.
    RepaymentForm form(const char* amount, bool deposit = false, bool interest = false, const char* overflow = "")
    {
        RepaymentForm f;
        f.date = QDate(2024, 3, 18);
        f.card = QStringLiteral("6222");
        f.amount = QString::fromUtf8(amount);
        f.remark = QString();
        f.deposit = deposit;
        f.interest = interest;
        f.overflow = QString::fromUtf8(overflow);
        return f;
    }

    // Declared before card because members are built in declaration order, and card's initializer
    // calls ledger.addCard.
    Ledger ledger;
    // Database id of card 6222, which differs from the typed number.
    std::int64_t card;
};

}  // namespace

TEST_F(RepaymentOpsTest, AllocationOldestFirst)
{
    // Remark prefix on a partly repaid row; each case adds the deducted amount and the closing
    // phrase. The date in it is the fixture's today, not the form's date.
    const QString partial = QStringLiteral("无  2024/3/20还款金额溢出(不足)");
    struct Case {
        const char* name;
        std::vector<const char*> unpaid;  // amounts, oldest first; all of it billed
        const char* before;               // available credit before
        const char* amount;
        // When ticked, a deposit already on the card (available credit above the 10000 limit) is
        // left out of the allocation.
        bool depositBox;
        int question;  // 0: none
        std::vector<Spending> after;
        const char* available;  // after
    };
    // Worked cases. 150 repays the 100 row, and the remaining 50 cuts the 80 row to 30: 9820 + 150
    // = 9970. 300 against 200 owed asks question 3; after Yes, the 100 over becomes deposit:
    // 10100. 10050 holds a 50 deposit, and 100 + 50 covers 120: 10150. With the box ticked, only
    // 100 goes in, leaving 20, and the credit is still 10150. 1234567.88 against 1234567.89 leaves
    // exactly 0.01.
    const Case cases[] = {
        {"partial row",
         {"100", "80"},
         "9820",
         "150",
         false,
         0,
         {{yuan("100"), true, "无"}, {yuan("30"), false, partial + "50元，系统从此笔消费中扣除！"}},
         "9970"},
        {"exact cover",
         {"100", "80"},
         "9820",
         "180",
         false,
         0,
         {{yuan("100"), true, "无"}, {yuan("80"), true, "无"}},
         "10000"},
        {"overflow into deposit",
         {"100", "100"},
         "9800",
         "300",
         false,
         3,
         {{yuan("100"), true, "无"}, {yuan("100"), true, "无"}},
         "10100"},
        {"existing deposit carried in", {"120"}, "10050", "100", false, 0, {{yuan("120"), true, "无"}}, "10150"},
        {"deposit box leaves the deposit out",
         {"120"},
         "10050",
         "100",
         true,
         0,
         {{yuan("20"), false, partial + "100元，系统从此笔消费中扣除！"}},
         "10150"},
        {"exact to the fen",
         {"1234567.89"},
         "0",
         "1234567.88",
         false,
         0,
         {{yuan("0.01"), false, partial + "1234567.88元，系统从此笔消费中扣除！"}},
         "1234567.88"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only spending and repayments are cleared; setStatement then resets the statement row, so
        // no case sees another's results.
        db().execScript("DELETE FROM cardliushui; DELETE FROM cardhuan;");
        Money owed;
        // Dates 2024-02-01, 2024-02-02 and so on make the listed order the oldest-first order.
        int day = 1;
        for (const char* a : c.unpaid) {
            ledger.addSpending(card, QStringLiteral("2024-02-%1 10:00:00").arg(day++, 2, 10, QLatin1Char('0')),
                               yuan(a));
            owed += yuan(a);
        }
        // Everything owed is billed, and nothing is unbilled.
        setStatement(yuan(c.before), owed, Money());
        if (c.question)
            ledger.prompter().expect(question(c.question), Answer::Yes);
        // The success message is expected after any question, and verifyAllShown checks that every
        // expected prompt appeared.
        ledger.prompter().expect(QStringLiteral("还款更新成功！"));

        EXPECT_EQ(saveRepayment(ledger.ctx(), form(c.amount, c.depositBox)), RepaymentResult::Saved);
        ledger.prompter().verifyAllShown();

        const auto rows = spending();
        // The allocation edits rows in place and adds none in these cases, so the row count must
        // match.
        ASSERT_EQ(rows.size(), c.after.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].amount, c.after[i].amount) << i;
            EXPECT_EQ(rows[i].repaid, c.after[i].repaid) << i;
            EXPECT_EQ(rows[i].remark.toStdString(), c.after[i].remark.toStdString()) << i;
        }
        EXPECT_EQ(ledger.statement(card).available, yuan(c.available));
        // The table was cleared, so its first row is the one this save wrote: the card id as text,
        // the form's date at midnight, the full typed amount (300 in the overflow case, not the
        // 200 allocated), and 无 for the empty remark.
        Statement st = db().prepare(R"(SELECT "卡号id", "还款日期", "还款金额", "备注" FROM cardhuan)");
        ASSERT_TRUE(st.next());
        EXPECT_EQ(st.text(0), QString::number(card));
        EXPECT_EQ(st.text(1), QStringLiteral("2024-03-18 00:00:00"));
        EXPECT_EQ(st.money(2), yuan(c.amount));
        EXPECT_EQ(st.text(3), QStringLiteral("无"));
    }
}

TEST_F(RepaymentOpsTest, QuestionsInTheirOrder)
{
    struct Case {
        bool interest;
        const char* amount;
        const char* billed;
        const char* unbilled;
        int question;
    };
    // Boundaries: 200 against 100 + 100 asks nothing, while 200.01 asks question 3. A ticked
    // interest box gives question 4 whatever is billed.
    const Case cases[] = {
        {false, "100", "0", "50", 1},    {false, "100", "0", "0", 2},        {false, "300", "100", "100", 3},
        {true, "300", "100", "100", 4},  {true, "100", "0", "50", 4},        {false, "100", "100", "100", 0},
        {false, "200", "100", "100", 0}, {false, "200.01", "100", "100", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " " + c.billed + " " + c.unbilled);
        EXPECT_EQ(repaymentQuestion(c.interest, yuan(c.amount), yuan(c.billed), yuan(c.unbilled)).toStdString(),
                  question(c.question).toStdString());
    }
}

TEST_F(RepaymentOpsTest, NoToTheQuestionWritesNothing)
{
    ledger.addSpending(card, QStringLiteral("2024-03-10 00:00:00"), yuan("50"));
    // Only unbilled spending, so question 1 is asked.
    setStatement(yuan("9950"), Money(), yuan("50"));
    ledger.prompter().expect(question(1), Answer::No);
    // Answering No ends the save as Declined, after a Yes/No prompt titled 提示. No repayment row is
    // added, the row stays unrepaid and the credit is unchanged.
    EXPECT_EQ(saveRepayment(ledger.ctx(), form("80")), RepaymentResult::Declined);
    EXPECT_EQ(ledger.prompter().prompts().back().title, QStringLiteral("提示"));
    EXPECT_EQ(ledger.prompter().prompts().back().buttons, Buttons::YesNo);
    EXPECT_EQ(count("cardhuan"), 0);
    EXPECT_FALSE(spending().front().repaid);
    EXPECT_EQ(ledger.statement(card).available, yuan("9950"));
}

TEST_F(RepaymentOpsTest, RefusalsWriteNothing)
{
    // A second card whose statement row is deleted just below. That makes 7000 a known card
    // without a statement, which must be refused like the unknown 999.
    ledger.addCard(QStringLiteral("7000"), QStringLiteral("5"));
    db().execute(R"(DELETE FROM cardzhang WHERE "卡号id" = ?1)", QString::number(card + 1));
    struct Case {
        const char* card;
        const char* amount;
        bool deposit;
        bool interest;
        const char* overflow;
        QString message;
        QString title;
    };
    const QString app = QStringLiteral("Paydove");
    const QString hint = QStringLiteral("提示");
    // Input errors carry the application title held in app. The empty amount is caught before any
    // card check. 1e13 is rejected as not a number. The placeholder 请选择卡号 counts as a non-numeric
    // card. A ticked interest box needs a numeric overflow amount.
    const Case cases[] = {
        {"6222", "", false, false, "", QStringLiteral("请输入消费金额！"), app},
        {"6222", "12a", false, false, "", QStringLiteral("金额请输入数字！"), app},
        {"6222", "1e13", false, false, "", QStringLiteral("金额请输入数字！"), app},
        {"", "100", false, false, "", QStringLiteral("请选择消费卡号！"), app},
        {"请选择卡号", "100", false, false, "", QStringLiteral("卡号输入非数字！"), app},
        {"6222", "300", false, true, "", QStringLiteral("溢出金额请输入数字！"), app},
        {"6222", "300", true, true, "一百", QStringLiteral("溢出金额请输入数字！"), app},
        {"999", "100", false, false, "", kBQ, hint},
        {"999", "100", true, false, "", kBQ, hint},
        {"7000", "100", false, false, "", kBQ, hint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.card) + " " + c.amount + " " + c.overflow);
        RepaymentForm f = form(c.amount, c.deposit, c.interest, c.overflow);
        f.card = QString::fromUtf8(c.card);
        // Each refusal shows one message and nothing else; its title is read from the last prompt.
        ledger.prompter().expect(c.message);
        EXPECT_EQ(saveRepayment(ledger.ctx(), f), RepaymentResult::Refused);
        EXPECT_EQ(ledger.prompter().prompts().back().title, c.title);
    }
    // After all refusals, nothing was written and the credit still stands at the fixture's limit
    // of 10000.
    EXPECT_EQ(count("cardhuan"), 0);
    EXPECT_EQ(count("cardliushui"), 0);
    EXPECT_EQ(ledger.statement(card).available, Money::fromYuan(10000));
}

// The card's deposit is allocated as it stands when the save runs, not as it
// stood when the question was shown: the other program may have spent it
// while the question was open.
TEST_F(RepaymentOpsTest, DepositIsReadInsideTheSave)
{
    // Answers Yes to every prompt. Before its first answer only, it runs whileAsked: std::exchange
    // clears it, so later prompts such as the success message do not rewrite the statement again.
    struct WritingPrompter final : Prompter {
        std::function<void()> whileAsked;
        Answer ask(const QString&, const QString&, Buttons) override
        {
            if (whileAsked)
                std::exchange(whileAsked, nullptr)();
            return Answer::Yes;
        }
    } prompter;
    // While the question is open, available drops from 10050 to 10000, so the deposit of 50 is
    // gone.
    prompter.whileAsked = [&] { setStatement(yuan("10000"), yuan("200"), Money()); };
    // A context that uses this prompter instead of the ledger's own.
    Context ctx{db(), prompter, ledger.clock()};
    ledger.addSpending(card, QStringLiteral("2024-02-10 00:00:00"), yuan("200"));
    setStatement(yuan("10050"), yuan("200"), Money());  // a deposit of 50

    // Penalty 10 from the overflow box. 10000 - 10 + 100 = 10090. Only the 100 typed is allocated,
    // so the 200 row is cut to 100, and the penalty row is the second row.
    EXPECT_EQ(saveRepayment(ctx, form("100", false, true, "10")), RepaymentResult::Saved);
    const auto rows = spending();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].amount, yuan("100"));  // 100 repaid; the spent deposit is not counted again
    EXPECT_FALSE(rows[0].repaid);
    EXPECT_EQ(ledger.statement(card).available, yuan("10090"));
}

TEST_F(RepaymentOpsTest, InterestBoxAddsThePenaltyRowBeforeAllocating)
{
    ledger.addSpending(card, QStringLiteral("2024-02-10 00:00:00"), yuan("200"));
    setStatement(yuan("9800"), yuan("200"), Money());
    // The overflow box holds the excess of typed over due: 300 - 200 = 100, which becomes the
    // penalty.
    ASSERT_EQ(overflowText(QStringLiteral("300"), QStringLiteral("200")), QStringLiteral("100"));
    ledger.prompter().expect(question(4), Answer::Yes);
    ledger.prompter().expect(QStringLiteral("还款更新成功！"));
    EXPECT_EQ(saveRepayment(ledger.ctx(), form("300", false, true, "100")), RepaymentResult::Saved);

    Statement st = db().prepare(R"(SELECT "消费日期", "消费金额", "是否还款", "是否费用", "备注" FROM cardliushui)"
                                R"( WHERE "备注" = '还款操作时系统自动生成的罚款记录')");
    ASSERT_TRUE(st.next());
    // The day before billing day 5 in the fixture's month.
    EXPECT_EQ(st.text(0), QStringLiteral("2024-03-04 00:00:00"));
    EXPECT_EQ(st.money(1), yuan("100"));
    EXPECT_TRUE(st.flag(2));  // covered by the allocation
    // The penalty is recorded as spending, not as a fee.
    EXPECT_FALSE(st.flag(3));
    EXPECT_FALSE(st.next());
    for (const Spending& s : spending())
        EXPECT_TRUE(s.repaid);
    // 9800 - 100 + 300: nothing left over.
    EXPECT_EQ(ledger.statement(card).available, Money::fromYuan(10000));
}

// Fees are owed outside the limit and never took credit: the part of a
// repayment that pays them frees none. A penalty is taken once the
// repayment is in, so that it raises the limit only when even that does not
// cover it. Each case is worked by hand; before these rules the first two
// ended with credit nobody paid for, the third with a raised limit.
TEST_F(RepaymentOpsTest, FeesPaidFreeNoCreditAndAPenaltyFollowsTheRepayment)
{
    struct Row {
        const char* date;
        const char* amount;
        bool fee;
    };
    struct Case {
        const char* name;
        const char* limit;
        std::vector<Row> unpaid;  // billed, charged as spending (a fee takes no credit)
        const char* amount;
        const char* penalty;  // nullptr: 利息/手续费 not ticked
        int question;
        const char* available;  // after
        const char* limitAfter;
        const char* owed;  // unpaid afterwards
    };
    const Case cases[] = {
        // An older fee of 120 and a spending of 150: a repayment of 150 pays
        // the fee and 30 of the spending. 120 stay owed, and the available
        // credit says so (it used to end at the limit).
        {"fee first",
         "5000",
         {{"2024-02-01", "120", true}, {"2024-02-10", "150", false}},
         "150",
         nullptr,
         0,
         "4880",
         "5000",
         "120"},
        // A fee of 30 and a spending of 100, repaid 130: nothing owed and no
        // deposit (it used to end at 5030 on a limit of 5000).
        {"everything repaid",
         "5000",
         {{"2024-02-01", "30", true}, {"2024-02-10", "100", false}},
         "130",
         nullptr,
         0,
         "5000",
         "5000",
         "0"},
        // The fee is newer than the spending: the repayment stops before it.
        {"fee left unpaid",
         "5000",
         {{"2024-02-01", "100", false}, {"2024-02-10", "50", true}},
         "100",
         nullptr,
         0,
         "5000",
         "5000",
         "50"},
        // No credit left: the repayment of 1100 with a penalty of 100 covers
        // the 1000 owed and the penalty. The limit stays (the penalty used to
        // be taken first, from nothing, and raise the limit by 100).
        {"penalty on a card without credit",
         "1000",
         {{"2024-02-10", "1000", false}},
         "1100",
         "100",
         4,
         "1000",
         "1000",
         "0"},
        // A penalty (typed into the overflow box) beyond what the repayment
        // leaves is a shortfall, as for any spending.
        {"penalty beyond the credit", "1000", {{"2024-02-10", "1000", false}}, "1010", "1500", 4, "0", "1490", "1490"},
    };
    // The 490 comes from the last case: 0 + 1010 - 1500 = -490, so the limit grows from 1000 to
    // 1490. The credit ends at 0, and 1500 - 10 = 1490 of the penalty stays owed.
    const QString raised =
        QStringLiteral("您的可用余额不足，系统默认您是申请了临时额度，已经更改了卡片额度！增加了490元");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().execScript("DELETE FROM cardliushui; DELETE FROM cardhuan;");
        // No WHERE clause: every card gets the limit, and only one card exists here.
        db().execute(R"(UPDATE card SET "人民币额度" = ?1)", yuan(c.limit));
        Money charged;
        Money owed;
        for (const Row& r : c.unpaid) {
            const auto id =
                ledger.addSpending(card, QString::fromUtf8(r.date) + QStringLiteral(" 00:00:00"), yuan(r.amount));
            // Marks the row just added as a fee, using the id that addSpending returned.
            db().execute(R"(UPDATE cardliushui SET "是否费用" = ?1 WHERE "编号" = ?2)", r.fee, id);
            // Fee rows never took credit, so available is the limit minus non-fee rows only. In
            // "fee first" that is 5000 - 150 = 4850; the repayment pays the 120 fee and frees 30,
            // ending at 4880.
            if (!r.fee)
                charged += yuan(r.amount);
            owed += yuan(r.amount);
        }
        setStatement(yuan(c.limit) - charged, owed, Money());
        if (c.question)
            ledger.prompter().expect(question(c.question), Answer::Yes);
        // Only the last case raises the limit, so its extra message is keyed on the case name.
        if (c.name == std::string("penalty beyond the credit"))
            ledger.prompter().expect(raised);
        ledger.prompter().expect(QStringLiteral("还款更新成功！"));

        const bool interest = c.penalty != nullptr;
        // The penalty travels in the overflow box, which stays empty when the box is unticked.
        EXPECT_EQ(saveRepayment(ledger.ctx(), form(c.amount, false, interest, interest ? c.penalty : "")),
                  RepaymentResult::Saved);
        ledger.prompter().verifyAllShown();
        EXPECT_EQ(ledger.statement(card).available, yuan(c.available));
        EXPECT_EQ(ledger.cardLimit(card), yuan(c.limitAfter));
        // A partly repaid row holds its remainder, so summing the unrepaid rows gives what is
        // still owed.
        Money unpaid;
        for (const Spending& s : spending())
            if (!s.repaid)
                unpaid += s.amount;
        EXPECT_EQ(unpaid, yuan(c.owed));
    }
}

TEST_F(RepaymentOpsTest, PenaltyDateIsTheDayBeforeThisMonthsBillingDay)
{
    struct Case {
        QDate today;
        int billingDay;
        QDate penalty;
    };
    // Day 31 in April clamps to the 30th, giving the 29th. Day 30 in February 2023 clamps to the
    // 28th, giving the 27th. Day 1 gives the last day of the previous month: the 29th in leap year
    // 2024.
    const Case cases[] = {
        {QDate(2024, 3, 20), 5, QDate(2024, 3, 4)},
        {QDate(2024, 4, 10), 31, QDate(2024, 4, 29)},  // April has no 31st: its 30th stands in
        {QDate(2023, 2, 10), 30, QDate(2023, 2, 27)},
        {QDate(2024, 3, 20), 1, QDate(2024, 2, 29)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(penaltyDate(c.today, c.billingDay), c.penalty) << c.today.toString(Qt::ISODate).toStdString();
}

TEST_F(RepaymentOpsTest, AFailurePartWayLeavesTheFileAsItWas)
{
    ledger.addSpending(card, QStringLiteral("2024-02-10 00:00:00"), yuan("200"));
    setStatement(yuan("9800"), yuan("200"), Money());
    // The temporary trigger aborts any update to cardliushui, so the save fails once it changes a
    // spending row.
    db().execScript("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON cardliushui BEGIN SELECT RAISE(ABORT, 'disk'); END;");
    // The database error reaches the caller instead of a result. No repayment row is left, the
    // credit is unchanged and no transaction stays open.
    EXPECT_THROW(saveRepayment(ledger.ctx(), form("100")), DbError);
    EXPECT_EQ(count("cardhuan"), 0);
    EXPECT_EQ(ledger.statement(card).available, yuan("9800"));
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(RepaymentOpsTest, AmountDueAndTheEnablingRuleAreExact)
{
    // 1234567 billed plus 0.89 unbilled must give 1234567.89 to the fen.
    setStatement(Money(), yuan("1234567"), yuan("0.89"));
    EXPECT_EQ(amountDue(db(), QStringLiteral("6222")), yuan("1234567.89"));
    EXPECT_EQ(amountDue(db(), QString::number(card)), yuan("1234567.89"));  // an id finds the card too
    EXPECT_EQ(amountDue(db(), QStringLiteral("999")), std::nullopt);
    // With the statement row gone, even the known card has no amount due.
    db().execute(R"(DELETE FROM cardzhang)");
    EXPECT_EQ(amountDue(db(), QStringLiteral("6222")), std::nullopt);

    struct Case {
        const char* amount;
        const char* due;
        TypedAmount result;
    };
    // An empty or non-numeric due gives NoDue. A lone minus sign is not a number. An amount above
    // the due gives Enable, and one at or below it gives Disable.
    const Case cases[] = {
        {"", "100", TypedAmount::Empty},
        {"12a", "100", TypedAmount::NotANumber},
        {"-", "100", TypedAmount::NotANumber},
        {"100", "", TypedAmount::NoDue},
        {"100", "abc", TypedAmount::NoDue},
        {"1234567.9", "1234567.89", TypedAmount::Enable},  // the same number in single precision
        {"1234567.89", "1234567.89", TypedAmount::Disable},
        {"50", "100", TypedAmount::Disable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(typedAmount(QString::fromUtf8(c.amount), QString::fromUtf8(c.due)), c.result) << c.amount;
    // The excess is returned as text to the fen; an empty due gives empty text.
    EXPECT_EQ(overflowText(QStringLiteral("1234567.9"), QStringLiteral("1234567.89")), QStringLiteral("0.01"));
    EXPECT_EQ(overflowText(QStringLiteral("300"), QStringLiteral("")), QString());
}

TEST_F(RepaymentOpsTest, ListRowsNewestFirstAndARepaymentWithoutItsCardKeepsItsPlace)
{
    db().execute(R"(UPDATE card SET "发卡行" = ?1, "有效期" = ?2, "是否独立帐单" = ?3 WHERE "编号" = ?4)",
                 QStringLiteral("招商银行"), QStringLiteral("2026/5"), QStringLiteral("是"), card);
    // Inserts directly into cardhuan and returns the new id as text.
    const auto repay = [&](const QString& cardId, const char* when, const char* amount) {
        db().execute(R"(INSERT INTO cardhuan ("卡号id", "还款日期", "还款金额", "备注") VALUES (?1, ?2, ?3, ?4))",
                     cardId, QString::fromUtf8(when), yuan(amount), QStringLiteral("无"));
        return QString::number(db().lastInsertId());
    };
    const QString first = repay(QString::number(card), "2024-03-01 00:00:00", "100.5");
    // Card id 77 has no card row.
    const QString gone = repay(QStringLiteral("77"), "2024-03-05 00:00:00", "20");
    const QString sameDay = repay(QString::number(card), "2024-03-01 00:00:00", "1234567.89");

    std::vector<RepaymentRow> rows;
    forEachRepaymentRow(db(), [&rows](const RepaymentRow& row) { rows.push_back(row); });
    EXPECT_EQ(repaymentCount(db()), 3);
    ASSERT_EQ(rows.size(), 3u);
    // Newest date first. The two rows of 2024-03-01 are listed by higher id first, so sameDay
    // precedes first.
    EXPECT_EQ(rows[0][repaycol::Id], gone);
    EXPECT_EQ(rows[1][repaycol::Id], sameDay);
    EXPECT_EQ(rows[2][repaycol::Id], first);
    // The date is shown without zero padding and the amount without trailing zeros.
    const QStringList expected = {first,   "卡6222", "6222",   "招商银行", "张三", "10000", "2024/3/1",
                                  "100.5", "无",     "2026/5", "5",        "25",   "是",    ""};
    for (int c = 0; c < repaycol::Count; ++c)
        EXPECT_EQ(rows[2][c], expected[c]) << c;
    EXPECT_EQ(rows[1][repaycol::Amount], QStringLiteral("1234567.89"));
    // A repayment without its card keeps its own id, date, amount and remark, and every card
    // column is empty.
    const QStringList orphan = {gone, "", "", "", "", "", "2024/3/5", "20", "无", "", "", "", "", ""};
    for (int c = 0; c < repaycol::Count; ++c)
        EXPECT_EQ(rows[0][c], orphan[c]) << c;
}
