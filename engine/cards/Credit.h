#pragma once

#include "values/Money.h"

#include <QString>
#include <vector>

class Db;
class Prompter;
struct Context;

// What every card keeps true, after every operation (the test LedgerModel
// runs thousands of random sequences of operations against it):
//
//   A  available credit (cardzhang.当前可用余额), never negative
//   L  the limit (card.人民币额度), never negative
//   O  unpaid spending that is not a fee: owed against the limit
//   F  unpaid fee rows (是否费用): owed outside the limit, never took credit
//
// - A + O = L + D, where D, the deposit, is never negative: what the user
//   paid in beyond the debt. The system reads its deposit as A − L, which is
//   D whenever nothing is owed against the limit; a spending is paid from it
//   first, a repayment allocates it with its own amount.
// - The user's net position on the card, A − L − F, moves only by these
//   rules: down by each spending and fee booked (also when a deposit pays
//   it), up by each repayment, less a penalty it books; down by a plan's fee;
//   and up by the part of a lowered limit that the available credit could
//   not take (a limit lowered below the debt leaves A at 0: that part is not
//   owed against the new limit, and the next repayment returns it as
//   deposit). Allocations, plans moving debt into later periods, changed or
//   deleted spending given back, recomputation and group changes move
//   nothing else.
// - The limit moves only with the card editor and by a shortfall: a take
//   beyond A leaves A at 0 and raises L by the difference (a spending beyond
//   the credit, a penalty beyond what the repayment leaves, fee rows a plan
//   takes over).
// - Cards sharing a limit (是否独立帐单 "否", 帐单卡) keep each its own A and
//   L: the group is a record of which cards the bank counts together, and no
//   amount is computed from it.

// Adds `amount` to a card's available credit, or takes it away. Taking more
// than is available counts as a temporary limit raised by the bank: the
// available credit goes to 0, the card's limit rises by the shortfall and the
// user is told. A card without a statement row is left alone; a card row
// missing when the limit must rise throws FatalError. `cardId` is the
// card's 编号 as stored in 卡号id. Runs inside the caller's transaction, if any.
void adjustAvailableCredit(Context& ctx, const QString& cardId, bool add, Money amount);

// The same without a word to the user: gives the shortfall the limit was
// raised by, zero when there was none. The import books many rows in one go
// and tells nothing while it does.
Money changeAvailableCredit(Db& db, const QString& cardId, bool add, Money amount);

// The limits a booking raised, in the order it raised them; what the editors
// tell, one message each, once the rows are written.
using LimitRaises = std::vector<Money>;
void tellLimitRaises(Prompter& prompter, const LimitRaises& raises);
