// Saving, changing and deleting spending without a window: the entry checks,
// the deposit rule, the credit given back and taken, the fatal reports, and
// the rows of the spending list.

#include "Dates.h"
#include "ErrorReport.h"
#include "SpendingOps.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace ledger;

namespace {

struct Row {
    QString cardId;
    QString date;
    Money amount;
    QString remark;
    bool repaid = false;
    bool fee = false;
};

Row row(Ledger& l, std::int64_t id)
{
    Statement st = l.db().prepare(R"(SELECT "卡号id", "消费日期", "消费金额", "备注", "是否还款", "是否费用" )"
                                  R"(FROM cardliushui WHERE "编号" = ?1)");
    st.bind(1, id);
    if (!st.next()) {
        ADD_FAILURE() << "no spending " << id;
        return {};
    }
    return {st.text(0), st.text(1), st.money(2), st.text(3), st.flag(4), st.flag(5)};
}

int rowCount(Ledger& l)
{
    Statement st = l.db().prepare("SELECT count(*) FROM cardliushui");
    st.next();
    return static_cast<int>(st.int64(0));
}

void setAvailable(Ledger& l, std::int64_t card, const char* available)
{
    l.db().execute(R"(UPDATE cardzhang SET "当前可用余额" = ?1 WHERE "卡号id" = ?2)", yuan(available),
                   QString::number(card));
}

SpendingForm newForm(const char* card, const char* amount, const char* remark = "午餐", bool fee = false)
{
    SpendingForm f;
    f.date = QDate(2024, 3, 18);
    f.card = QString::fromUtf8(card);
    f.amount = QString::fromUtf8(amount);
    f.remark = QString::fromUtf8(remark);
    f.fee = fee;
    return f;
}

std::int64_t lastId(Ledger& l)
{
    Statement st = l.db().prepare(R"(SELECT max("编号") FROM cardliushui)");
    st.next();
    return st.int64(0);
}

const QString kSaved = QStringLiteral("消费更新成功！");

}  // namespace

