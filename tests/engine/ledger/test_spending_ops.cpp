// Saving, changing and deleting spending without a window: the entry checks,
// the deposit rule, the credit given back and taken, the fatal reports, the
// refusals for a spending repaid or changed elsewhere since the editor opened
// it, and the rows of the spending list.

#include "ErrorReport.h"
#include "TestSupport.h"
#include "ledger/SpendingOps.h"
#include "store/Database.h"
#include "values/Dates.h"

#include <functional>
#include <gtest/gtest.h>

using namespace ledger;

namespace {

// One spending row as these tests read it back, with the fields in the order of the SELECT in
// row().
struct Row {
    QString cardId;
    QString date;
    Money amount;
    QString remark;
    bool repaid = false;
    bool fee = false;
};

// Reads the spending with this id. If no row has that id, it records a failure that does not stop
// the test and returns an empty Row, so the caller's checks go on and fail on the values.
Row row(Ledger& l, std::int64_t id)
{
    Statement st = l.db().prepare(R"(SELECT "卡号id", "消费日期", "消费金额", "备注", "是否还款", "是否费用" )"
                                  R"(FROM cardliushui WHERE "编号" = ?1)");
    st.bind(1, id);
    if (!st.next()) {
        ADD_FAILURE() << "no spending " << id;
        return {};
    }
    // Indices follow the SELECT list. money() and flag() turn the stored amount and the two yes/no
    // columns into Money and bool.
    return {st.text(0), st.text(1), st.money(2), st.text(3), st.flag(4), st.flag(5)};
}

// Counts the spendings of every card. The tests use it to show that a refusal inserted nothing,
// that an edit did not add a row, or that a delete removed one.
int rowCount(Ledger& l)
{
    Statement st = l.db().prepare("SELECT count(*) FROM cardliushui");
    // count(*) always yields exactly one row, so the result of next() needs no check.
    st.next();
    return static_cast<int>(st.int64(0));
}

// Sets a card's available balance directly in its statement row, skipping the ledger's own logic,
// so each case starts from a chosen balance. The card id is kept as text in cardzhang, hence
// QString::number.
void setAvailable(Ledger& l, std::int64_t card, const char* available)
{
    l.db().execute(R"(UPDATE cardzhang SET "当前可用余额" = ?1 WHERE "卡号id" = ?2)", yuan(available),
                   QString::number(card));
}

// Builds the form the editor would submit, always dated 2024-03-18. Card and amount stay raw text
// so the cases can feed bad input. With opened left unset, saveSpending inserts a new row; with
// opened set, it edits that spending, as the tests below show.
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

// Highest id in cardliushui, taken as the row the last save inserted.
std::int64_t lastId(Ledger& l)
{
    Statement st = l.db().prepare(R"(SELECT max("编号") FROM cardliushui)");
    st.next();
    return st.int64(0);
}

// The message a successful save shows; each save test queues it on the prompter before calling
// saveSpending.
const QString kSaved = QStringLiteral("消费更新成功！");

}  // namespace

