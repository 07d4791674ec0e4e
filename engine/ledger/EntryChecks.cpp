/*
 * Checks a typed entry's amount before its card and stops at the first failure, whose message goes
 * to the prompter while the caller gets no amount.
 */
#include "ledger/EntryChecks.h"

#include "seams/Prompter.h"
#include "values/Number.h"

namespace ledger {

std::optional<Money> checkEntry(Prompter& prompter, const QString& amountText, const QString& cardText)
{
    // Shows the message and gives the empty result, so that each failing check ends in one return.
    const auto refuse = [&prompter](const QString& text) -> std::optional<Money> {
        prompter.tell(text);
        return std::nullopt;
    };
    if (amountText.isEmpty())
        return refuse(QStringLiteral("请输入消费金额！"));
    const auto amount = Money::parseAmount(amountText);
    if (!amount)
        return refuse(QStringLiteral("金额请输入数字！"));
    if (cardText.isEmpty())
        return refuse(QStringLiteral("请选择消费卡号！"));
    if (!isNumeric(cardText))
        return refuse(QStringLiteral("卡号输入非数字！"));
    return amount;
}

}  // namespace ledger
