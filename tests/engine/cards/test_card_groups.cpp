// Cards of one holder sharing one limit: forming a group by picks, saving it
// into every member, showing it again, and dissolving it with "更改".

#include "TestSupport.h"
#include "cards/CardGroups.h"
#include "cards/CardOps.h"

#include <gtest/gtest.h>

using namespace cards;

namespace {

// These three texts are the choices of the own-limit box as chooseOwnLimit receives them; "是" and
// "否" also land in the card's 是否独立帐单 column, and "更改" is stored there when a card is saved with
// it.
const QString kNo = QStringLiteral("否");
const QString kYes = QStringLiteral("是");
const QString kChange = QStringLiteral("更改");
// Shown when the holder, the bank or the number fails its check after the number was confirmed;
// the cases below expect focusHolder to be set exactly when this text was shown.
const QString kCheckInput = QStringLiteral("请检查发卡行、持卡人与卡号是否已经正确输入！");
// Compared character for character, so the "\r" between the question and the warning must stay as
// it is.
const QString kDissolveQuestion = QStringLiteral("确认要更改共用额度卡号？\r更改将会清除原来所有共用关系！");

// The confirmation that "否" asks for: the fixed question, "\r", then the number. The number is the
// trimmed one: " 33 " is still confirmed as "33".
QString confirmNumber(const char* number)
{
    return QStringLiteral("确认卡号输入正确？\r") + QString::fromUtf8(number);
}

// 张三 has the cards 11 and 22; 李四 has 77.
class CardGroupsTest : public ::testing::Test {
protected:
    // Every card gets billing day "5". Card 77 is moved to another holder and marked independent
    // by a direct update, so only 11 and 22 are candidates for a card of the first holder.
    CardGroupsTest()
    {
        card11 = ledger.addCard(QStringLiteral("11"), QStringLiteral("5"));
        card22 = ledger.addCard(QStringLiteral("22"), QStringLiteral("5"));
        card77 = ledger.addCard(QStringLiteral("77"), QStringLiteral("5"));
        // ?1, ?2 and ?3 are bound in the order given: holder, "是", id.
        ledger.db().execute(R"(UPDATE card SET "持卡人" = ?1, "是否独立帐单" = ?2 WHERE "编号" = ?3)",
                            QStringLiteral("李四"), kYes, card77);
    }

    // The group state is changed in place and the outcome is returned. `shown` is the stored card
    // open in the editor; it stays null for a new card. Without arguments the holder is the first
    // holder with a listed bank, so most calls pass only the choice and the number.
    OwnLimitOutcome choose(GroupState& group, const QString& choice, const char* number, const char* holder = "张三",
                           bool bankListed = true, StoredCard* shown = nullptr)
    {
        // The brace list fills the input in the order choice, number, holder, bankListed.
        return chooseOwnLimit(ledger.ctx(), group,
                              {choice, QString::fromUtf8(number), QString::fromUtf8(holder), bankListed}, shown);
    }

    // The new card 33 of 张三 with 22 and then 11 picked.
    GroupState formGroupOf33()
    {
        GroupState group;
        // The confirmation answer must be queued before the call that asks for it.
        ledger.prompter().expect(confirmNumber("33"), Answer::Yes);
        choose(group, kNo, "33");
        // After the two picks the group text is "33,22,11,": the own number first, then each pick
        // in order.
        pickGroupCard(group, QStringLiteral("22"), QStringLiteral("33"));
        pickGroupCard(group, QStringLiteral("11"), QStringLiteral("33"));
        return group;
    }

    // A new card of 张三 that shares the limit of the group `gxStr`.
    static CardForm newSharingCard(const QString& number, const QString& gxStr)
    {
        // Passes every check of saveCard with "否" as own limit; that choice needs a group text,
        // and `gxStr` provides it.
        CardForm f;
        f.name = QStringLiteral("副卡");
        f.number = number;
        f.bank = QStringLiteral("招商银行");
        f.scheme = QStringLiteral("银联");
        f.holder = QStringLiteral("张三");
        f.limit = QStringLiteral("10000");
        f.expiryYear = QStringLiteral("2026");
        f.expiryMonth = QStringLiteral("1");
        // The chained assignment sets both the billing and the due day to "5".
        f.billingDay = f.dueDay = QStringLiteral("5");
        f.autoRepay = kNo;
        f.ownLimit = kNo;
        f.group = gxStr;
        return f;
    }