TEST(SaveSpending, RefusesTheFirstFailingEntryAndWritesNothing)
{
    struct Case {
        const char* card;
        const char* amount;
        const char* message;
    };
    const Case cases[] = {
        {"4392", "", "请输入消费金额！"},
        {"", "", "请输入消费金额！"},
        {"4392", "12元", "金额请输入数字！"},
        {"4392", "2000000000000", "金额请输入数字！"},  // beyond what an amount may be
        {"", "12", "请选择消费卡号！"},
        {"请选择消费卡号", "12", "卡号输入非数字！"},  // the prompt left in place
        {"9999", "12", "卡号错误，错误号为XF_001！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Ledger l;
        const auto card = l.addCard(QStringLiteral("4392"), QStringLiteral("5"), yuan("1000"));
        l.prompter().expect(QString::fromUtf8(c.message));
        SpendingForm f = newForm(c.card, c.amount);
        EXPECT_EQ(saveSpending(l.ctx(), f), SaveResult::Refused);
        EXPECT_EQ(rowCount(l), 0);
        EXPECT_EQ(l.statement(card).available, yuan("1000"));
        EXPECT_FALSE(l.db().inTransaction());
    }
}

TEST(SaveSpending, ANewSpendingIsPaidFromTheDepositFirstAndTakesTheWholeAmount)
{
    struct Case {
        const char* name;
        const char* available;  // limit 1000
        const char* amount;
        bool fee;
        const char* stored;
        bool repaid;
        const char* availableAfter;
        const char* limitAfter;
    };
    const Case cases[] = {
        {"deposit covers it", "1200", "100", false, "100", true, "1100", "1000"},
        {"deposit covers part", "1200", "300", false, "100", false, "900", "1000"},
        {"deposit equals it", "1200", "200", false, "0", false, "1000", "1000"},
        {"no deposit", "1000", "300.55", false, "300.55", false, "699.45", "1000"},
        {"available at the limit exactly", "1000", "0.01", false, "0.01", false, "999.99", "1000"},
        // A fee is not charged against the available credit, nor paid by the deposit in it.
        {"fee on a deposit", "1200", "50", true, "50", false, "1200", "1000"},
        {"fee", "400", "50", true, "50", false, "400", "1000"},
        {"beyond the available credit", "200", "350", false, "350", false, "0", "1150"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ledger l;
        const auto card = l.addCard(QStringLiteral("4392"), QStringLiteral("5"), yuan("1000"));
        setAvailable(l, card, c.available);
        if (QString::fromUtf8(c.limitAfter) != QStringLiteral("1000"))
            l.prompter().expect(
                QStringLiteral("您的可用余额不足，系统默认您是申请了临时额度，已经更改了卡片额度！增加了150元"));
        l.prompter().expect(kSaved);
        SpendingForm f = newForm("4392", c.amount, "", c.fee);
        ASSERT_EQ(saveSpending(l.ctx(), f), SaveResult::Saved);
        EXPECT_EQ(f.remark, QStringLiteral("无"));

        const Row r = row(l, lastId(l));
        EXPECT_EQ(r.cardId, QString::number(card));
        EXPECT_EQ(r.date, QStringLiteral("2024-03-18 00:00:00"));
        EXPECT_EQ(r.amount, yuan(c.stored));
        EXPECT_EQ(r.repaid, c.repaid);
        EXPECT_EQ(r.fee, c.fee);
        EXPECT_EQ(r.remark, QStringLiteral("无"));
        EXPECT_EQ(l.statement(card).available, yuan(c.availableAfter));
        EXPECT_EQ(l.cardLimit(card), yuan(c.limitAfter));
        EXPECT_FALSE(l.db().inTransaction());
    }
}

TEST(SaveSpending, AChangedSpendingGivesItsOldAmountBackUnlessItWasAFee)
{
    struct Case {
        const char* name;
        const char* available;  // limit 1000, with the stored spending already taken
        const char* old;
        bool wasFee;
        const char* amount;
        bool fee;
        const char* stored;
        bool repaid;
        const char* availableAfter;
    };
    const Case cases[] = {
        {"more", "900", "100", false, "150", false, "150", false, "850"},
        {"less", "900", "100", false, "40", false, "40", false, "960"},
        {"unchanged", "700", "300", false, "300", false, "300", false, "700"},
        {"was a fee", "1000", "100", true, "150", true, "150", false, "1000"},
        {"a fee no longer", "1000", "100", true, "150", false, "150", false, "850"},
        {"now a fee", "900", "100", false, "100", true, "100", false, "1000"},
        // 300 charged, then 500 paid in as a deposit: the deposit without this
        // spending is 500, which pays all of it and is left at 200.
        {"on a deposit, unchanged", "1200", "300", false, "300", false, "300", true, "1200"},
        {"on a deposit, more than it", "1200", "300", false, "600", false, "100", false, "900"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ledger l;
        const auto card = l.addCard(QStringLiteral("4392"), QStringLiteral("5"), yuan("1000"));
        const auto id = l.addSpending(card, QStringLiteral("2024-03-01 00:00:00"), yuan(c.old));
        l.db().execute(R"(UPDATE cardliushui SET "是否费用" = ?1)", c.wasFee);
        setAvailable(l, card, c.available);

        l.prompter().expect(kSaved);
        SpendingForm f = newForm("4392", c.amount, "改过", c.fee);
        f.id = QString::number(id);
        f.wasFee = c.wasFee;
        ASSERT_EQ(saveSpending(l.ctx(), f), SaveResult::Saved);
        const Row r = row(l, id);
        EXPECT_EQ(rowCount(l), 1);
        EXPECT_EQ(r.amount, yuan(c.stored));
        EXPECT_EQ(r.repaid, c.repaid);
        EXPECT_EQ(r.fee, c.fee);
        EXPECT_EQ(r.remark, QStringLiteral("改过"));
        EXPECT_EQ(r.date, QStringLiteral("2024-03-18 00:00:00"));
        EXPECT_EQ(l.statement(card).available, yuan(c.availableAfter));
        EXPECT_EQ(l.cardLimit(card), yuan("1000"));
    }
}

TEST(SaveSpending, AChangedSpendingStaysOnItsCardWhenAnotherCardSharesTheNumber)
{
    Ledger l;
    const auto first = l.addCard(QStringLiteral("4392"), QStringLiteral("5"), yuan("1000"));
    const auto second = l.addCard(QStringLiteral("4392"), QStringLiteral("5"), yuan("1000"));
    const auto id = l.addSpending(first, QStringLiteral("2024-03-01 00:00:00"), yuan("100"));
    setAvailable(l, first, "900");

    l.prompter().expect(kSaved);
    SpendingForm f = newForm("4392", "120");
    f.id = QString::number(id);
    ASSERT_EQ(saveSpending(l.ctx(), f), SaveResult::Saved);
    EXPECT_EQ(row(l, id).cardId, QString::number(first));
    EXPECT_EQ(l.statement(first).available, yuan("880"));
    EXPECT_EQ(l.statement(second).available, yuan("1000"));
}

TEST(SaveSpending, AnEditedIdThatIsNoStoredSpendingIsRefusedWithNothingWritten)
{
    for (const char* id : {"abc", "12.5", "999"}) {
        SCOPED_TRACE(id);
        Ledger l;
        const auto card = l.addCard(QStringLiteral("4392"), QStringLiteral("5"), yuan("1000"));
        l.addSpending(card, QStringLiteral("2024-03-01 00:00:00"), yuan("100"));
        l.prompter().expect(QStringLiteral("数据库出错！"));
        SpendingForm f = newForm("4392", "150");
        f.id = QString::fromUtf8(id);
        EXPECT_EQ(saveSpending(l.ctx(), f), SaveResult::Missing);
        EXPECT_EQ(rowCount(l), 1);
        EXPECT_EQ(l.statement(card).available, yuan("1000"));
        EXPECT_FALSE(l.db().inTransaction());
    }
}

TEST(SaveSpending, ACardWithoutItsStatementRowIsAFatalReportWithNothingSaved)
{
    Ledger l;
    l.addCard(QStringLiteral("4392"), QStringLiteral("5"), yuan("1000"));
    l.db().execute("DELETE FROM cardzhang");
    SpendingForm f = newForm("4392", "100");
    expectFatal([&] { saveSpending(l.ctx(), f); }, errorReportText(QStringLiteral("XF_0_CM1_01"), true));
    EXPECT_EQ(rowCount(l), 0);
    EXPECT_FALSE(l.db().inTransaction());
}

TEST(DeleteSpending, AsksThenRemovesTheRowAndGivesItsAmountBackUnlessAFee)
{
    struct Case {
        const char* name;
        Answer answer;
        bool wasFee;
        const char* id;  // nullptr: the stored spending's
        std::vector<const char*> messages;
        DeleteResult result;
        int rowsAfter;
        const char* availableAfter;
    };
    const QString ask = QStringLiteral("确认删除此消费信息？");
    const Case cases[] = {
        {"cancelled", Answer::Cancel, false, nullptr, {}, DeleteResult::Cancelled, 1, "900"},
        {"charged", Answer::Ok, false, nullptr, {"删除成功！"}, DeleteResult::Deleted, 0, "1000"},
        {"a fee", Answer::Ok, true, nullptr, {"删除成功！"}, DeleteResult::Deleted, 0, "900"},
        {"already gone", Answer::Ok, false, "999", {"删除成功！"}, DeleteResult::Deleted, 1, "900"},
        {"not an id", Answer::Ok, false, "x1", {"数据库出错！"}, DeleteResult::Missing, 1, "900"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ledger l;
        const auto card = l.addCard(QStringLiteral("4392"), QStringLiteral("5"), yuan("1000"));
        const auto id = l.addSpending(card, QStringLiteral("2024-03-01 00:00:00"), yuan("100"));
        setAvailable(l, card, "900");
        l.prompter().expect(ask, c.answer);
        for (const char* m : c.messages)
            l.prompter().expect(QString::fromUtf8(m));
        EXPECT_EQ(deleteSpending(l.ctx(), c.id ? QString::fromUtf8(c.id) : QString::number(id), c.wasFee), c.result);
        EXPECT_EQ(l.prompter().prompts().front().title, QStringLiteral("删除确认"));
        EXPECT_EQ(l.prompter().prompts().front().buttons, Buttons::OkCancel);
        EXPECT_EQ(rowCount(l), c.rowsAfter);
        EXPECT_EQ(l.statement(card).available, yuan(c.availableAfter));
    }
}

TEST(SpendingRows, NewestFirstWithTheirCardsColumnsAndWithoutRowsOfMissingCards)
{
    Ledger l;
    EXPECT_EQ(spendingCount(l.db()), 0);
    int calls = 0;
    EXPECT_EQ(spendingRows(l.db(), [&](const SpendingTexts&) { ++calls; }), 0);
    EXPECT_EQ(calls, 0);

    const auto a = l.addCard(QStringLiteral("4392"), QStringLiteral("5"), yuan("12000.5"));
    const auto b = l.addCard(QStringLiteral("6225"), QStringLiteral("20"), yuan("3000"));
    l.db().execute(
        R"(UPDATE card SET "发卡行" = '招商银行', "有效期" = '2027/5', "是否独立帐单" = '是' WHERE "编号" = ?1)", a);
    const auto older = l.addSpending(a, QStringLiteral("2024-03-01 00:00:00"), yuan("12.5"), true);
    const auto sameDayFirst = l.addSpending(b, QStringLiteral("2024-03-05 00:00:00"), yuan("100"));
    l.addSpending(77, QStringLiteral("2024-03-04 00:00:00"), yuan("1"));  // its card is gone
    const auto sameDayLast = l.addSpending(a, QStringLiteral("2024-03-05 00:00:00"), yuan("-0.01"));
    l.db().execute(R"(UPDATE cardliushui SET "是否费用" = 1, "备注" = '年费' WHERE "编号" = ?1)", sameDayLast);
    // Entered last, spent first: the day orders, not the entry.
    const auto enteredLate = l.addSpending(b, QStringLiteral("2024-02-20 00:00:00"), yuan("8"));

    EXPECT_EQ(spendingCount(l.db()), 5);
    std::vector<SpendingTexts> rows;
    EXPECT_EQ(spendingRows(l.db(), [&](const SpendingTexts& t) { rows.push_back(t); }), 4);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][spendcol::Id], QString::number(sameDayLast));
    EXPECT_EQ(rows[1][spendcol::Id], QString::number(sameDayFirst));
    EXPECT_EQ(rows[2][spendcol::Id], QString::number(older));
    EXPECT_EQ(rows[3][spendcol::Id], QString::number(enteredLate));

    const SpendingTexts expected = {QString::number(sameDayLast),
                                    "卡4392",
                                    "4392",
                                    "招商银行",
                                    "张三",
                                    "12000.5",
                                    "2024/3/5",
                                    "-0.01",
                                    "年费",
                                    "2027/5",
                                    "5",
                                    "25",
                                    "是",
                                    "",
                                    "否",
                                    "是"};
    EXPECT_EQ(rows[0], expected);
    EXPECT_EQ(rows[2][spendcol::Date], QStringLiteral("2024/3/1"));
    EXPECT_EQ(rows[2][spendcol::Repaid], QStringLiteral("是"));
    EXPECT_EQ(rows[2][spendcol::Fee], QStringLiteral("否"));
    EXPECT_EQ(rows[1][spendcol::CardNumber], QStringLiteral("6225"));
    EXPECT_EQ(rows[1][spendcol::Limit], QStringLiteral("3000"));
}

TEST(SpendingDates, ShowInChinasShortFormAndReadBack)
{
    EXPECT_EQ(dates::shortDate(QDate(2024, 6, 5)), QStringLiteral("2024/6/5"));
    EXPECT_EQ(dates::shortDate(QDate(2024, 12, 25)), QStringLiteral("2024/12/25"));
    EXPECT_EQ(dates::fromShortDate(QStringLiteral("2024/6/5")), QDate(2024, 6, 5));
    EXPECT_EQ(dates::fromShortDate(QStringLiteral("2024/12/25")), QDate(2024, 12, 25));
}
