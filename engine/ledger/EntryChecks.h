#pragma once
// What the spending and the repayment editor share: the four checks of a typed
// entry, run in this order before anything is read or written.

#include "values/Money.h"

#include <QString>
#include <optional>

class Prompter;

namespace ledger {

// "请输入消费金额！" (amount empty), "金额请输入数字！" (amount not a number, or
// beyond what an amount may be), "请选择消费卡号！" (card empty), "卡号输入非数字！"
// (card not a number): shows the first that fails and gives nothing; else
// gives the amount. The texts are taken as they stand, without trimming.
std::optional<Money> checkEntry(Prompter& prompter, const QString& amountText, const QString& cardText);

}  // namespace ledger