    void saveNewCard33(const QString& gxStr)
    {
        CardForm f = newSharingCard(QStringLiteral("33"), gxStr);
        ledger.prompter().expect(QStringLiteral("信用卡更新成功！"));
        // A failing ASSERT here returns only from this helper, so the calling test goes on after
        // reporting the failure.
        ASSERT_EQ(saveCard(ledger.ctx(), f), SaveResult::Saved);
    }

    // 是否独立帐单 and 帐单卡 of the card with this number.
    std::pair<QString, QString> sharing(const char* number)
    {
        Statement st = ledger.db().prepare(R"(SELECT "是否独立帐单", "帐单卡" FROM card WHERE "卡号" = ?1)");
        st.bind(1, QString::fromUtf8(number));
        if (!st.next())
            return {QStringLiteral("<none>"), {}};
        return {st.text(0), st.text(1)};
    }

    Ledger ledger;
    std::int64_t card11 = 0, card22 = 0, card77 = 0;
};

}  // namespace

TEST_F(CardGroupsTest, ThreeCardsFormAGroupThatEveryMemberHoldsAndShows)
{
    GroupState group;
    ledger.prompter().expect(confirmNumber("33"), Answer::Yes);
    const OwnLimitOutcome out = choose(group, kNo, "33");
    EXPECT_EQ(out.ownLimit, kNo);
    // A confirmed "否" starts forming. The caption counts "1" before any pick, and the candidates
    // are the holder's other stored cards, without 77 of the other holder.
    EXPECT_TRUE(group.forming);
    EXPECT_EQ(group.caption, QStringLiteral("共用额度卡号1"));
    EXPECT_EQ(group.candidates, (QStringList{"11", "22"}));

    // Each pick appends "number," to a text that starts with the own number, so "33,22," holds one
    // pick.
    pickGroupCard(group, QStringLiteral("22"), QStringLiteral("33"));
    EXPECT_EQ(group.gxStr, QStringLiteral("33,22,"));
    pickGroupCard(group, QStringLiteral("11"), QStringLiteral("33"));
    EXPECT_EQ(group.gxStr, QStringLiteral("33,22,11,"));
    // While forming, the display lists only the picks, in pick order, joined by "\r\n". The
    // caption counts one more per pick: 1 + 2 = 3.
    EXPECT_EQ(group.display, QStringLiteral("22\r\n11"));
    EXPECT_EQ(group.caption, QStringLiteral("共用额度卡号3"));
    EXPECT_TRUE(group.candidates.isEmpty());

    // 11 and 22 were stored as independent; the save of 33 writes "否" and the same text into all
    // three rows.
    saveNewCard33(group.gxStr);
    for (const char* number : {"11", "22", "33"}) {
        EXPECT_EQ(sharing(number), std::make_pair(kNo, QStringLiteral("33,22,11,"))) << number;
        // Opening the stored text lists every member, the own number included, as 11, 22, 33 here,
        // while the text holds them as 33, 22, 11.
        EXPECT_EQ(openGroup(sharing(number).second).display, QStringLiteral("11\r\n22\r\n33")) << number;
    }
    EXPECT_EQ(sharing("77"), std::make_pair(kYes, QString()));
    EXPECT_EQ(openGroup(QString()).display, QString());
}

