// Saving and deleting cards without a window: the number guard, the checks of
// a save in their order, the defaults it fills in, the statement row of a new
// card, the available credit after a limit change, deleting a card with
// everything that belongs to it, and neither for a card changed elsewhere
// since the editor opened it.

#include "TestSupport.h"
#include "cards/CardOps.h"
#include "store/Database.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace cards;

namespace {

// The message every successful save shows; each save expects it before the call.
const QString kSaved = QStringLiteral("信用卡更新成功！");

class CardOpsTest : public ::testing::Test {
protected:
    // Google Test builds a new fixture for every test, so each test starts with its own empty
    // ledger.
    Ledger ledger;

    // A form that passes every check.
    static CardForm validForm()
    {
        // Every field passes its check. "否" for automatic repayment needs no repayment number, and
        // "是" for own limit needs no group text.
        CardForm f;
        f.name = QStringLiteral("招行白金");
        f.number = QStringLiteral("6225880011112222");
        f.bank = QStringLiteral("招商银行");
        f.scheme = QStringLiteral("银联/维萨");
        f.cvv = QStringLiteral("123");
        f.holder = QStringLiteral("张三");
        f.limit = QStringLiteral("20000");
        f.expiryYear = QStringLiteral("2025");
        f.expiryMonth = QStringLiteral("12");
        f.billingDay = QStringLiteral("5");
        f.dueDay = QStringLiteral("23");
        f.autoRepay = QStringLiteral("否");
        f.autoRepayNumber = QString();
        f.ownLimit = QStringLiteral("是");
        f.group = QString();
        f.remark = QStringLiteral("主卡");
        return f;
    }

    // A stored card opened in the editor.
    CardForm formOf(std::int64_t id)
    {
        // Takes the snapshot that saveCard compares against, plus the stored number and limit, so
        // that an unedited form changes neither the number nor the available credit.
        CardForm f = validForm();
        f.opened = readCard(ledger.db(), id);
        f.number = column(id, "卡号");
        f.limit = ledger.cardLimit(id).toString();
        return f;
    }

    SaveResult save(CardForm& f) { return saveCard(ledger.ctx(), f); }

