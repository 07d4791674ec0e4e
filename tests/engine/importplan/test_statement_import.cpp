// A statement's table into the ledger: the cell readers, the columns found
// by their headings and remembered per layout, the rows read as spending,
// repayments or rows left out and given their cards, the rows the ledger
// holds already, and the import booked by the editors' own rules as one
// undo step.

#include "TestSupport.h"
#include "import/StatementImport.h"
#include "ledger/RepaymentOps.h"
#include "ledger/SpendingOps.h"
#include "ledger/Statements.h"
#include "store/Database.h"
#include "store/Journal.h"

#include <gtest/gtest.h>

using namespace import;

namespace {

// Exercises the statement import from single cells to the written ledger. readAmount and readDate
// parse one cell each. findColumns locates the heading row and maps the columns, and
// rememberColumns and rememberedColumns store a chosen map per heading layout. planImport turns
// the data rows into PlannedRow entries: spending, repayment or left out, each with a card, a
// tick, a warning or note and a duplicate flag. importPlan then writes the ticked rows as one
// journal step. The helpers here number the rows from 1, so a planned row's line and the "第 n 行"
// prefix in its warning count the table's lines from 1.
SourceTable tableOf(const std::vector<QStringList>& rows)
{
    SourceTable table;
    table.fileName = QStringLiteral("账单.csv");
    int line = 0;
    for (const QStringList& cells : rows)
        table.rows.push_back({++line, cells});
    return table;
}

// Splits on every bar, so empty fields survive: "a||b|" gives four cells, the last one empty. The
// trailing bars in the bill rows below depend on this.
QStringList cells(const char* line)
{
    return QString::fromUtf8(line).split(u'|');
}

SourceTable tableOf(std::initializer_list<const char*> lines)
{
    std::vector<QStringList> rows;
    for (const char* line : lines)
        rows.push_back(cells(line));
    return tableOf(rows);
}

// Writes the card's display name straight into the card table. The plan's card label is this name
// followed by the last four digits in full-width brackets.
void setCardName(Ledger& l, std::int64_t card, const char* name)
{
    l.db().execute(R"(UPDATE card SET "卡名称" = ?1 WHERE "编号" = ?2)", QString::fromUtf8(name), card);
}

// Overwrites the available balance on the card's statement row. That row keys the card id as text,
// hence QString::number. Setting it above the limit leaves a deposit on the card.
void setAvailable(Ledger& l, std::int64_t card, const char* available)
{
    l.db().execute(R"(UPDATE cardzhang SET "当前可用余额" = ?1 WHERE "卡号id" = ?2)", yuan(available),
                   QString::number(card));
}

// Counts a table's rows. The tests use it to show that a refused import added no spending.
int count(Db& db, const char* table)
{
    Statement st = db.prepare(std::string("SELECT count(*) FROM ") + table);
    st.next();
    return static_cast<int>(st.int64(0));
}

// Lets EXPECT_STREQ print a readable kind on failure. The trailing return covers values outside
// the three enumerators.
const char* kindName(RowKind kind)
{
    switch (kind) {
    case RowKind::Spending:
        return "spending";
    case RowKind::Repayment:
        return "repayment";
    case RowKind::Left:
        return "left";
    }
    return "";
}

}  // namespace