TEST(SaveSpending, RefusesTheFirstFailingEntryAndWritesNothing)
{
    struct Case {
        const char* card;
        const char* amount;
        const char* message;
    };
    // The cases also fix the order of the checks. With card and amount both empty, the amount
    // message comes, not the card one, so the amount is checked first. Card text that is no number
    // is refused before any lookup, and a number no card has gives the coded error.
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
        // A fresh Ledger for each case keeps one refusal from affecting the next.
        Ledger l;
        const auto card = l.addCard(QStringLiteral("4392"), QStringLiteral("5"), yuan("1000"));
        l.prompter().expect(QString::fromUtf8(c.message));
        SpendingForm f = newForm(c.card, c.amount);
        // A refusal leaves no row, an unchanged balance and no open transaction.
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
    // With a limit of 1000, anything available above 1000 is a deposit; at 1200 that is 200. For
    // 300 spent, the deposit pays 200 and 100 is stored unpaid, leaving 1200 - 300 = 900
    // available. For 350 on 200 available, the shortfall is 150: the limit goes from 1000 to 1150
    // and available to 0.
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
        // Only the case that raises the limit queues the notice of the added 150, ahead of the
        // saved message.
        if (QString::fromUtf8(c.limitAfter) != QStringLiteral("1000"))
            l.prompter().expect(
                QStringLiteral("您的可用余额不足，系统默认您是申请了临时额度，已经更改了卡片额度！增加了150元"));
        l.prompter().expect(kSaved);
        // The remark is left empty; the check below shows saveSpending writes its default remark
        // back into the form as well as into the row.
        SpendingForm f = newForm("4392", c.amount, "", c.fee);
        ASSERT_EQ(saveSpending(l.ctx(), f), SaveResult::Saved);
        EXPECT_EQ(f.remark, QStringLiteral("无"));

        const Row r = row(l, lastId(l));
        EXPECT_EQ(r.cardId, QString::number(card));
        // The form holds only a QDate, and the date is stored as text with a midnight time.
        EXPECT_EQ(r.date, QStringLiteral("2024-03-18 00:00:00"));
        EXPECT_EQ(r.amount, yuan(c.stored));
        EXPECT_EQ(r.repaid, c.repaid);
        EXPECT_EQ(r.fee, c.fee);
        EXPECT_EQ(r.remark, QStringLiteral("无"));
        EXPECT_EQ(l.statement(card).available, yuan(c.availableAfter));
        EXPECT_EQ(l.cardLimit(card), yuan(c.limitAfter));
        // A successful save also leaves no transaction open.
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
    // Each case starts with the old amount already taken from the 1000. For "more", available is
    // 900: giving back 100 makes 1000, and taking 150 makes 850. A fee is neither given back nor
    // taken: "a fee no longer" gives nothing back and takes 150, making 850, while "now a fee"
    // gives back 100 and takes nothing. For "on a deposit", giving back 300 makes 1500, a deposit
    // of 500. That pays the 300 in full, so the row is repaid and 1200 is left. For 600, the
    // deposit pays 500, 100 is stored, and 1500 - 600 = 900 is left.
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
        // There is no WHERE clause, but only the one spending exists here.
        l.db().execute(R"(UPDATE cardliushui SET "是否费用" = ?1)", c.wasFee);
        setAvailable(l, card, c.available);

        l.prompter().expect(kSaved);
        SpendingForm f = newForm("4392", c.amount, "改过", c.fee);
        // Setting opened from the stored row makes this save an edit of id; the row count of 1
        // below confirms nothing was inserted.
        f.opened = readSpending(l.db(), id);
        ASSERT_EQ(saveSpending(l.ctx(), f), SaveResult::Saved);
        const Row r = row(l, id);
        EXPECT_EQ(rowCount(l), 1);
        EXPECT_EQ(r.amount, yuan(c.stored));
        EXPECT_EQ(r.repaid, c.repaid);
        EXPECT_EQ(r.fee, c.fee);
        EXPECT_EQ(r.remark, QStringLiteral("改过"));
        EXPECT_EQ(r.date, QStringLiteral("2024-03-18 00:00:00"));
        EXPECT_EQ(l.statement(card).available, yuan(c.availableAfter));
        // No case in this test exceeds the available credit, so the limit stays at 1000.
        EXPECT_EQ(l.cardLimit(card), yuan("1000"));
    }
}

TEST(SaveSpending, AChangedSpendingStaysOnItsCardWhenAnotherCardSharesTheNumber)
{
    Ledger l;
    const auto first = l.addCard(QStringLiteral("4392"), QStringLiteral("5"), yuan("1000"));
    // Both cards carry the number 4392, so the card must come from the opened spending's card id
    // and not from a lookup by number. On the first card, 900 plus the old 100 gives 1000, and
    // taking 120 gives 880. The second card stays at 1000.
    const auto second = l.addCard(QStringLiteral("4392"), QStringLiteral("5"), yuan("1000"));
    const auto id = l.addSpending(first, QStringLiteral("2024-03-01 00:00:00"), yuan("100"));
    setAvailable(l, first, "900");

    l.prompter().expect(kSaved);
    SpendingForm f = newForm("4392", "120");
    f.opened = readSpending(l.db(), id);
    ASSERT_EQ(saveSpending(l.ctx(), f), SaveResult::Saved);
    EXPECT_EQ(row(l, id).cardId, QString::number(first));
    EXPECT_EQ(l.statement(first).available, yuan("880"));
    EXPECT_EQ(l.statement(second).available, yuan("1000"));
}