TEST_F(CardGroupsTest, ChoosingNoIsStoppedWithoutANumberAConfirmationOrAKnownHolder)
{
    struct Case {
        const char* what;
        const char* number;
        const char* holder;
        bool bankListed;
        Answer confirm;  // Answer::Ok: not asked
        QString message;
        QString ownLimitAfter;
    };
    // A blank-only number counts as no number: nothing is asked and "否" stays. A refused
    // confirmation keeps "否" silently. Every failed check resets the box to the placeholder
    // choosePrompt().
    const Case cases[] = {
        {"no card number", "", "张三", true, Answer::Ok, QStringLiteral("请先输入卡号！"), kNo},
        {"number not confirmed", "33", "张三", true, Answer::No, {}, kNo},
        {"holder without stored cards", "33", "王五", true, Answer::Yes, kCheckInput, choosePrompt()},
        {"bank typed, not listed", "33", "张三", false, Answer::Yes, kCheckInput, choosePrompt()},
        {"number not numeric", "33a", "张三", true, Answer::Yes, kCheckInput, choosePrompt()},
        // A group text is split at ",": such a number would name other cards.
        {"number with a comma", "1,234", "张三", true, Answer::Yes, kCheckInput, choosePrompt()},
        {"number with a blank", "6225 8801", "张三", true, Answer::Yes, kCheckInput, choosePrompt()},
        {"number of blanks only", "   ", "张三", true, Answer::Ok, QStringLiteral("请先输入卡号！"), kNo},
    };
    for (const Case& c : cases) {
        GroupState group;
        // Answer::Ok is used only as the marker for "not asked", so no confirmation is queued for
        // those cases.
        if (c.confirm != Answer::Ok)
            ledger.prompter().expect(confirmNumber(c.number), c.confirm);
        if (!c.message.isEmpty())
            ledger.prompter().expect(c.message);
        const OwnLimitOutcome out = choose(group, kNo, c.number, c.holder, c.bankListed);
        ledger.prompter().verifyAllShown();
        EXPECT_EQ(out.ownLimit, c.ownLimitAfter) << c.what;
        EXPECT_EQ(out.focusHolder, c.message == kCheckInput) << c.what;
        EXPECT_FALSE(group.forming) << c.what;
        EXPECT_TRUE(group.candidates.isEmpty()) << c.what;
        // A refused "否" never starts forming, so the caption stays the plain groupCaption().
        EXPECT_EQ(group.caption, groupCaption()) << c.what;
    }
}

TEST_F(CardGroupsTest, NumberWithACommaIsRefusedAndMarksNoOtherCards)
{
    // "1,234" in a group with 11 would be read back as the members 1, 234 and 11.
    ledger.addCard(QStringLiteral("1"), QStringLiteral("5"));
    ledger.addCard(QStringLiteral("234"), QStringLiteral("5"));
    // Refused at the number check, before any group text is written, so the cards 1 and 234 that
    // the comma would name stay untouched.
    CardForm f = newSharingCard(QStringLiteral("1,234"), QStringLiteral("1,234,11,"));
    ledger.prompter().expect(QStringLiteral("请检查，信用卡号码必须为数字！"));
    EXPECT_EQ(saveCard(ledger.ctx(), f), SaveResult::Refused);
    for (const char* number : {"1", "234", "11"})
        EXPECT_EQ(sharing(number).second, QString()) << number;

    // Blanks around the number and the holder are dropped: the group and the
    // candidates are those of the trimmed number and holder.
    GroupState group;
    ledger.prompter().expect(confirmNumber("33"), Answer::Yes);
    choose(group, kNo, " 33 ", " 张三 ");
    // With the blanks dropped, the holder matches, and the cards 1 and 234 appear after 11 and 22
    // in the order they were added.
    EXPECT_EQ(group.candidates, (QStringList{"11", "22", "1", "234"}));
}