TEST(ReadAmount, ReadsWhatStatementsWriteAndNothingElse)
{
    struct Case {
        const char* text;
        std::optional<const char*> yuan;
    };
    // The accepted forms are: currency marks stripped, full-width digits and signs, one sign
    // before or after, or brackets, and thousands groups of exactly three after the first.
    // Anything else is refused rather than guessed, so "1,2,3" and "12,34" yield no amount instead
    // of 123 or 1234.
    const Case cases[] = {
        {"12.50", "12.5"},
        {"¥1,234.56", "1234.56"},
        {"￥ 88", "88"},
        {"88.00元", "88"},
        {"RMB 5.1", "5.1"},
        {"1,234,567.8", "1234567.8"},
        {"１２３．４５", "123.45"},  // full-width digits and point
        {"－１２", "-12"},           // a full-width minus
        {"-12.5", "-12.5"},
        {"+3", "3"},
        {"12.50-", "-12.5"},  // a sign after the amount, as some banks print it
        {"(12.50)", "-12.5"},
        {"（12.50）", "-12.5"},
        {"-¥30", "-30"},
        {".5", "0.5"},
        {"1.23456", "1.2346"},    // beyond the fourth place: half to even, exactly
        {"1,2,3", std::nullopt},  // a list, not 123
        {"12,34", std::nullopt},
        {"1234,567", std::nullopt},
        {",123", std::nullopt},
        {"1,234,56", std::nullopt},
        {"--5", std::nullopt},
        {"-5-", std::nullopt},
        {"(-5)", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"/", std::nullopt},
        {"1e3", std::nullopt},
        {"12.5.1", std::nullopt},
        {"共3笔", std::nullopt},
        {"2000000000000", std::nullopt},  // beyond what an amount may be
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // ASSERT_EQ stops the test at the first case whose presence differs, so *read is only
        // taken when a value exists.
        const std::optional<Money> read = readAmount(QString::fromUtf8(c.text));
        ASSERT_EQ(read.has_value(), c.yuan.has_value());
        if (read) {
            EXPECT_EQ(*read, yuan(*c.yuan));
        }
    }
}