    QString column(std::int64_t id, const char* name)
    {
        Statement st = ledger.db().prepare(std::string(R"(SELECT ")") + name + R"(" FROM card WHERE "编号" = ?1)");
        st.bind(1, id);
        return st.next() ? st.text(0) : QStringLiteral("<none>");
    }

    int count(const char* table, const QString& cardId = {})
    {
        // 卡号id is compared with the id as text, the same form setAvailable and the other row
        // writes use.
        const std::string sql =
            std::string("SELECT count(*) FROM ") + table + (cardId.isEmpty() ? "" : R"( WHERE "卡号id" = ?1)");
        Statement st = ledger.db().prepare(sql);
        if (!cardId.isEmpty())
            st.bind(1, cardId);
        // next() must step onto the one result row before its value can be read.
        st.next();
        return static_cast<int>(st.int64(0));
    }

    std::int64_t lastCardId()
    {
        // The highest id, which these tests treat as the card saved last.
        Statement st = ledger.db().prepare(R"(SELECT max("编号") FROM card)");
        st.next();
        return st.int64(0);
    }

    void setAvailable(std::int64_t id, Money amount)
    {
        // Rewrites the available credit in the card's statement row, found by the id as text.
        ledger.db().execute(R"(UPDATE cardzhang SET "当前可用余额" = ?1 WHERE "卡号id" = ?2)", amount,
                            QString::number(id));
    }
};

}  // namespace

TEST_F(CardOpsTest, NumericGuardDropsTheLastCharacterUntilTheTextIsANumber)
{
    const QString kOnlyDigits = QStringLiteral("只能输入数字与小数点！");
    struct Case {
        const char* what;
        QStringList edits;  // each edit adds these characters at once, then the guard runs
        int messages;
        const char* left;
    };
    // Each failure drops one character and shows one message: "1ab" becomes "1a" and then "1",
    // which makes two messages. "abc" takes three to reach "". A single decimal point is accepted,
    // so "150.5" keeps every character.
    const Case cases[] = {
        {"typed one by one", {"1", "2", "a"}, 1, "12"},
        {"pasted in one go", {"1ab"}, 2, "1"},
        {"an amount with a decimal point", {"1", "5", "0", ".", "5"}, 0, "150.5"},
        {"nothing numeric at all", {"abc"}, 3, ""},
    };
    for (const Case& c : cases) {
        ScriptedPrompter prompter;
        for (int i = 0; i < c.messages; ++i)
            prompter.expect(kOnlyDigits);
        QString text;
        // Each edit is appended to what the guard left last time, the way typing into the box
        // would go.
        for (const QString& edit : c.edits)
            text = guardNumeric(prompter, text + edit);
        EXPECT_EQ(text.toStdString(), c.left) << c.what;
        prompter.verifyAllShown();
        EXPECT_EQ(static_cast<int>(prompter.prompts().size()), c.messages) << c.what;
    }
}

TEST_F(CardOpsTest, EachCheckRefusesItsFaultWithItsMessageAndWritesNothing)
{
    // The placeholder text of a choice box nobody has chosen; putting it back into a box counts as
    // leaving that box unchosen.
    const QString prompt = choosePrompt();
    struct Case {
        const char* message;
        std::function<void(CardForm&)> breakIt;
    };
    // Each case breaks one field of a valid form. Blank-only texts, the ideographic space
    // included, count as empty. "1e30" is no amount. The limit may not be more than 1000000000000
    // in either sign, so one cent above that bound is refused, and so is the large negative value.
    const Case cases[] = {
        {"请检查，信用卡名称必填！", [](CardForm& f) { f.name.clear(); }},
        {"请检查，信用卡号码必填！", [](CardForm& f) { f.number.clear(); }},
        {"请检查，信用卡号码必须为数字！", [](CardForm& f) { f.number = QStringLiteral("6225x"); }},
        {"请检查，信用卡号码必须为数字！", [](CardForm& f) { f.number = QStringLiteral("1,234"); }},
        {"请检查，信用卡号码必须为数字！", [](CardForm& f) { f.number = QStringLiteral("6225 8801"); }},
        // A text of blanks is an empty text.
        {"请检查，信用卡名称必填！", [](CardForm& f) { f.name = QStringLiteral("  "); }},
        {"请检查，信用卡号码必填！", [](CardForm& f) { f.number = QStringLiteral(" \t"); }},
        {"请检查，持卡人名称必填！", [](CardForm& f) { f.holder = QStringLiteral("\u3000 "); }},
        {"请选择发卡银行！", [&](CardForm& f) { f.bank = prompt; }},
        {"请检查，持卡人名称必填！", [](CardForm& f) { f.holder.clear(); }},
        {"请检查，人民币额度必填！", [](CardForm& f) { f.limit.clear(); }},
        {"请检查，人民币额度必须为数字！", [](CardForm& f) { f.limit = QStringLiteral("2万"); }},
        {"请检查，人民币额度必须为数字！", [](CardForm& f) { f.limit = QStringLiteral("1e30"); }},  // no amount
        // Beyond the largest amount a user may type, either sign.
        {"请检查，人民币额度必须为数字！", [](CardForm& f) { f.limit = QStringLiteral("1000000000000.01"); }},
        {"请检查，人民币额度必须为数字！", [](CardForm& f) { f.limit = QStringLiteral("-922337203685477"); }},
        {"请选择有效期年份！", [&](CardForm& f) { f.expiryYear = prompt; }},
        {"请选择有效期年份！", [](CardForm& f) { f.expiryYear.clear(); }},
        {"请选择有效期月份！", [&](CardForm& f) { f.expiryMonth = prompt; }},
        {"请选择帐单日！", [](CardForm& f) { f.billingDay.clear(); }},
        {"请选择最后还款日！", [&](CardForm& f) { f.dueDay = prompt; }},
        {"请选择是否有关联还款！", [&](CardForm& f) { f.autoRepay = prompt; }},
        {"请输入自动还款卡号！", [](CardForm& f) { f.autoRepay = QStringLiteral("是"); }},
        {"请自动还款卡号必须为数字！",
         [](CardForm& f) {
             // Automatic repayment switched on together with a repayment number that is not all
             // digits.
             f.autoRepay = QStringLiteral("是");
             f.autoRepayNumber = QStringLiteral("95588-1");
         }},
        {"请选择是否有共亨额度！", [&](CardForm& f) { f.ownLimit = prompt; }},
        {"请选择所有共亨额度的卡号！", [](CardForm& f) { f.ownLimit = QStringLiteral("否"); }},
    };
    for (const Case& c : cases) {
        CardForm f = validForm();
        c.breakIt(f);
        ledger.prompter().expect(QString::fromUtf8(c.message));
        EXPECT_EQ(save(f), SaveResult::Refused) << c.message;
        ledger.prompter().verifyAllShown();
        // A refused save leaves both the card table and the statement table empty.
        EXPECT_EQ(count("card"), 0) << c.message;
        EXPECT_EQ(count("cardzhang"), 0) << c.message;
    }
}

TEST_F(CardOpsTest, ChecksRunInTheirOrder)
{
    // Everything wrong at once; each fix brings the next check's message.
    CardForm form;
    // Every choice box is left at its placeholder and name and holder stay empty, yet no step ever
    // asks for the card organisation: an unchosen one takes its default.
    for (QString* box : {&form.bank, &form.scheme, &form.expiryYear, &form.expiryMonth, &form.billingDay, &form.dueDay,
                         &form.autoRepay, &form.ownLimit})
        *box = choosePrompt();
    // "x" rather than empty, so the number fails as not numeric rather than as missing; the limit
    // and the repayment number are set the same way.
    form.number = QStringLiteral("x");
    form.limit = QStringLiteral("x");
    form.autoRepayNumber = QStringLiteral("x");
    struct Step {
        const char* message;
        std::function<void(CardForm&)> fix;
    };
    // The messages in the order save checks the fields. Each fix removes only that fault, so the
    // next message comes from the next field. Choosing "否" brings up the group check, which the
    // last fix clears by choosing "是".
    const Step steps[] = {
        {"请检查，信用卡名称必填！", [](CardForm& f) { f.name = QStringLiteral("卡"); }},
        {"请检查，信用卡号码必须为数字！", [](CardForm& f) { f.number = QStringLiteral("33"); }},
        {"请选择发卡银行！", [](CardForm& f) { f.bank = QStringLiteral("工商银行"); }},
        {"请检查，持卡人名称必填！", [](CardForm& f) { f.holder = QStringLiteral("张三"); }},
        {"请检查，人民币额度必须为数字！", [](CardForm& f) { f.limit = QStringLiteral("5000"); }},
        {"请选择有效期年份！", [](CardForm& f) { f.expiryYear = QStringLiteral("2026"); }},
        {"请选择有效期月份！", [](CardForm& f) { f.expiryMonth = QStringLiteral("3"); }},
        {"请选择帐单日！", [](CardForm& f) { f.billingDay = QStringLiteral("1"); }},
        {"请选择最后还款日！", [](CardForm& f) { f.dueDay = QStringLiteral("20"); }},
        {"请选择是否有关联还款！", [](CardForm& f) { f.autoRepay = QStringLiteral("是"); }},
        {"请自动还款卡号必须为数字！", [](CardForm& f) { f.autoRepayNumber = QStringLiteral("9558"); }},
        {"请选择是否有共亨额度！", [](CardForm& f) { f.ownLimit = QStringLiteral("否"); }},
        {"请选择所有共亨额度的卡号！", [](CardForm& f) { f.ownLimit = QStringLiteral("是"); }},
    };
    for (const Step& s : steps) {
        ledger.prompter().expect(QString::fromUtf8(s.message));
        // ASSERT stops at the first step out of order, since every later message would be off as
        // well.
        ASSERT_EQ(save(form), SaveResult::Refused) << s.message;
        s.fix(form);
    }
    ledger.prompter().expect(kSaved);
    EXPECT_EQ(save(form), SaveResult::Saved);
    EXPECT_EQ(count("card"), 1);
}

TEST_F(CardOpsTest, UnchosenOrganisationAndEmptyCvvAndRemarkTakeTheirDefaults)
{
    // Filled in on the way, so the editor shows them even when a later check fails.
    CardForm refused = validForm();
    // The defaults are written into the form before the holder check fails, so even a refused save
    // returns them to the editor.
    refused.scheme = choosePrompt();
    refused.cvv.clear();
    refused.holder.clear();
    ledger.prompter().expect(QStringLiteral("请检查，持卡人名称必填！"));
    EXPECT_EQ(save(refused), SaveResult::Refused);
    EXPECT_EQ(refused.scheme, QStringLiteral("银联/万事达"));
    EXPECT_EQ(refused.cvv, QStringLiteral("无"));

    CardForm f = validForm();
    f.scheme = choosePrompt();
    f.cvv.clear();
    f.remark.clear();
    ledger.prompter().expect(kSaved);
    ASSERT_EQ(save(f), SaveResult::Saved);
    const std::int64_t id = lastCardId();
    EXPECT_EQ(column(id, "卡组织"), QStringLiteral("银联/万事达"));
    EXPECT_EQ(column(id, "CVV"), QStringLiteral("无"));
    EXPECT_EQ(column(id, "备注"), QStringLiteral("无"));
}

TEST_F(CardOpsTest, NewCardGetsItsRowAndAStatementWithTheWholeLimit)
{
    CardForm f = validForm();
    // Kept in the form even with automatic repayment off, and stored as typed.
    f.autoRepayNumber = QStringLiteral("9558");  // kept although automatic repayment is off
    ledger.prompter().expect(kSaved);
    ASSERT_EQ(save(f), SaveResult::Saved);

    const std::int64_t id = lastCardId();
    // The limit is stored in units of one ten-thousandth of a yuan: 20000 becomes 200000000. The
    // expiry is year "/" month. "是" for own limit stores "是" with an empty group text.
    const std::pair<const char*, const char*> stored[] = {
        {"卡名称", "招行白金"},
        {"卡号", "6225880011112222"},
        {"发卡行", "招商银行"},
        {"卡组织", "银联/维萨"},
        {"CVV", "123"},
        {"持卡人", "张三"},
        {"人民币额度", "200000000"},
        {"有效期", "2025/12"},
        {"帐单日", "5"},
        {"最后还款日", "23"},
        {"是否关联自动还款", "否"},
        {"自动还款卡号", "9558"},
        {"是否独立帐单", "是"},
        {"帐单卡", ""},
        {"备注", "主卡"},
    };
    for (const auto& [name, value] : stored)
        EXPECT_EQ(column(id, name).toStdString(), value) << name;

    EXPECT_EQ(count("cardzhang"), 1);
    // The new card gets exactly one statement row. It holds the whole limit as available credit,
    // "无" as its remark, and zero spent and repaid.
    const Ledger::StatementRow st = ledger.statement(id);
    EXPECT_EQ(st.available, yuan("20000"));
    EXPECT_EQ(st.remark, QStringLiteral("无"));
    EXPECT_EQ(st.spent, Money());
    EXPECT_EQ(st.totalRepaid, Money());
}

TEST_F(CardOpsTest, NameNumberAndHolderAreStoredWithoutSurroundingBlanks)
{
    ledger.addCard(QStringLiteral("6225880011112222"), QStringLiteral("5"));
    CardForm f = validForm();
    f.name = QStringLiteral("  招行白金 ");
    f.number = QStringLiteral(" 6225880011112222 ");
    f.holder = QStringLiteral(" 张三\t");
    // The same number as the stored card once the blanks are gone.
    ledger.prompter().expect(QStringLiteral("卡号已存在！"));
    EXPECT_EQ(save(f), SaveResult::Duplicate);

    f.number = QStringLiteral(" 6225880099998888  ");
    ledger.prompter().expect(kSaved);
    ASSERT_EQ(save(f), SaveResult::Saved);
    const std::int64_t id = lastCardId();
    // All three are stored trimmed.
    EXPECT_EQ(column(id, "卡名称"), QStringLiteral("招行白金"));
    EXPECT_EQ(column(id, "卡号"), QStringLiteral("6225880099998888"));
    EXPECT_EQ(column(id, "持卡人"), QStringLiteral("张三"));
}

TEST_F(CardOpsTest, SavingAStoredCardRewritesEveryColumnOfItsRow)
{
    const std::int64_t id = ledger.addCard(QStringLiteral("1111"), QStringLiteral("5"));
    const std::int64_t other = ledger.addCard(QStringLiteral("3333"), QStringLiteral("5"));
    // formOf supplies the snapshot of the stored row, so the save counts as an edit of card 1111
    // and not as a new card.
    CardForm f = formOf(id);
    f.name = QStringLiteral("改名");
    f.number = QStringLiteral("2222");
    f.bank = QStringLiteral("工商银行");
    f.scheme = QStringLiteral("银联/运通");
    f.cvv = QStringLiteral("999");
    f.holder = QStringLiteral("李四");
    f.limit = QStringLiteral("12000.5");
    f.expiryYear = QStringLiteral("2030");
    f.expiryMonth = QStringLiteral("1");
    f.billingDay = QStringLiteral("9");
    f.dueDay = QStringLiteral("27");
    f.autoRepay = QStringLiteral("是");
    f.autoRepayNumber = QStringLiteral("95588");
    f.ownLimit = QStringLiteral("是");
    f.remark = QStringLiteral("改过");
    ledger.prompter().expect(kSaved);
    ASSERT_EQ(save(f), SaveResult::Saved);
    // Every column is written anew: 12000.5 is stored as 120005000 units, and "2030/1" is built
    // from the year and the month.
    const std::pair<const char*, const char*> stored[] = {
        {"卡名称", "改名"},
        {"卡号", "2222"},
        {"发卡行", "工商银行"},
        {"卡组织", "银联/运通"},
        {"CVV", "999"},
        {"持卡人", "李四"},
        {"人民币额度", "120005000"},
        {"有效期", "2030/1"},
        {"帐单日", "9"},
        {"最后还款日", "27"},
        {"是否关联自动还款", "是"},
        {"自动还款卡号", "95588"},
        {"是否独立帐单", "是"},
        {"帐单卡", ""},
        {"备注", "改过"},
    };
    for (const auto& [name, value] : stored)
        EXPECT_EQ(column(id, name).toStdString(), value) << name;
    EXPECT_EQ(count("card"), 2);
    EXPECT_EQ(count("cardzhang"), 2);  // no second statement row
    // The other card keeps the name that addCard gave it, "卡" followed by its number.
    EXPECT_EQ(column(other, "卡名称"), QStringLiteral("卡3333"));
}

TEST_F(CardOpsTest, TheEditorOpensTheCardAndItsAvailableCreditAsStored)
{
    // A limit of one unit and billing day "月底". The expiry, the group text and a negative
    // available credit are then written directly.
    const std::int64_t id = ledger.addCard(QStringLiteral("4392"), QStringLiteral("月底"), Money::fromUnits(1));
    ledger.db().execute(R"(UPDATE card SET "有效期" = '2025/12', "是否独立帐单" = '否', "帐单卡" = '4392,7000,' )"
                        R"(WHERE "编号" = ?1)",
                        id);
    setAvailable(id, yuan("-0.01"));
    const std::optional<StoredCard> opened = openCard(ledger.ctx(), id);
    ASSERT_TRUE(opened);
    // The card opens as it reads from the database by number, and the negative available credit
    // comes back unchanged.
    EXPECT_EQ(opened->card, loadCard(ledger.db(), QStringLiteral("4392")));
    EXPECT_EQ(opened->available, yuan("-0.01"));

    ledger.db().execute("DELETE FROM cardzhang");
    // With no statement row the card still reads, but its available credit is empty.
    EXPECT_EQ(readCard(ledger.db(), id)->available, std::nullopt);
    ledger.prompter().expect(QStringLiteral("此信用卡已被删除。"));
    // An id without a row shows the deleted message and opens nothing.
    EXPECT_EQ(openCard(ledger.ctx(), id + 1), std::nullopt);
}

TEST_F(CardOpsTest, NewCardWithAStoredNumberIsRefused)
{
    ledger.addCard(QStringLiteral("6225880011112222"), QStringLiteral("5"));
    CardForm f = validForm();
    f.remark.clear();
    ledger.prompter().expect(QStringLiteral("卡号已存在！"));
    EXPECT_EQ(save(f), SaveResult::Duplicate);
    EXPECT_EQ(count("card"), 1);
    EXPECT_EQ(count("cardzhang"), 1);
    // The defaults were already filled in, which shows the duplicate check comes after every field
    // check.
    EXPECT_EQ(f.remark, QStringLiteral("无"));  // the checks had all passed
}

TEST_F(CardOpsTest, StoredCardMayTakeAnotherCardsNumberAndOnlyItsOwnCreditMoves)
{
    const std::int64_t first = ledger.addCard(QStringLiteral("1111"), QStringLiteral("5"));
    const std::int64_t second = ledger.addCard(QStringLiteral("2222"), QStringLiteral("5"));
    // The second card is the one a lookup by the number 2222 would find.
    CardForm f = formOf(first);
    f.number = QStringLiteral("2222");
    f.limit = QStringLiteral("15000");
    ledger.prompter().expect(kSaved);
    ASSERT_EQ(save(f), SaveResult::Saved);

    EXPECT_EQ(column(first, "卡号"), QStringLiteral("2222"));
    EXPECT_EQ(ledger.cardLimit(first), yuan("15000"));
    // The available credit was 10000; the limit rose by 5000, so it is now 15000. The second card,
    // which holds the same number, keeps its 10000 and its limit.
    EXPECT_EQ(ledger.statement(first).available, yuan("15000"));
    EXPECT_EQ(ledger.statement(second).available, yuan("10000"));
    EXPECT_EQ(ledger.cardLimit(second), yuan("10000"));
}

TEST_F(CardOpsTest, LimitChangeMovesTheAvailableCreditByTheDifferenceNeverBelowZero)
{
    struct Case {
        const char* newLimit;
        const char* available;
        const char* availableAfter;
    };
    // Available credit moves by new limit minus old limit, and never drops below zero: 7000 +
    // (15000 − 10000) = 12000, and 3000 + (5000 − 10000) = −2000, which becomes 0. "10000.00"
    // equals the stored amount, so nothing moves.
    const Case cases[] = {
        {"15000", "7000", "12000"},    // raised by 5000
        {"8000", "6000", "4000"},      // lowered by 2000
        {"5000", "3000", "0"},         // lowered by more than is available
        {"5000", "5000", "0"},         // lowered by exactly what is available
        {"10000", "6000", "6000"},     // unchanged
        {"10000.00", "6000", "6000"},  // the same amount written otherwise
    };
    for (const Case& c : cases) {
        // Each case adds its own card to the same ledger, with the number "9" followed by the next
        // id so that no two numbers clash.
        const std::int64_t id =
            ledger.addCard(QStringLiteral("9") + QString::number(lastCardId() + 1), QStringLiteral("5"), yuan("10000"));
        setAvailable(id, yuan(c.available));
        CardForm f = formOf(id);
        f.limit = QString::fromUtf8(c.newLimit);
        ledger.prompter().expect(kSaved);
        ASSERT_EQ(save(f), SaveResult::Saved) << c.newLimit;
        EXPECT_EQ(ledger.cardLimit(id), yuan(c.newLimit)) << c.newLimit;
        EXPECT_EQ(ledger.statement(id).available, yuan(c.availableAfter)) << c.newLimit << " from " << c.available;
    }
}

TEST_F(CardOpsTest, LimitAtTheBoundSavesAndAnOverflowingChangeWritesNothing)
{
    const std::int64_t id = ledger.addCard(QStringLiteral("1111"), QStringLiteral("5"));
    CardForm f = formOf(id);
    f.limit = QStringLiteral("1000000000000");
    ledger.prompter().expect(kSaved);
    ASSERT_EQ(save(f), SaveResult::Saved);
    // Available credit was 10000; raising the limit to the bound adds 1000000000000 − 10000, so it
    // reaches the bound exactly.
    EXPECT_EQ(ledger.statement(id).available, Money::fromYuan(1'000'000'000'000));

    // A limit far beyond what can be typed, left by an older program: the
    // difference to a typed limit does not fit, and nothing moves.
    ledger.db().execute(R"(UPDATE card SET "人民币额度" = ?1 WHERE "编号" = ?2)", Money::fromUnits(INT64_MAX), id);
    // Both the limit and the available credit are put at the largest value the unit count can
    // hold. The snapshot is then read again so the save does not look changed elsewhere.
    setAvailable(id, Money::fromUnits(INT64_MAX));
    f.opened = readCard(ledger.db(), id);
    // Inside the typed bound, but new limit minus old limit is below the smallest int64 unit
    // count. The save throws, and neither the new name nor any amount is written.
    f.limit = QStringLiteral("-1000000000000");
    f.name = QStringLiteral("改名");
    EXPECT_THROW(save(f), MoneyOverflow);
    EXPECT_EQ(column(id, "卡名称"), QStringLiteral("招行白金"));
    EXPECT_EQ(ledger.cardLimit(id), Money::fromUnits(INT64_MAX));
    EXPECT_EQ(ledger.statement(id).available, Money::fromUnits(INT64_MAX));
}

// The editor opened the card; before its save or delete another program
// changed it. The save compares the card row, and the statement row's
// available credit when a changed limit moves it; the delete the card row.
TEST_F(CardOpsTest, ACardChangedElsewhereSinceTheEditorOpenedItIsNeitherSavedNorDeleted)
{
    const QString changedSave = QStringLiteral("此信用卡在打开后已被更改，没有保存。请关闭此窗口后重新打开。");
    const QString changedDelete = QStringLiteral("此信用卡在打开后已被更改，没有删除。请关闭此窗口后重新打开。");
    const QString goneSave = QStringLiteral("此信用卡已被删除，没有保存。");
    const QString goneDelete = QStringLiteral("此信用卡已被删除。");
    struct Case {
        const char* name;
        const char* change;     // by the other program; ?1 is the card's id
        const char* limit;      // typed in the editor (stored: 10000)
        QString saveMessage;    // empty: saved
        QString deleteMessage;  // empty: deleted
    };
    // 101000000 units is a limit of 10100. Lowering the limit to 8000 moves the available credit,
    // so a changed credit refuses the save. With the limit kept nothing moves, nothing is
    // compared, and the save goes through. Delete compares only the card row, so a changed credit
    // never stops it.
    const Case cases[] = {
        // A spending beyond the available credit raises the limit.
        {"limit raised by a spending", R"(UPDATE card SET "人民币额度" = 101000000 WHERE "编号" = ?1)", "10000",
         changedSave, changedDelete},
        {"name", R"(UPDATE card SET "卡名称" = '改名' WHERE "编号" = ?1)", "10000", changedSave, changedDelete},
        // Another card's save writes the group into every member.
        {"group", R"(UPDATE card SET "是否独立帐单" = '否', "帐单卡" = '1111,2222,' WHERE "编号" = ?1)", "10000",
         changedSave, changedDelete},
        {"spent elsewhere, limit lowered",
         R"(UPDATE cardzhang SET "当前可用余额" = 30000000 WHERE "卡号id" = ?1)",
         "8000",
         changedSave,
         {}},
        {"spent elsewhere, limit kept",
         R"(UPDATE cardzhang SET "当前可用余额" = 30000000 WHERE "卡号id" = ?1)",
         "10000",
         {},
         {}},
        {"deleted", R"(DELETE FROM card WHERE "编号" = ?1)", "10000", goneSave, goneDelete},
    };
    for (const Case& c : cases) {
        for (const bool save : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (save ? ", save" : ", delete"));
            // A new ledger for every case and action, so one run cannot affect the next.
            Ledger l;
            const std::int64_t id = l.addCard(QStringLiteral("1111"), QStringLiteral("5"));
            // The editor's snapshot, taken before the other program makes its change.
            const StoredCard opened = *readCard(l.db(), id);
            // A second connection to the same folder stands in for the other program; ?1 receives
            // the id as text.
            openDatabase(l.folder(), QByteArrayLiteral("test-key"))->execute(c.change, QString::number(id));
            // Every row of the ledger as text, used to show whether this call wrote anything.
            const QString before = ledgerRows(l.db());
            const QString message = save ? c.saveMessage : c.deleteMessage;

            if (save) {
                CardForm f = validForm();
                f.opened = opened;
                f.number = QStringLiteral("1111");
                f.limit = QString::fromUtf8(c.limit);
                l.prompter().expect(message.isEmpty() ? kSaved : message);
                EXPECT_EQ(saveCard(l.ctx(), f), message.isEmpty() ? SaveResult::Saved : SaveResult::Stale);
            } else {
                // The delete confirmation comes first and is answered Ok by default; only after it
                // does the stale check decide between the success message and a refusal.
                l.prompter().expect(QStringLiteral("确认删除此信用卡？"));
                l.prompter().expect(message.isEmpty() ? QStringLiteral("删除成功！") : message);
                const DeleteResult expected = message.isEmpty()       ? DeleteResult::Deleted
                                              : message == goneDelete ? DeleteResult::Gone
                                                                      : DeleteResult::Stale;
                EXPECT_EQ(deleteCard(l.ctx(), opened), expected);
            }
            // The rows stay exactly as they were when, and only when, the outcome was a refusal.
            EXPECT_EQ(ledgerRows(l.db()) == before, !message.isEmpty());
            // Whether a call saves, deletes, or is refused, it leaves no transaction open.
            EXPECT_FALSE(l.db().inTransaction());
        }
    }
}

