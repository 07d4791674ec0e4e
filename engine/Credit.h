#pragma once

#include "Money.h"

#include <QString>

struct Context;

// Adds `amount` to a card's available credit, or takes it away. Taking more
// than is available counts as a temporary limit raised by the bank: the
// available credit goes to 0, the card's limit rises by the shortfall and the
// user is told. A card without a statement row is left alone; a card row
// missing when the limit must rise throws FatalError. `cardId` is the
// card's 编号 as stored in 卡号id. Runs inside the caller's transaction, if any.
void adjustAvailableCredit(Context& ctx, const QString& cardId, bool add, Money amount);