TEST(ReadDate, ReadsTheCommonFormsWithOrWithoutATime)
{
    struct Case {
        const char* text;
        QDate date;
    };
    // Year-first forms only, with one separator kind throughout, so "2026-12/3" and "2026年12-3"
    // fail. An optional time may follow. An impossible day such as 30 February yields no date.
    const Case cases[] = {
        {"2026-12-03", QDate(2026, 12, 3)},
        {"2026/12/3", QDate(2026, 12, 3)},
        {"2026.12.3", QDate(2026, 12, 3)},
        {"20261203", QDate(2026, 12, 3)},
        {"2026年12月3日", QDate(2026, 12, 3)},
        {"2026-12-03 14:22:10", QDate(2026, 12, 3)},
        {"2026/12/3 9:05", QDate(2026, 12, 3)},
        {"2026-12-03T14:22:10", QDate(2026, 12, 3)},
        {"2026年12月3日 14:22", QDate(2026, 12, 3)},
        {"20261203 142210", QDate(2026, 12, 3)},
        {"２０２６－１２－０３", QDate(2026, 12, 3)},
        {" 2026-12-03 ", QDate(2026, 12, 3)},
        {"46359", QDate(2026, 12, 3)},  // a spreadsheet's day number
        {"2026-02-30", QDate()},
        {"2026-12/3", QDate()},
        {"2026年12-3", QDate()},
        {"12/03/2026", QDate()},
        {"2026-12", QDate()},
        {"20261341", QDate()},
        {"交易时间", QDate()},
        {"", QDate()},
        {"2026-12-03 25", QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // value_or(QDate()) turns a refusal into a null date, so the refused cases compare equal
        // to QDate().
        EXPECT_EQ(readDate(QString::fromUtf8(c.text)).value_or(QDate()), c.date);
    }
}

TEST(FindColumns, FindsTheHeadingRowAndItsColumns)
{
    struct Case {
        const char* name;
        std::vector<const char*> lines;
        ColumnMap expected;
    };
    // Builds the expected map in a fixed argument order: heading row, date, posting date, amount,
    // income, expense, direction, type, card, status, then the text columns. Here -1 means the
    // column is absent.
    const auto map = [](int row, int date, int posting, int amount, int income, int expense, int direction, int type,
                        int card, int status, std::vector<int> text) {
        ColumnMap m;
        m.headingRow = row;
        m.date = date;
        m.postingDate = posting;
        m.amount = amount;
        m.income = income;
        m.expense = expense;
        m.direction = direction;
        m.type = type;
        m.card = card;
        m.status = status;
        m.text = std::move(text);
        return m;
    };
    // In the first case the heading row is index 4, counted from 0 unlike PlannedRow::line. The
    // text columns come out as 2, 3 and 10, counterparty, goods and remark, in heading order,
    // while the two order-number columns are not text.
    const std::vector<Case> cases = {
        {"a wallet bill after its preamble, the remark in the order of its parts",
         {"微信支付账单明细", "微信昵称：[张三]", "起始时间：[2026-12-01 00:00:00]", "",
          "交易时间|交易类型|交易对方|商品|收/支|金额(元)|支付方式|当前状态|交易单号|商户单号|备注",
          "2026-12-03 12:00:00|商户消费|星巴克|拿铁|支出|¥28.00|招商银行信用卡(1234)|支付成功|1|2|/"},
         map(4, 0, -1, 5, -1, -1, 4, 1, 6, 7, {2, 3, 10})},
        {"a bank statement: the transaction date, not the posting date; the yuan booked, not the sale's amount",
         {"记账日期|交易日期|交易摘要|交易金额|入账金额|卡号末四位", "2026-12-04|2026-12-03|消费|10|10|1234"},
         map(0, 1, 0, 4, -1, -1, -1, -1, 5, -1, {2})},
        {"blanks, full-width brackets and colons in the headings",
         {" 交易 日期： | 金额（元） | 摘 要 ", "2026-12-03|10|午餐"},
         map(0, 0, -1, 1, -1, -1, -1, -1, -1, -1, {2})},
        {"money in and out in columns of their own, a posting date alone",
         {"入账日期|摘要|存入|支出|余额", "2026-12-03|工资|100||100"},
         map(0, -1, 0, -1, 2, 3, -1, -1, -1, -1, {1})},
        {"no date among the headings: no heading row",
         {"摘要|金额", "午餐|10"},
         map(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QStringList> rows;
        for (const char* line : c.lines)
            rows.push_back(cells(line));
        // The table's rows are rebuilt per case, so each case's heading index counts only its own
        // lines.
        EXPECT_EQ(findColumns(tableOf(rows)), c.expected);
    }
}

TEST(FindColumns, LooksNoFurtherThanTheFirstThirtyRows)
{
    // Thirty filler rows push the heading to index 30, one past the search. Dropping the first
    // filler puts it at 29, which is found. So the search covers indices 0 to 29.
    std::vector<QStringList> rows(30, QStringList{QStringLiteral("说明")});
    rows.push_back(cells("交易日期|金额"));
    EXPECT_EQ(findColumns(tableOf(rows)).headingRow, -1);
    rows.erase(rows.begin());
    EXPECT_EQ(findColumns(tableOf(rows)).headingRow, 29);
}

TEST(RememberedColumns, AreFoundAgainForTheSameHeadingsWhereverTheyStand)
{
    const SourceTable first =
        tableOf({"导出于 2026-12-05", "日期|对方|收/支|数额|卡", "2026-12-03|星巴克|支出|28|1234"});
    // Before anything is remembered, a layout has no stored map even though findColumns could read
    // it.
    EXPECT_FALSE(rememberedColumns(first));

    // The map stands for a user's own choice: only date, amount, direction, card and text are set,
    // and the rest stay at their defaults.
    ColumnMap chosen;
    chosen.headingRow = 1;
    chosen.date = 0;
    chosen.amount = 3;
    chosen.direction = 2;
    chosen.card = 4;
    chosen.text = {1};
    rememberColumns(first, chosen);

    // The same layout with its headings written a little differently, two
    // lines further down.
    const SourceTable later = tableOf(
        {"账单", "导出于 2026-12-09", "说明", " 日期 |对方：|收/支|数额|卡", "2026-12-08|加油站|支出|300|1234"});
    // The stored map comes back whole. Only headingRow moves, to where the matching headings now
    // stand. Blanks and a full-width colon around a heading do not stop the match.
    ColumnMap expected = chosen;
    expected.headingRow = 3;
    EXPECT_EQ(rememberedColumns(later), expected);

    // One heading that differs ("金额" instead of "数额") is enough for the layout to count as a
    // different one.
    EXPECT_FALSE(rememberedColumns(tableOf({"日期|对方|收/支|金额|卡"})));
}

namespace {

// A ledger with the cards a wallet bill names: two cards ending in 1234 and
// 5678, and two that share the last four 4321.
struct WalletLedger : ::testing::Test {
    Ledger l;
    std::int64_t cmb = l.addCard(QStringLiteral("6225880000001234"), QStringLiteral("5"));
    std::int64_t icbc = l.addCard(QStringLiteral("6222020000005678"), QStringLiteral("10"));
    // twinA and twinB share the last four digits 4321, so a row naming only those digits cannot be
    // resolved to one card.
    std::int64_t twinA = l.addCard(QStringLiteral("4367420000004321"), QStringLiteral("10"));
    std::int64_t twinB = l.addCard(QStringLiteral("5187100000004321"), QStringLiteral("10"));
    WalletLedger()
    {
        setCardName(l, cmb, "招行白金");
        setCardName(l, icbc, "工行");
    }
};

}  // namespace

TEST_F(WalletLedger, AWalletBillNamesItsCardsByLastFourAndLeavesOutWhatNoCardPaid)
{
    const SourceTable bill = tableOf({
        "支付宝交易记录明细查询",
        "账号:[zhangsan@example.com]",
        "交易时间|交易分类|交易对方|商品说明|收/支|金额|收/付款方式|交易状态|备注",
        "2026-12-01 08:10:00|餐饮美食|星巴克|拿铁|支出|28.00|招商银行信用卡(1234)|交易成功|",
        "2026-12-01 12:00:00|交通出行|滴滴出行|快车|支出|35.50|工商银行信用卡(5678)|交易成功|",
        "2026-12-02 09:00:00|其他|李四|红包|收入|200.00||交易成功|",
        "2026-12-02 10:00:00|转账红包|王五|转账|支出|100.00|招商银行信用卡(1234)|交易成功|",
        "2026-12-02 11:00:00|投资理财|余额宝|余额宝-转入|不计收支|500.00|账户余额|交易成功|",
        "2026-12-03 19:00:00|日用百货|超市|购物|支出|66.00|花呗|交易成功|",
        "2026-12-04 09:00:00|信用卡还款|招商银行|信用卡还款-尾号1234|支出|1000.00|余额宝|交易成功|",
        "2026-12-04 10:00:00|退款|星巴克|退款-拿铁|收入|28.00|招商银行信用卡(1234)|退款成功|",
        "2026-12-05 10:00:00|餐饮美食|面馆|牛肉面|支出|18.00|浦发银行信用卡(9999)|交易成功|",
        "2026-12-05 11:00:00|餐饮美食|面馆|牛肉面|支出|18.00|交通银行信用卡(4321)|交易成功|",
        "昨天|餐饮美食|面馆|牛肉面|支出|18.00|招商银行信用卡(1234)|交易成功|",
        "2026-12-06 11:00:00|餐饮美食|面馆|牛肉面|支出|十八元|招商银行信用卡(1234)|交易成功|",
        "2026-12-07 11:00:00|数码电器|商城|耳机|支出|399.00|招商银行信用卡(1234)|交易关闭|",
        "共12笔记录",
        "收入：2笔 228.00元",
        "支出合计|||||1347.50|||",
    });
    // usable() must hold before planning. Here it depends on the heading being found at index 2,
    // after the title and account lines.
    const ColumnMap columns = findColumns(bill);
    ASSERT_TRUE(columns.usable());
    // No card is passed for the file, so each row's card comes from its payment-method text or its
    // remark.
    const Plan plan = planImport(l.db(), bill, columns);

    struct Expected {
        int line;
        RowKind kind;
        std::int64_t card;
        const char* amount;
        bool ticked;
        const char* warningOrNote;
        const char* text;
    };
    const Expected expected[] = {
        {4, RowKind::Spending, cmb, "28", true, "", "星巴克 拿铁"},
        {5, RowKind::Spending, icbc, "35.5", true, "", "滴滴出行 快车"},
        {6, RowKind::Left, 0, "200", false, "收入", "李四 红包"},
        {7, RowKind::Left, 0, "100", false, "转账或充值", "王五 转账"},
        {8, RowKind::Left, 0, "500", false, "不计收支", "余额宝 余额宝-转入"},
        {9, RowKind::Left, 0, "66", false, "不是信用卡支付", "超市 购物"},
        {10, RowKind::Repayment, cmb, "1000", true, "", "招商银行 信用卡还款-尾号1234"},
        {11, RowKind::Repayment, cmb, "28", true, "", "星巴克 退款-拿铁"},
        {12, RowKind::Spending, 0, "18", false, "第 12 行：未知的卡", "面馆 牛肉面"},
        {13, RowKind::Spending, 0, "18", false, "第 13 行：尾号4321对应多张卡", "面馆 牛肉面"},
        {14, RowKind::Spending, cmb, "18", false, "第 14 行：日期无法识别", "面馆 牛肉面"},
        {15, RowKind::Spending, cmb, "0", false, "第 15 行：金额无法识别", "面馆 牛肉面"},
        {16, RowKind::Left, 0, "399", false, "交易未成功", "商城 耳机"},
    };
    ASSERT_EQ(plan.rows.size(), std::size(expected));
    for (std::size_t i = 0; i < plan.rows.size(); ++i) {
        const PlannedRow& r = plan.rows[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.line);
        EXPECT_EQ(r.line, e.line);
        EXPECT_STREQ(kindName(r.kind), kindName(e.kind));
        EXPECT_EQ(r.cardId, e.card);
        EXPECT_EQ(r.amount, yuan(e.amount));
        EXPECT_EQ(r.ticked, e.ticked);
        // Left rows carry their reason in note and problem rows in warning. The check reads
        // whichever is set.
        EXPECT_EQ(r.warning.isEmpty() ? r.note : r.warning, QString::fromUtf8(e.warningOrNote));
        EXPECT_EQ(r.text, QString::fromUtf8(e.text));
        EXPECT_FALSE(r.duplicate);
    }
    EXPECT_EQ(plan.rows[0].card, QStringLiteral("招行白金（尾号1234）"));
    EXPECT_EQ(plan.rows[0].date, QDate(2026, 12, 1));
    EXPECT_EQ(plan.rows[8].card, QStringLiteral("浦发银行信用卡(9999)"));
}

TEST_F(WalletLedger, ABankStatementGoesByItsDirectionColumnAndTheCardChosenForTheFile)
{
    const SourceTable statement = tableOf({
        "招商银行信用卡对账单",
        "交易日期|记账日期|交易摘要|人民币金额|借贷标志",
        "2026/11/28|2026/11/30|京东商城|299.00|借",
        "2026/12/01|2026/12/01|网上银行还款|1,000.00|贷",
        "2026/12/02|2026/12/03|京东商城退货|99.00|贷",
        "|2026/12/05|年费|100.00|借",
        "2026/12/06|2026/12/06|美团|-45.00|",
        "本期应还总额|||1,301.00|",
    });
    // Passing icbc names the card for every row of the file, so no card column is needed and every
    // row is ticked.
    const Plan plan = planImport(l.db(), statement, findColumns(statement), icbc);

    struct Expected {
        QDate date;
        RowKind kind;
        const char* amount;
    };
    // "借" is spending and "贷" a repayment. Amounts are stored positive whichever way they are
    // signed in the file. The closing total line has no date of either kind and yields no row.
    const Expected expected[] = {
        {QDate(2026, 11, 28), RowKind::Spending, "299"},  // the transaction date, not the posting date
        {QDate(2026, 12, 1), RowKind::Repayment, "1000"},
        {QDate(2026, 12, 2), RowKind::Repayment, "99"},  // a refund credits the card as a repayment does
        {QDate(2026, 12, 5), RowKind::Spending, "100"},  // the posting date where no other is given
        {QDate(2026, 12, 6), RowKind::Repayment, "45"},  // no direction: a negative amount is money in
    };
    ASSERT_EQ(plan.rows.size(), std::size(expected));
    for (std::size_t i = 0; i < plan.rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plan.rows[i].date, expected[i].date);
        EXPECT_STREQ(kindName(plan.rows[i].kind), kindName(expected[i].kind));
        EXPECT_EQ(plan.rows[i].amount, yuan(expected[i].amount));
        EXPECT_EQ(plan.rows[i].cardId, icbc);
        EXPECT_EQ(plan.rows[i].card, QStringLiteral("工行（尾号5678）"));
        EXPECT_TRUE(plan.rows[i].ticked);
    }

    // Without a card for the file, the rows name none.
    const Plan unnamed = planImport(l.db(), statement, findColumns(statement));
    EXPECT_EQ(unnamed.rows[0].warning, QStringLiteral("第 3 行：未知的卡"));
    EXPECT_FALSE(unnamed.rows[0].ticked);
}

namespace {

// The rows the import and the editors are given alike.
struct Entry {
    // The same four fields feed both statementOf and the editor forms, so the two paths receive
    // identical input.
    const char* date;
    bool repayment;
    const char* amount;
    const char* text;
};

SourceTable statementOf(std::initializer_list<Entry> entries)
{
    std::vector<QStringList> rows{cells("交易日期|摘要|金额|借贷标志")};
    for (const Entry& e : entries)
        rows.push_back({QString::fromUtf8(e.date), QString::fromUtf8(e.text), QString::fromUtf8(e.amount),
                        e.repayment ? QStringLiteral("贷") : QStringLiteral("借")});
    return tableOf(rows);
}

// The ledger every import test starts from: one card with a deposit of 200
// on a limit of 1000, and a spending of last month.
struct ImportLedger : ::testing::Test {
    Ledger l;
    // The limit is 1000 and the available balance is then set to 1200, leaving 200 as deposit. The
    // clock is fixed at 10 December 2026, after every kMonth date.
    std::int64_t card = l.addCard(QStringLiteral("6225880000001234"), QStringLiteral("5"), yuan("1000"));
    ImportLedger()
    {
        setAvailable(l, card, "1200");
        l.clock().setToday(QDate(2026, 12, 10));
    }

    // Every import test plans with the fixture's card named for the file, so card lookup never
    // decides the outcome.
    Plan plan(const SourceTable& table) { return planImport(l.db(), table, findColumns(table), card); }
};

const std::initializer_list<Entry> kMonth = {
    {"2026-12-03", false, "900", "家电"},  // beyond the credit left: the limit is raised
    {"2026-12-01", false, "150", "午餐"},  // paid by the deposit: stored as repaid
    {"2026-12-02", false, "300", "超市"},  // stored less the deposit left
    {"2026-12-05", true, "500", "还款"},   // pays 250, then part of the 900
    {"2026-12-06", false, "20", "咖啡"},
};

}  // namespace

TEST_F(ImportLedger, BooksTheRowsAsTheEditorsWouldInDateOrder)
{
    const ImportOutcome outcome = importPlan(l.ctx(), plan(statementOf(kMonth)));
    ASSERT_TRUE(outcome.written) << outcome.refusal.toStdString();
    EXPECT_EQ(outcome.spendings, 4);
    EXPECT_EQ(outcome.repayments, 1);
    // In date order, 150 takes 150 of the 200 deposit and 300 takes the last 50, using 250 of the
    // 1000 credit. That leaves 750 of credit, so the 900 needs 150 more and the limit rises to
    // 1150.
    EXPECT_EQ(outcome.limitRaised, yuan("150"));
    // The import asks nothing. The editors below are given AnswersYes so that any question they
    // put, such as raising the limit, is accepted the same way.
    EXPECT_TRUE(l.prompter().prompts().empty());

    // The same rows through the editors, in date order, on a ledger alike.
    Ledger e;
    const std::int64_t same = e.addCard(QStringLiteral("6225880000001234"), QStringLiteral("5"), yuan("1000"));
    setAvailable(e, same, "1200");
    e.clock().setToday(QDate(2026, 12, 10));
    AnswersYes yes;
    Context editors{e.db(), yes, e.clock()};
    // Indices 1, 2, 0, 3, 4 replay kMonth in date order, the order the import books in. Another
    // order would change how the deposit and the repayment are spread.
    for (const Entry& entry :
         {kMonth.begin()[1], kMonth.begin()[2], kMonth.begin()[0], kMonth.begin()[3], kMonth.begin()[4]}) {
        const QDate date = QDate::fromString(QString::fromUtf8(entry.date), u"yyyy-MM-dd");
        if (entry.repayment) {
            ledger::RepaymentForm form;
            form.date = date;
            form.card = QStringLiteral("6225880000001234");
            form.amount = QString::fromUtf8(entry.amount);
            form.remark = QString::fromUtf8(entry.text);
            ASSERT_EQ(ledger::saveRepayment(editors, form), ledger::RepaymentResult::Saved);
        } else {
            ledger::SpendingForm form;
            form.date = date;
            form.card = QStringLiteral("6225880000001234");
            form.amount = QString::fromUtf8(entry.amount);
            form.remark = QString::fromUtf8(entry.text);
            ASSERT_EQ(ledger::saveSpending(editors, form), ledger::SaveResult::Saved);
        }
    }
    // Equal dumps show the import stored the same rows, amounts, flags and remarks as the editors.
    EXPECT_EQ(ledgerRows(l.db()), ledgerRows(e.db()));
    EXPECT_EQ(l.cardLimit(card), yuan("1150"));
}

TEST_F(ImportLedger, ImportingTheSameFileAgainAddsNothing)
{
    const SourceTable file = statementOf(kMonth);
    ASSERT_TRUE(importPlan(l.ctx(), plan(file)).written);
    const QString imported = ledgerRows(l.db());

    // The rows are stored changed: one less the deposit, one lowered by the
    // repayment with a note in its remark, one marked repaid.
    const Plan again = plan(file);
    for (const PlannedRow& r : again.rows) {
        SCOPED_TRACE(r.line);
        EXPECT_TRUE(r.duplicate);
        EXPECT_FALSE(r.ticked);
        EXPECT_EQ(r.note, QStringLiteral("已记录"));
    }
    // With nothing ticked, importPlan refuses with a message and writes nothing, not even an empty
    // journal step.
    const ImportOutcome outcome = importPlan(l.ctx(), again);
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(outcome.refusal, QStringLiteral("没有要导入的行。"));
    EXPECT_EQ(ledgerRows(l.db()), imported);
}

TEST_F(ImportLedger, RowsAlreadyRecordedAreUntickedOncePerStoredRow)
{
    // Typed by hand: a coffee, and a fuel bill of the same amount as a meal.
    AnswersYes yes;
    Context typed{l.db(), yes, l.clock()};
    // Saved through the editor on 1 December, so these stored rows are what the plan is matched
    // against.
    for (const auto& [amount, remark] : {std::pair{"28", "星巴克"}, std::pair{"60", "加油"}}) {
        ledger::SpendingForm form;
        form.date = QDate(2026, 12, 1);
        form.card = QStringLiteral("6225880000001234");
        form.amount = QString::fromUtf8(amount);
        form.remark = QString::fromUtf8(remark);
        ASSERT_EQ(ledger::saveSpending(typed, form), ledger::SaveResult::Saved);
    }
    const Plan p = plan(statementOf({
        {"2026-12-01", false, "28", "星巴克 拿铁"},  // the typed remark is part of it
        {"2026-12-01", false, "28", "星巴克 拿铁"},  // a second coffee that day: new
        {"2026-12-01", false, "60", "面馆"},         // the same amount, another text
        {"2026-12-02", false, "60", "加油"},         // another day
        {"2026-12-01", true, "28", "星巴克"},        // a repayment is no spending
    }));
    // A stored row is matched when the card, day and amount agree, the row is spending, and the
    // stored remark appears within the planned text. Each stored row is claimed at most once, so
    // the second identical coffee is new.
    const bool duplicate[] = {true, false, false, false, false};
    ASSERT_EQ(p.rows.size(), std::size(duplicate));
    for (std::size_t i = 0; i < p.rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.rows[i].duplicate, duplicate[i]);
        EXPECT_EQ(p.rows[i].ticked, !duplicate[i]);
    }
}

TEST_F(ImportLedger, UndoRestoresTheFileExactlyAndRedoPutsTheImportBack)
{
    // The statements' sums are derived: undo and redo recompute them, so the
    // file is compared as the windows show it, its statements up to date.
    const auto state = [this] {
        recomputeStatements(l.ctx());
        return ledgerRows(l.db());
    };
    const QString before = state();
    ASSERT_TRUE(importPlan(l.ctx(), plan(statementOf(kMonth))).written);
    const QString after = state();
    ASSERT_NE(after, before);
    // The journal names the step by the number of rows booked: five here, counting the repayment.
    EXPECT_EQ(journal::nextUndo(l.db()), QStringLiteral("导入 5 笔"));

    const journal::Result undone = journal::undo(l.ctx());
    EXPECT_EQ(undone.outcome, journal::Outcome::Done);
    EXPECT_EQ(undone.name, QStringLiteral("导入 5 笔"));
    // Undo must return the file to the pre-import snapshot exactly, derived sums included.
    EXPECT_EQ(ledgerRows(l.db()), before);

    EXPECT_EQ(journal::redo(l.ctx()).outcome, journal::Outcome::Done);
    EXPECT_EQ(ledgerRows(l.db()), after);
}

TEST_F(ImportLedger, ARefusedRowWritesNothingAtAll)
{
    // The statement row is deleted right after the card is added, so this card has no statement
    // row.
    const std::int64_t damaged = l.addCard(QStringLiteral("6222020000005678"), QStringLiteral("10"));
    l.db().execute(R"(DELETE FROM cardzhang WHERE "卡号id" = ?1)", QString::number(damaged));
    Plan p = plan(statementOf({{"2026-12-01", false, "10", "午餐"}, {"2026-12-02", true, "10", "还款"}}));
    p.rows[1].cardId = damaged;
    const QString before = ledgerRows(l.db());
    const int entries = static_cast<int>(journal::history(l.db()).size());

    const ImportOutcome outcome = importPlan(l.ctx(), p);
    EXPECT_FALSE(outcome.written);
    EXPECT_TRUE(outcome.refusal.startsWith(QStringLiteral("第 3 行："))) << outcome.refusal.toStdString();
    EXPECT_EQ(ledgerRows(l.db()), before);
    // No journal entry is added for a refused import.
    EXPECT_EQ(static_cast<int>(journal::history(l.db()).size()), entries);
    EXPECT_EQ(count(l.db(), "cardliushui"), 0);
}
