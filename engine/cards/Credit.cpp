/*
 * Moves a card's available credit in its first statement row by 编号 and, when a take exceeds it,
 * zeroes the credit and raises the card's limit by the shortfall, in one transaction.
 * adjustAvailableCredit wraps changeAvailableCredit and tells the user of a raise through
 * tellLimitRaises.
 */
#include "cards/Credit.h"

#include "ErrorReport.h"
#include "seams/Context.h"
#include "seams/Prompter.h"
#include "store/Db.h"

Money changeAvailableCredit(Db& db, const QString& cardId, bool add, Money amount)
{
    Transaction tx(db);
    std::int64_t rowId = 0;
    Money balance;
    {
        Statement st =
            db.prepare(R"(SELECT "编号", "当前可用余额" FROM cardzhang WHERE "卡号id" = ?1 ORDER BY "编号" LIMIT 1)");
        st.bind(1, cardId);
        // Without a statement row nothing is written and zero comes back.
        if (!st.next())
            return Money();
        rowId = st.int64(0);
        balance = st.money(1);
    }
    const auto setBalance = [&](Money value) {
        db.execute(R"(UPDATE cardzhang SET "当前可用余额" = ?1 WHERE "编号" = ?2)", value, rowId);
    };

    if (add || balance >= amount) {
        setBalance(add ? balance + amount : balance - amount);
        tx.commit();
        return Money();
    }

    // Balance 100, take 130: the shortfall is 30, the credit becomes 0 and the limit rises by 30.
    const Money shortfall = amount - balance;
    setBalance(Money());
    bool idOk = false;
    // A 卡号id that is not a whole number matches no card, so raised stays 0 and FatalError is
    // thrown.
    const qint64 id = cardId.trimmed().toLongLong(&idOk);
    const int raised = idOk ? db.execute(R"(UPDATE card SET "人民币额度" = "人民币额度" + ?1 WHERE "编号" = ?2)",
                                         shortfall, static_cast<std::int64_t>(id))
                            : 0;
    if (raised == 0)
        throw FatalError(errorcode::creditCardMissing());
    tx.commit();
    return shortfall;
}

void tellLimitRaises(Prompter& prompter, const LimitRaises& raises)
{
    for (const Money shortfall : raises)
        prompter.tell(QStringLiteral("您的可用余额不足，系统默认您是申请了临时额度，已经更改了卡片额度！增加了")
                      + shortfall.toString() + QStringLiteral("元"));
}

void adjustAvailableCredit(Context& ctx, const QString& cardId, bool add, Money amount)
{
    const Money shortfall = changeAvailableCredit(ctx.db, cardId, add, amount);
    if (shortfall > Money())
        tellLimitRaises(ctx.prompter, {shortfall});
}