TEST_F(CardOpsTest, DeleteRemovesTheCardAndAllItsRowsAndNothingElse)
{
    const std::int64_t gone = ledger.addCard(QStringLiteral("1111"), QStringLiteral("5"));
    const std::int64_t kept = ledger.addCard(QStringLiteral("2222"), QStringLiteral("5"));
    // Each card gets two spendings, one repayment and one instalment, next to the statement row
    // addCard made, so the delete can be checked table by table against the kept card.
    for (std::int64_t id : {gone, kept}) {
        const QString cardId = QString::number(id);
        ledger.addSpending(id, QStringLiteral("2024-03-01 10:00:00"), yuan("100"));
        ledger.addSpending(id, QStringLiteral("2024-03-02 10:00:00"), yuan("50"));
        ledger.db().execute(R"(INSERT INTO cardhuan ("卡号id", "还款日期", "还款金额") VALUES (?1, ?2, ?3))", cardId,
                            QStringLiteral("2024-03-05 10:00:00"), yuan("100"));
        ledger.db().execute(R"(INSERT INTO cardfenqi ("卡号id", "分期日期", "分期金额") VALUES (?1, ?2, ?3))", cardId,
                            QStringLiteral("2024-03-06 10:00:00"), yuan("50"));
    }
    const char* tables[] = {"cardzhang", "cardliushui", "cardhuan", "cardfenqi"};

    // With Cancel the card and every one of its rows remain.
    ledger.prompter().expect(QStringLiteral("确认删除此信用卡？"), Answer::Cancel);
    const StoredCard opened = *readCard(ledger.db(), gone);
    EXPECT_EQ(deleteCard(ledger.ctx(), opened), DeleteResult::Cancelled);
    EXPECT_EQ(count("card"), 2);
    EXPECT_EQ(count("cardliushui"), 4);
    const auto& asked = ledger.prompter().prompts().back();
    EXPECT_EQ(asked.title, QStringLiteral("删除确认"));
    EXPECT_EQ(asked.buttons, Buttons::OkCancel);

    ledger.prompter().expect(QStringLiteral("确认删除此信用卡？"), Answer::Ok);
    ledger.prompter().expect(QStringLiteral("删除成功！"));
    EXPECT_EQ(deleteCard(ledger.ctx(), opened), DeleteResult::Deleted);
    EXPECT_EQ(count("card"), 1);
    EXPECT_EQ(column(kept, "卡号"), QStringLiteral("2222"));
    for (const char* table : tables) {
        EXPECT_EQ(count(table, QString::number(gone)), 0) << table;
        // The kept card keeps its two spendings and one row in each other table.
        EXPECT_EQ(count(table, QString::number(kept)), table == std::string("cardliushui") ? 2 : 1) << table;
    }
    EXPECT_EQ(count("bank"), 0);
    // The bank and pwd tables, which are not tied to a card, are not touched.
    EXPECT_EQ(count("pwd"), 1);
}

