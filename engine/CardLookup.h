#pragma once
// Looking cards and rows up.

#include "CellSink.h"
#include "Money.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>

class Db;

// The sixteen columns of a card row as text, in the card table's order:
// 0 编号, 1 卡名称, 2 卡号, 3 发卡行, 4 卡组织, 5 CVV, 6 持卡人, 7 人民币额度,
// 8 有效期, 9 帐单日, 10 最后还款日, 11 是否关联自动还款, 12 自动还款卡号,
// 13 是否独立帐单, 14 帐单卡, 15 备注.
using CardRecord = std::array<QString, 16>;

namespace cardcol {
enum : int {
    Id = 0, Name, Number, Bank, Scheme, Cvv, Holder, Limit, Expiry, BillingDay, DueDay,
    AutoRepay, AutoRepayNumber, OwnStatement, GroupCards, Remark
};
}

// The card last found by loadCard.
extern CardRecord gCard;

// Finds a card by its number, or else by its id, and copies its columns into
// `into` (all empty when none is found). When several cards share the number
// the one added last wins; a key that is neither a card number nor a whole
// number finds nothing.
bool loadCard(Db& db, const QString& key, CardRecord& into = gCard);

// The stored credit limit of the card with id `cardId`; none when no such card.
std::optional<Money> cardLimit(Db& db, std::int64_t cardId);

// The columns the lists borrow from a card, as texts (the limit in its
// shortest form).
struct CardTexts {
    QString name, number, bank, holder, limit, expiry, billingDay, dueDay, ownStatement, group;
};

// Every card once, keyed by its id: lists read thousands of rows against a
// handful of cards. One scan of the card table into a hash map (a hash join
// done by hand): O(cards) once, then O(1) expected per row that looks a card up.
std::unordered_map<std::int64_t, CardTexts> cardTextsById(Db& db);

// A card's texts kept in a list's sink, in the order the lists show them:
// name, number, bank, holder, limit, expiry, billing day, due day, own
// statement, group.
using KeptCardTexts = std::array<CellSink::Kept, 10>;
KeptCardTexts keepCardTexts(CellSink& sink, const CardTexts& card);

// Gives a card's kept texts to a list's row: name, number, bank, holder and
// limit from column `first` on; expiry, billing day, due day, own statement
// and group from column `later` on.
void putCardTexts(CellSink& sink, const KeptCardTexts& card, int first, int later);

// The number of every card, in table order: what the editors' card boxes list.
QStringList cardNumbers(Db& db);

// Whether a row of `table` has `column` equal to `value`. False at once,
// without reading the file, when any of the three is empty. Table and column
// must be names of the ledger's own tables.
bool recordExists(Db& db, const QString& value, const QString& table, const QString& column);

