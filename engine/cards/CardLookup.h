#pragma once
// Looking cards and rows up.

#include "lists/CellSink.h"
#include "values/Money.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

class Db;

// A row of the card table. The id and the limit have their own types; the
// other columns stay the texts stored, since the editor's choice boxes also
// take a typed text and every window shows what was saved as it is.
struct Card {
    std::int64_t id = 0;      // 编号
    QString name;             // 卡名称
    QString number;           // 卡号
    QString bank;             // 发卡行
    QString scheme;           // 卡组织
    QString cvv;              // CVV
    QString holder;           // 持卡人
    Money limit;              // 人民币额度
    QString expiry;           // 有效期: year "/" month, "2025/12"
    QString billingDay;       // 帐单日: "1" to "31"
    QString dueDay;           // 最后还款日: "1" to "31"
    QString autoRepay;        // 是否关联自动还款: "是" or "否"
    QString autoRepayNumber;  // 自动还款卡号
    QString ownStatement;     // 是否独立帐单: "是", "否" (the limit is shared) or "更改"
    QString group;            // 帐单卡: the numbers of the cards sharing the limit, each followed by ","
    QString remark;           // 备注

    // The id as the other tables' 卡号id holds it.
    QString storedId() const { return QString::number(id); }
    // The billing day as a day of the month; 1 for a stored text that is no
    // whole number.
    int billingDayNumber() const;

    bool operator==(const Card&) const = default;
};

// Finds a card by its number, or else by its id. When several cards share the
// number the one added last wins; a key that is neither a card number nor a
// whole number finds nothing.
std::optional<Card> loadCard(Db& db, const QString& key);

// The card with this id (编号); nothing when there is none.
std::optional<Card> loadCardById(Db& db, std::int64_t id);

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

// A card as a user names it besides its name: "（尾号1234）", the last four
// digits of `cardNumber`.
QString lastFour(const QString& cardNumber);
// The same for the card whose 编号 the stored 卡号id `cardId` holds; empty
// when there is none.
QString lastFourOf(Db& db, const QString& cardId);

// A card as a card box lists it: people know their cards by name and last
// four digits ("招行白金（尾号2222）"), while the box's text and every check
// stay with the number.
struct CardEntry {
    QString number;
    QString entry;
    bool operator==(const CardEntry&) const = default;
};
// Every card, in table order. A card without a name is listed by its number;
// two cards whose entries would read alike are listed by name and whole number.
std::vector<CardEntry> cardEntries(Db& db);

// Whether a row of `table` has `column` equal to `value`. False at once,
// without reading the file, when any of the three is empty. Table and column
// must be names of the ledger's own tables.
bool recordExists(Db& db, const QString& value, const QString& table, const QString& column);