TEST(CardOps, StoredExpirySplitsIntoYearAndMonth)
{
    // The text splits at "/". Without one, the year is at most the first four characters and the
    // month is empty, so "20251" gives "2025" and "".
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"2012/5", "2012", "5"}, {"2025/12", "2025", "12"}, {"99/12", "99", "12"}, {"2025", "2025", ""}, {"", "", ""},
        {"20251", "2025", ""},
    };
    for (const auto& [stored, year, month] : cases) {
        const Expiry e = splitExpiry(QString::fromUtf8(stored));
        EXPECT_EQ(e.year.toStdString(), year) << stored;
        EXPECT_EQ(e.month.toStdString(), month) << stored;
    }
}

TEST(CardOps, ExpiryYearsRunFromTenBeforeToFifteenAfterThisYearAndKeepAStoredOne)
{
    struct Case {
        int thisYear;
        const char* stored;
        int count;
        const char* first;
        const char* last;
    };
    // From ten years before to fifteen after is 26 years. A stored year outside that range is
    // added once, in its numeric place, so "99" comes before 2016. The placeholder and "2012 "
    // with its blank are not years as they stand and are left out.
    const Case cases[] = {
        {2026, "", 26, "2016", "2041"},
        {2026, "2031", 26, "2016", "2041"},  // inside: listed once
        {2026, "2012", 27, "2012", "2041"},  // a card saved years ago
        {2026, "2050", 27, "2016", "2050"},
        {2026, "99", 27, "99", "2041"},  // a short year, as an old file may hold it
        {2026, "请下拉选择", 26, "2016", "2041"},
        {2026, "2012 ", 26, "2016", "2041"},  // no year as it stands: not listed
        {2031, "", 26, "2021", "2046"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.thisYear) + " " + c.stored);
        QStringList years = expiryYearChoices(c.thisYear, QString::fromUtf8(c.stored));
        ASSERT_EQ(years.size(), c.count);
        EXPECT_EQ(years.first().toStdString(), c.first);
        EXPECT_EQ(years.last().toStdString(), c.last);
        // removeDuplicates returns how many entries it dropped; 0 means each year appears once.
        EXPECT_EQ(years.removeDuplicates(), 0);
    }
}