TEST_F(CardGroupsTest, StoredMemberSavedWithNoRewritesEveryMemberAndWithYesOnlyItself)
{
    saveNewCard33(formGroupOf33().gxStr);
    const QString group = QStringLiteral("33,22,11,");
    // A member whose row went astray is put right by the next save of the group.
    ledger.db().execute(R"(UPDATE card SET "是否独立帐单" = ?1, "帐单卡" = ?2 WHERE "编号" = ?3)", kYes,
                        QStringLiteral("11,"), card11);

    // Saving 22 with "否" rewrites every member named in the text, which puts the astray row of 11
    // back to "否" and the full text. f.opened is read fresh so the save does not see a change made
    // elsewhere.
    CardForm f = newSharingCard(QStringLiteral("22"), group);
    f.opened = readCard(ledger.db(), card22);
    ledger.prompter().expect(QStringLiteral("信用卡更新成功！"));
    ASSERT_EQ(saveCard(ledger.ctx(), f), SaveResult::Saved);
    for (const char* number : {"11", "22", "33"})
        EXPECT_EQ(sharing(number), std::make_pair(kNo, group)) << number;

    // "是" without "更改": only the card saved changes, and keeps its group text.
    f.opened = readCard(ledger.db(), card22);
    // "是" changes only the saved row: 22 turns independent yet keeps the group text, and 11 and 33
    // still name it.
    f.ownLimit = kYes;
    ledger.prompter().expect(QStringLiteral("信用卡更新成功！"));
    ASSERT_EQ(saveCard(ledger.ctx(), f), SaveResult::Saved);
    EXPECT_EQ(sharing("22"), std::make_pair(kYes, group));
    for (const char* number : {"11", "33"})
        EXPECT_EQ(sharing(number), std::make_pair(kNo, group)) << number;
    EXPECT_EQ(sharing("77"), std::make_pair(kYes, QString()));
}

TEST_F(CardGroupsTest, StoredCardIsAmongItsOwnCandidatesAndASecondNoListsThemOnce)
{
    // An empty group text gives a state that is not forming.
    GroupState group = openGroup(QString());
    for (int i = 0; i < 2; ++i) {
        ledger.prompter().expect(confirmNumber("22"), Answer::Yes);
        choose(group, kNo, "22");
        // The stored card 22 is among its own candidates, and a second "否" rebuilds the list
        // rather than adding to it.
        EXPECT_EQ(group.candidates, (QStringList{"11", "22"})) << "choice " << i + 1;
    }
    // Any other choice ends forming.
    choose(group, kYes, "22");
    EXPECT_FALSE(group.forming);
    EXPECT_EQ(group.caption, groupCaption());
}

TEST_F(CardGroupsTest, CaptionCountsByItsLastCharacterOnly)
{
    const std::pair<const char*, const char*> cases[] = {
        {"共用额度卡号1", "共用额度卡号2"},
        {"共用额度卡号9", "共用额度卡号10"},
        {"共用额度卡号10", "共用额度卡号1"},
    };
    // Only the last character is read as the count and the result follows the fixed prefix: "9" +
    // 1 gives "10", but from "…10" the last digit "0" + 1 gives "…1".
    for (const auto& [before, after] : cases) {
        GroupState group;
        group.caption = QString::fromUtf8(before);
        group.display = QStringLiteral("22");
        group.gxStr = QStringLiteral("33,22,");
        // The duplicated candidate shows that a pick removes one matching entry, not every one.
        group.candidates = {QStringLiteral("11"), QStringLiteral("11")};
        pickGroupCard(group, QStringLiteral("11"), QStringLiteral("33"));
        EXPECT_EQ(group.caption.toStdString(), after) << before;
        EXPECT_EQ(group.candidates, QStringList{QStringLiteral("11")}) << "one entry goes per pick";
    }
}