TEST(SaveSpending, ACardWithoutItsStatementRowIsAFatalReportWithNothingSaved)
{
    Ledger l;
    l.addCard(QStringLiteral("4392"), QStringLiteral("5"), yuan("1000"));
    // Removes every statement row while the card stays, so the save finds the card but not its
    // balance.
    l.db().execute("DELETE FROM cardzhang");
    SpendingForm f = newForm("4392", "100");
    // expectFatal runs the save and checks the fatal report against the text errorReportText
    // builds for this code.
    expectFatal([&] { saveSpending(l.ctx(), f); }, errorReportText(QStringLiteral("XF_0_CM1_01"), true));
    // The fatal path leaves no row and no open transaction.
    EXPECT_EQ(rowCount(l), 0);
    EXPECT_FALSE(l.db().inTransaction());
}

TEST(DeleteSpending, AsksThenRemovesTheRowAndGivesItsAmountBackUnlessAFee)
{
    struct Case {
        const char* name;
        Answer answer;
        bool wasFee;
        std::vector<const char*> messages;
        DeleteResult result;
        int rowsAfter;
        const char* availableAfter;
    };
    const QString ask = QStringLiteral("确认删除此消费信息？");
    // Each case starts with 100 charged, so 900 is available. Deleting it gives the 100 back and
    // makes 1000; a fee gives nothing back and stays at 900. Cancelling queues no further message
    // and changes nothing.
    const Case cases[] = {
        {"cancelled", Answer::Cancel, false, {}, DeleteResult::Cancelled, 1, "900"},
        {"charged", Answer::Ok, false, {"删除成功！"}, DeleteResult::Deleted, 0, "1000"},
        {"a fee", Answer::Ok, true, {"删除成功！"}, DeleteResult::Deleted, 0, "900"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ledger l;
        const auto card = l.addCard(QStringLiteral("4392"), QStringLiteral("5"), yuan("1000"));
        const auto id = l.addSpending(card, QStringLiteral("2024-03-01 00:00:00"), yuan("100"));
        l.db().execute(R"(UPDATE cardliushui SET "是否费用" = ?1)", c.wasFee);
        setAvailable(l, card, "900");
        // The confirmation comes first with the case's answer. The success message is queued only
        // for the cases answered Ok.
        l.prompter().expect(ask, c.answer);
        for (const char* m : c.messages)
            l.prompter().expect(QString::fromUtf8(m));
        EXPECT_EQ(deleteSpending(l.ctx(), *readSpending(l.db(), id)), c.result);
        // The first prompt shown must be the confirmation, with its title and OK and Cancel
        // buttons.
        EXPECT_EQ(l.prompter().prompts().front().title, QStringLiteral("删除确认"));
        EXPECT_EQ(l.prompter().prompts().front().buttons, Buttons::OkCancel);
        EXPECT_EQ(rowCount(l), c.rowsAfter);
        EXPECT_EQ(l.statement(card).available, yuan(c.availableAfter));
    }
}

// The editor opened the spending; before its save or delete another program
// (start, a second mivra, paydove) changed the row. Nothing is written, and
// the user hears why. 300 spent on a card of 1000, available 700.
TEST(SpendingGuard, ASpendingChangedElsewhereSinceTheEditorOpenedItIsNeitherSavedNorDeleted)
{
    const char* repaid = "此消费已还款，不能修改或删除。";
    const char* changedSave = "此消费在打开后已被更改，没有保存。请关闭此窗口后重新打开。";
    const char* changedDelete = "此消费在打开后已被更改，没有删除。请关闭此窗口后重新打开。";
    using Change = std::function<void(Db&, std::int64_t)>;
    // Builds a Change that runs one SQL statement with the spending's id bound to ?1.
    const auto set = [](const char* sql) -> Change { return [sql](Db& db, std::int64_t id) { db.execute(sql, id); }; };
    struct Case {
        const char* name;
        Change change;  // run by the other program; gets the spending's id
        const char* saveMessage;
        const char* deleteMessage;
        DeleteResult deleted;
    };
    // The repaid case gets its own message and a different one from the other changes, and a
    // deleted row gives Gone instead of Stale, with separate messages for save and delete.
    const Case cases[] = {
        // What a repayment of the 300 writes: the row repaid, the credit back.
        {"repaid by a repayment",
         [](Db& db, std::int64_t id) {
             db.execute(R"(UPDATE cardliushui SET "是否还款" = 1 WHERE "编号" = ?1)", id);
             db.execute(R"(UPDATE cardzhang SET "当前可用余额" = ?1)", yuan("1000"));
         },
         repaid, repaid, DeleteResult::Stale},
        {"paid in part: the amount left", set(R"(UPDATE cardliushui SET "消费金额" = 1200000 WHERE "编号" = ?1)"),
         changedSave, changedDelete, DeleteResult::Stale},
        {"date", set(R"(UPDATE cardliushui SET "消费日期" = '2024-03-02 00:00:00' WHERE "编号" = ?1)"), changedSave,
         changedDelete, DeleteResult::Stale},
        {"card", set(R"(UPDATE cardliushui SET "卡号id" = '77' WHERE "编号" = ?1)"), changedSave, changedDelete,
         DeleteResult::Stale},
        {"fee flag", set(R"(UPDATE cardliushui SET "是否费用" = 1 WHERE "编号" = ?1)"), changedSave, changedDelete,
         DeleteResult::Stale},
        {"remark", set(R"(UPDATE cardliushui SET "备注" = '改过' WHERE "编号" = ?1)"), changedSave, changedDelete,
         DeleteResult::Stale},
        {"deleted", set(R"(DELETE FROM cardliushui WHERE "编号" = ?1)"), "此消费已被删除，没有保存。",
         "此消费已被删除。", DeleteResult::Gone},
    };
    for (const Case& c : cases) {
        // Each change is tried twice, once against a save and once against a delete, each on a
        // fresh Ledger.
        for (const bool save : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (save ? ", save" : ", delete"));
            Ledger l;
            const auto card = l.addCard(QStringLiteral("4392"), QStringLiteral("5"), yuan("1000"));
            const auto id = l.addSpending(card, QStringLiteral("2024-03-01 00:00:00"), yuan("300"));
            setAvailable(l, card, "700");
            // The snapshot is taken before the change, as the editor would hold it.
            const StoredSpending opened = *readSpending(l.db(), id);

            // A second connection opened on the same folder runs the change, so the ledger's own
            // connection learns of it only through the file.
            c.change(*openDatabase(l.folder(), QByteArrayLiteral("test-key")), id);
            // Taken after the change, so the comparison below proves the refused save or delete
            // wrote nothing further.
            const QString before = ledgerRows(l.db());

            if (save) {
                // The worked case: 300 changed to 350.
                l.prompter().expect(QString::fromUtf8(c.saveMessage));
                SpendingForm f = newForm("4392", "350", "改过");
                f.opened = opened;
                EXPECT_EQ(saveSpending(l.ctx(), f), SaveResult::Stale);
            } else {
                // Delete still asks first; the refusal comes only after the Ok.
                l.prompter().expect(QStringLiteral("确认删除此消费信息？"), Answer::Ok);
                l.prompter().expect(QString::fromUtf8(c.deleteMessage));
                EXPECT_EQ(deleteSpending(l.ctx(), opened), c.deleted);
            }
            EXPECT_EQ(ledgerRows(l.db()), before);
            EXPECT_FALSE(l.db().inTransaction());
        }
    }
}

