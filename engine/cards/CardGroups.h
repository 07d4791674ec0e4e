#pragma once
// Cards of one holder that share one credit limit.
//
// A group is kept in every member's row: 是否独立帐单 reads "否" and 帐单卡 holds
// the members' numbers, each followed by "," ("33,22,11,"), the card in whose
// editor it was formed first, the others in the order they were picked. The
// card editor builds the text in a GroupState while the user picks; saving the
// card writes it into every member; "更改" dissolves it in every member at once.

#include <QString>
#include <QStringList>

class Db;
struct Context;

namespace cards {

struct StoredCard;

// The caption beside the group boxes while no group is being formed.
QString groupCaption();  // "共用额度卡号："

// The editor's side of a group: what its boxes show and what it will save.
struct GroupState {
    QString gxStr;                     // groupText: the group text being built or shown
    QString display;                   // Text2: one number per line, lines joined by CR LF
    QString caption = groupCaption();  // Label1(14)
    QStringList candidates;            // Combo5's list
    bool forming = false;              // Combo5 shown and enabled, Text2 below it
};

// The members named by a group text, from the last to the first; empty pieces
// are passed over.
QStringList groupMembers(const QString& gxStr);

// The state for a card opened with this stored group text: Text2 shows the
// members from the last to the first, one per line.
GroupState openGroup(const QString& storedGroup);

// What the editor knows when 是否独立额度 is chosen.
struct OwnLimitChoice {
    QString choice;      // the entry chosen in Combo4
    QString cardNumber;  // Text1(2)
    QString holder;      // Text1(4)
    bool bankListed;     // Combo1's text is one of its entries
};

// What the editor does after the choice.
struct OwnLimitOutcome {
    QString ownLimit;          // what Combo4 reads now
    bool focusHolder = false;  // put the focus into the holder box
};

// Choosing in Combo4. "否" starts forming a group: after the number is
// confirmed, and only for a listed bank, a holder who has stored cards and a
// numeric card number, Combo5 lists the holder's card numbers. Anything else
// ends forming. "更改", confirmed, dissolves the group in every member at once
// (one transaction) and leaves "是" with an empty group. `shown`, the stored
// card the editor shows (none for a new card), follows when it is a member:
// its save then does not take this write for a change made elsewhere.
OwnLimitOutcome chooseOwnLimit(Context& ctx, GroupState& group, const OwnLimitChoice& in, StoredCard* shown = nullptr);

// Picking a card in Combo5: the first pick starts the text with the card's
// own number; every pick adds the number to groupText and Text2, counts on the
// caption and leaves the candidates.
void pickGroupCard(GroupState& group, const QString& picked, const QString& ownNumber);

// Writes the group into every member that is stored: "否" and the group text.
// Numbers without a card are passed over. Runs in the caller's transaction.
void storeGroup(Db& db, const QString& gxStr);

}  // namespace cards