TEST_F(CardGroupsTest, ChangeAnsweredNoKeepsTheGroupAndSavesTheWordChange)
{
    GroupState group = formGroupOf33();
    saveNewCard33(group.gxStr);
    GroupState opened = openGroup(QStringLiteral("33,22,11,"));

    // Answering No to the dissolve question keeps the group text as it is and changes no row. The
    // outcome still carries "更改".
    ledger.prompter().expect(kDissolveQuestion, Answer::No);
    const OwnLimitOutcome out = choose(opened, kChange, "11");
    EXPECT_EQ(out.ownLimit, kChange);
    EXPECT_EQ(opened.gxStr, QStringLiteral("33,22,11,"));
    for (const char* number : {"11", "22", "33"})
        EXPECT_EQ(sharing(number).first, kNo) << number;

    // Saved so, the card holds "更改"; the group text goes to every member.
    CardForm f;
    f.opened = readCard(ledger.db(), card11);
    // Filler values that pass the checks; only the own-limit choice and the group text matter
    // here.
    f.name = f.bank = f.scheme = f.holder = QStringLiteral("x");
    f.number = QStringLiteral("11");
    f.limit = QStringLiteral("10000");
    f.expiryYear = QStringLiteral("2026");
    f.expiryMonth = f.billingDay = f.dueDay = QStringLiteral("1");
    f.autoRepay = kNo;
    f.ownLimit = out.ownLimit;
    f.group = opened.gxStr;
    ledger.prompter().expect(QStringLiteral("信用卡更新成功！"));
    ASSERT_EQ(saveCard(ledger.ctx(), f), SaveResult::Saved);
    // The saved card stores "更改" itself, while every other member gets "否" and the same text.
    EXPECT_EQ(sharing("11"), std::make_pair(kChange, QStringLiteral("33,22,11,")));
    EXPECT_EQ(sharing("22"), std::make_pair(kNo, QStringLiteral("33,22,11,")));
}

TEST_F(CardGroupsTest, ChangeConfirmedDissolvesEveryMemberAndANewGroupStartsWithTheOwnNumber)
{
    GroupState group = formGroupOf33();
    saveNewCard33(group.gxStr);
    // A member removed directly, so the dissolve meets a name in the text that has no row.
    ledger.db().execute(R"(DELETE FROM card WHERE "卡号" = '22')");  // a member deleted since
    GroupState opened = openGroup(QStringLiteral("33,22,11,"));
    std::optional<StoredCard> shown = readCard(ledger.db(), card11);

    ledger.prompter().expect(kDissolveQuestion, Answer::Yes);
    // Passing the editor's copy lets the dissolve bring it up to date; the save further down
    // relies on this.
    const OwnLimitOutcome out = choose(opened, kChange, "11", "张三", true, &*shown);
    EXPECT_EQ(out.ownLimit, kYes);
    EXPECT_EQ(opened.gxStr, QString());
    EXPECT_EQ(opened.display, QString());
    for (const char* number : {"11", "33"})
        EXPECT_EQ(sharing(number), std::make_pair(kYes, QString())) << number;
    EXPECT_EQ(sharing("77"), std::make_pair(kYes, QString()));

    // In the same editor, a new group again begins with the card's own number.
    ledger.prompter().expect(confirmNumber("11"), Answer::Yes);
    choose(opened, kNo, "11");
    pickGroupCard(opened, QStringLiteral("33"), QStringLiteral("11"));
    // After the dissolve the editor's state starts over, so the new text begins with the card's
    // own number 11.
    EXPECT_EQ(opened.gxStr, QStringLiteral("11,33,"));
    EXPECT_EQ(opened.display, QStringLiteral("33"));

    // The editor's own dissolve is no change made elsewhere: the card saves.
    EXPECT_EQ(shown, readCard(ledger.db(), card11));
    CardForm f = newSharingCard(QStringLiteral("11"), opened.gxStr);
    f.opened = shown;
    ledger.prompter().expect(QStringLiteral("信用卡更新成功！"));
    ASSERT_EQ(saveCard(ledger.ctx(), f), SaveResult::Saved);
    EXPECT_EQ(sharing("33"), std::make_pair(kNo, QStringLiteral("11,33,")));
}

TEST_F(CardGroupsTest, ChangeConfirmedWithoutAGroupWritesNothing)
{
    ledger.db().execute(R"(UPDATE card SET "是否独立帐单" = ?1, "帐单卡" = ?2 WHERE "卡号" = '22')", kNo,
                        QStringLiteral("22,11,"));
    GroupState group;
    ledger.prompter().expect(kDissolveQuestion, Answer::Yes);
    // The editor's group is empty, so a confirmed "更改" writes nothing, even though 22 names 11 in
    // its text; the outcome is still "是".
    EXPECT_EQ(choose(group, kChange, "11").ownLimit, kYes);
    EXPECT_EQ(sharing("22"), std::make_pair(kNo, QStringLiteral("22,11,")));
}