TEST(SpendingGuard, ARepaidSpendingIsNeverSavedNorDeletedWhateverTheFormSays)
{
    // Opened repaid and unchanged since: the editor shows it read only, but
    // a form may still come (paydove, a window bug). 300 repaid, credit whole.
    Ledger l;
    const auto card = l.addCard(QStringLiteral("4392"), QStringLiteral("5"), yuan("1000"));
    // The last argument stores the spending as already repaid.
    const auto id = l.addSpending(card, QStringLiteral("2024-03-01 00:00:00"), yuan("300"), true);
    const QString before = ledgerRows(l.db());
    const QString refused = QStringLiteral("此消费已还款，不能修改或删除。");

    // Both fee values are refused, so the form's fee flag has no bearing on the refusal.
    for (const bool fee : {false, true}) {
        l.prompter().expect(refused);
        SpendingForm f = newForm("4392", "350", "改过", fee);
        f.opened = readSpending(l.db(), id);
        EXPECT_EQ(saveSpending(l.ctx(), f), SaveResult::Stale);
    }
    l.prompter().expect(QStringLiteral("确认删除此消费信息？"), Answer::Ok);
    l.prompter().expect(refused);
    EXPECT_EQ(deleteSpending(l.ctx(), *readSpending(l.db(), id)), DeleteResult::Stale);
    EXPECT_EQ(ledgerRows(l.db()), before);
}

