#include "cards/CardGroups.h"

#include "cards/CardLookup.h"
#include "cards/CardOps.h"
#include "seams/Context.h"
#include "seams/Prompter.h"
#include "store/Db.h"
#include "store/Journal.h"
#include "values/Number.h"

#include <algorithm>

namespace cards {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QStringList holderCardNumbers(Db& db, const QString& holder)
{
    QStringList out;
    Statement st = db.prepare(R"(SELECT "卡号" FROM card WHERE "持卡人" = ?1 ORDER BY "编号")");
    st.bind(1, holder);
    while (st.next())
        out << st.text(0);
    return out;
}

// Sets both sharing columns of every card named in the group.
void markMembers(Db& db, const QStringList& members, const QString& ownLimit, const QString& gxStr)
{
    for (const QString& number : members) {
        db.execute(R"(UPDATE card SET "是否独立帐单" = ?1, "帐单卡" = ?2 WHERE "卡号" = ?3)", ownLimit, gxStr, number);
    }
}

}  // namespace

QString groupCaption()
{
    return QStringLiteral("共用额度卡号：");
}

QStringList groupMembers(const QString& gxStr)
{
    QStringList members = gxStr.split(QLatin1Char(','), Qt::SkipEmptyParts);
    std::reverse(members.begin(), members.end());
    return members;
}

GroupState openGroup(const QString& storedGroup)
{
    GroupState state;
    state.gxStr = storedGroup;
    state.display = groupMembers(storedGroup).join(kCrLf);
    return state;
}

OwnLimitOutcome chooseOwnLimit(Context& ctx, GroupState& group, const OwnLimitChoice& given, StoredCard* shown)
{
    // The number and the holder as the save will store them.
    OwnLimitChoice in = given;
    in.cardNumber = in.cardNumber.trimmed();
    in.holder = in.holder.trimmed();
    const QString no = QStringLiteral("否");
    if (in.choice == no) {
        if (in.cardNumber.isEmpty()) {
            ctx.prompter.tell(QStringLiteral("请先输入卡号！"));
            return {in.choice};
        }
        if (ctx.prompter.ask(QStringLiteral("确认卡号输入正确？\r") + in.cardNumber, appTitle(), Buttons::YesNo)
            != Answer::Yes)
            return {in.choice};
        if (!in.bankListed || !recordExists(ctx.db, in.holder, QStringLiteral("card"), QStringLiteral("持卡人"))
            || !isCardNumber(in.cardNumber)) {
            ctx.prompter.tell(QStringLiteral("请检查发卡行、持卡人与卡号是否已经正确输入！"));
            // Back to the prompt: "否" without a way to pick would only be
            // refused again at the save.
            return {choosePrompt(), true};
        }
        group.forming = true;
        group.caption = QStringLiteral("共用额度卡号1");
        // A second "否" lists the holder's cards afresh rather than twice.
        group.candidates = holderCardNumbers(ctx.db, in.holder);
        return {in.choice};
    }

    group.forming = false;
    group.caption = groupCaption();
    if (in.choice != QStringLiteral("更改"))
        return {in.choice};

    if (ctx.prompter.ask(QStringLiteral("确认要更改共用额度卡号？\r更改将会清除原来所有共用关系！"), appTitle(),
                         Buttons::YesNo)
        != Answer::Yes)
        return {in.choice};
    const QStringList members = groupMembers(group.gxStr);
    Transaction tx(ctx.db);
    journal::Entry entry(ctx, QStringLiteral("更改共用额度") + lastFour(in.cardNumber));
    markMembers(ctx.db, members, QStringLiteral("是"), QString());
    entry.finish();
    tx.commit();
    if (shown && members.contains(shown->card.number)) {
        shown->card.ownStatement = QStringLiteral("是");
        shown->card.group.clear();
    }
    // The display goes with the group, so that a later "否" in this editor
    // starts a new group with the card's own number.
    group.gxStr.clear();
    group.display.clear();
    return {QStringLiteral("是")};
}

void pickGroupCard(GroupState& group, const QString& picked, const QString& ownNumber)
{
    QString base;
    if (group.display.isEmpty()) {
        group.display = picked;
        base = ownNumber + QLatin1Char(',');
    } else {
        group.display += kCrLf + picked;
        base = group.gxStr;
    }
    group.gxStr = base + picked + QLatin1Char(',');

    // The caption counts the picks by its last character only: 9 is followed
    // by 10, and 10 by 1.
    const QChar last = group.caption.isEmpty() ? QChar() : group.caption.back();
    const int count = last.isDigit() ? last.digitValue() : 0;
    group.caption = QStringLiteral("共用额度卡号") + QString::number(count + 1);

    const qsizetype at = group.candidates.lastIndexOf(picked);
    if (at >= 0)
        group.candidates.removeAt(at);
}

void storeGroup(Db& db, const QString& gxStr)
{
    markMembers(db, groupMembers(gxStr), QStringLiteral("否"), gxStr);
}

}  // namespace cards
