#pragma once
// What the repayment list and the repayment editor do to the ledger, without
// any window: the list's rows, the amount a card owes, the rule that enables
// the deposit and interest boxes, the overflow, and saving a repayment with
// its penalty, its credit and its allocation over the card's unpaid spending.

#include "cards/Credit.h"
#include "lists/CellSink.h"
#include "lists/ListColumn.h"
#include "values/Money.h"

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class Db;
class Prompter;
struct Context;
struct Card;

namespace ledger {

// A card's columns that the repayment list and the statement overview show,
// as texts kept in the list's sink (the limit in its shortest form).
struct KeptCard {
    CellSink::Kept name, number, bank, holder, limit, expiry, billingDay, dueDay, autoRepay, autoRepayNumber,
        ownStatement, group;
};
// Every card's kept texts, keyed by its id: read once per fill, so that a
// list of many rows does not look its cards up, nor their texts, one row at a
// time.
using CardsById = std::unordered_map<std::int64_t, KeptCard>;
CardsById cardsById(Db& db, CellSink& sink);
// The card a row's 卡号id names, or nothing when it names none.
const KeptCard* findCard(const CardsById& cards, std::string_view storedId);

// Which of a card's texts a list column shows.
struct CardColumn {
    int list;
    CellSink::Kept KeptCard::*card;
};
// Gives the card's columns to a list's row.
inline void putCardColumns(CellSink& sink, const KeptCard& card, std::span<const CardColumn> columns)
{
    for (const CardColumn& c : columns)
        sink.kept(c.list, card.*c.card);
}

// The repayment list's fourteen columns.
namespace repaycol {
enum : int {
    Id = 0,
    CardName,
    CardNumber,
    Bank,
    Holder,
    Limit,
    Date,
    Amount,
    Remark,
    Expiry,
    BillingDay,
    DueDay,
    OwnStatement,
    GroupCards,
    Count
};
}
using RepaymentRow = std::array<QString, repaycol::Count>;
// Their headings and widths, in that order.
ListColumns repaymentColumns();

// The number of repayments: what the list sets its row count to before it
// is filled.
std::int64_t repaymentCount(Db& db);
// Hands every repayment to `visit`, newest first (equal dates: the later
// added first), with its card's columns; a decade of rows is not held twice.
// A repayment whose card is gone keeps its place with the card columns empty.
void readRepaymentRows(Db& db, CellSink& sink);
void forEachRepaymentRow(Db& db, const std::function<void(const RepaymentRow&)>& visit);

// The amount a card owes: billed plus not yet billed, from its statement
// row. `cardText` is what the card box holds (a number, or else an id).
// Nothing when no such card or no statement row.
std::optional<Money> amountDue(Db& db, const QString& cardText);

// What typing into the amount box does to the deposit and interest boxes.
enum class TypedAmount {
    Empty,       // nothing to do
    NotANumber,  // tell "请输入数字！" ("提示") and put the cursor back; the boxes stay
    NoDue,       // the amount due is empty or no number: the boxes stay
    Enable,      // amount above the amount due
    Disable,     // amount not above it
};
TypedAmount typedAmount(const QString& amountText, const QString& dueText);

// The overflow box's text when 利息/手续费 is ticked: amount minus amount
// due, exactly. Empty when either is not a number.
QString overflowText(const QString& amountText, const QString& dueText);

// The day before this month's billing day; a billing day the month lacks is
// its last day.
QDate penaltyDate(const QDate& today, int billingDay);

// The remark of a spending the allocation covers only in part.
QString shortfallRemark(const QString& remark, const QDate& today, Money rest);
// The other way: a remark without the notes shortfallRemark added to it, and
// the amounts those notes say were taken off the spending.
std::pair<QString, Money> withoutShortfallNotes(const QString& remark);

// The editor's boxes, as they stand.
struct RepaymentForm {
    QDate date;             // DTPicker1
    QString card;           // Combo1
    QString amount;         // Text1
    QString remark;         // Text2
    bool deposit = false;   // Check1 "存款"
    bool interest = false;  // Check2 "利息/手续费"
    QString overflow;       // Text5: the penalty, with the interest box ticked
};

// The question a save asks before it writes, when the deposit box is not
// ticked; empty when an ordinary repayment asks nothing.
QString repaymentQuestion(bool interest, Money amount, Money billed, Money unbilled);

// The editor lets the deposit and interest boxes be ticked only while the
// amount is above the card's amount due (typedAmount's Enable). A form that
// did not come through those boxes (the command line) is held to the same
// rule here, before the save: true when the form may go to saveRepayment as
// it is. False, with the message shown, when the entry checks fail or the
// amount is not above the amount due. For a card without an amount due (no
// such card, no statement row) both ticks are taken off and true is given:
// the save then refuses the card with the editor's own message.
bool extraBoxesAllowed(Context& ctx, RepaymentForm& form);

enum class RepaymentResult {
    Saved,     // written; "还款更新成功！" was shown
    Refused,   // a check failed or the card is unknown; its message was shown, nothing written
    Declined,  // the user answered No; nothing written
};

// Checks the form (the four entry checks, then the overflow when the
// interest box is ticked), finds the card and, without the deposit box, its
// statement row and asks the question that fits; then writes in one
// transaction: the repayment, the penalty spending, the allocation of the
// repayment (with the card's existing deposit, without the deposit box) over
// the card's unpaid spending, oldest first, and then the available credit:
// the repayment added, less the part of it that paid fee rows (fees are owed
// outside the limit and never took credit), then the penalty taken. Database
// failures throw with nothing written.
RepaymentResult saveRepayment(Context& ctx, RepaymentForm form);

// A repayment as the ledger books it, once it is checked, asked about and its
// card found: what saveRepayment and the statement import share.
struct RepaymentBooking {
    QDate date;
    Money amount;
    QString remark;        // stored as it is
    bool deposit = false;  // kept whole as a deposit: the card's deposit is not allocated with it
    bool interest = false;
    Money penalty;  // with `interest`: the penalty spending booked with it
};

// Writes the repayment, its penalty, its allocation over the card's unpaid
// spending and the available credit, as saveRepayment states, inside the
// caller's transaction and journal entry. Tells nothing: a limit raised by a
// shortfall is added to `raises`.
void bookRepayment(Context& ctx, const Card& card, const RepaymentBooking& repayment, LimitRaises& raises);

}  // namespace ledger