TEST(SpendingGuard, AnEditorOpensWhatTheFileHoldsAndIsToldWhenTheRowIsGone)
{
    Ledger l;
    const auto card = l.addCard(QStringLiteral("4392"), QStringLiteral("5"), yuan("1000"));
    // The 08:30 time is kept so the check below shows openSpending returns the stored date text
    // unchanged.
    const auto id = l.addSpending(card, QStringLiteral("2024-03-01 08:30:00"), yuan("300"), true);
    l.db().execute(R"(UPDATE cardliushui SET "备注" = '午餐' WHERE "编号" = ?1)", id);
    const std::optional<StoredSpending> opened = openSpending(l.ctx(), id);
    ASSERT_TRUE(opened);
    // Field order: id, card id as text, date text, amount, remark, repaid, fee.
    EXPECT_EQ(*opened, (StoredSpending{id, QString::number(card), QStringLiteral("2024-03-01 08:30:00"), yuan("300"),
                                       QStringLiteral("午餐"), true, false}));
    EXPECT_EQ(spendingCardNumber(l.db(), *opened), QStringLiteral("4392"));

    // With the card table empty, spendingCardNumber gives an empty string instead of failing.
    l.db().execute(R"(DELETE FROM card)");
    EXPECT_EQ(spendingCardNumber(l.db(), *opened), QString());
    l.prompter().expect(QStringLiteral("此消费已被删除。"));
    // Only one spending exists, so id + 1 is not in the table: openSpending shows the deleted
    // message and returns nullopt.
    EXPECT_EQ(openSpending(l.ctx(), id + 1), std::nullopt);
}

TEST(SpendingRows, NewestFirstWithTheirCardsColumnsAndWithoutRowsOfMissingCards)
{
    Ledger l;
    // On an empty ledger the callback is never called and the count is 0.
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
    // No card has id 77. spendingCount still counts this row, but spendingRows leaves it out, so
    // the totals are 5 and 4.
    l.addSpending(77, QStringLiteral("2024-03-04 00:00:00"), yuan("1"));  // its card is gone
    const auto sameDayLast = l.addSpending(a, QStringLiteral("2024-03-05 00:00:00"), yuan("-0.01"));
    l.db().execute(R"(UPDATE cardliushui SET "是否费用" = 1, "备注" = '年费' WHERE "编号" = ?1)", sameDayLast);
    // Entered last, spent first: the day orders, not the entry.
    const auto enteredLate = l.addSpending(b, QStringLiteral("2024-02-20 00:00:00"), yuan("8"));

    EXPECT_EQ(spendingCount(l.db()), 5);
    std::vector<SpendingTexts> rows;
    // spendingRows calls the callback once for each row it lists and returns how many it listed.
    EXPECT_EQ(spendingRows(l.db(), [&](const SpendingTexts& t) { rows.push_back(t); }), 4);
    ASSERT_EQ(rows.size(), 4u);
    // Ordering is by day, newest first. Within 5 March, the spending entered later comes first,
    // and the one entered last but dated earliest comes last.
    EXPECT_EQ(rows[0][spendcol::Id], QString::number(sameDayLast));
    EXPECT_EQ(rows[1][spendcol::Id], QString::number(sameDayFirst));
    EXPECT_EQ(rows[2][spendcol::Id], QString::number(older));
    EXPECT_EQ(rows[3][spendcol::Id], QString::number(enteredLate));

    // Amounts are shown without trailing zeros, such as 12000.5 and -0.01; dates use the short
    // form without leading zeros; the yes/no columns are text.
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
    // Month and day carry no leading zero, and fromShortDate reads the same form back into a
    // QDate.
    EXPECT_EQ(dates::shortDate(QDate(2024, 6, 5)), QStringLiteral("2024/6/5"));
    EXPECT_EQ(dates::shortDate(QDate(2024, 12, 25)), QStringLiteral("2024/12/25"));
    EXPECT_EQ(dates::fromShortDate(QStringLiteral("2024/6/5")), QDate(2024, 6, 5));
    EXPECT_EQ(dates::fromShortDate(QStringLiteral("2024/12/25")), QDate(2024, 12, 25));
}
