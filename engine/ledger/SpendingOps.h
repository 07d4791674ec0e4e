#pragma once
// What the spending list and the spending editor do to the ledger, without
// any window: the rows of the list, saving one spending (its row and the
// card's available credit, in one transaction) and deleting one.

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

class Db;
struct Context;

namespace ledger {

// The list's columns, in the order the grid shows them.
namespace spendcol {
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
    Repaid,
    Fee,
    Count
};
}
using SpendingTexts = std::array<QString, spendcol::Count>;

// The list's columns, in the order of spendcol.
ListColumns spendingColumns();

// The number of stored spending rows: the most rows spendingRows can give.
int spendingCount(Db& db);

// Every spending whose card exists, newest first (the same day: the one
// recorded last first), as the texts of the list's columns: the card's
// columns, the date in the short form, amounts in their shortest form, "是"
// or "否" for the two flags. A row whose card is gone is left out. Calls
// `each` once per row; gives the number of rows given.
int readSpendingRows(Db& db, CellSink& sink);
int spendingRows(Db& db, const std::function<void(const SpendingTexts&)>& each);

// The name of the card a typed number (or id) finds; empty when none.
QString cardNameFor(Db& db, const QString& cardText);

// A spending as the file holds it: what an editor shows when it opens a
// stored spending, and what its save and delete compare with the file again
// before they write.
struct StoredSpending {
    std::int64_t id = 0;  // 编号
    QString cardId;       // 卡号id
    QString date;         // 消费日期, as stored
    Money amount;         // 消费金额
    QString remark;       // 备注
    bool repaid = false;  // 是否还款
    bool fee = false;     // 是否费用

    bool operator==(const StoredSpending&) const = default;
};

// The spending with this id; nothing when there is none.
std::optional<StoredSpending> readSpending(Db& db, std::int64_t id);
// The same for an editor about to show it: a spending that is gone (a stale
// list still shows it) is told, "此消费已被删除。", and gives nothing.
std::optional<StoredSpending> openSpending(Context& ctx, std::int64_t id);

// The number of the card the spending is on; empty when that card is gone.
QString spendingCardNumber(Db& db, const StoredSpending& spending);

// The editor's boxes and state.
struct SpendingForm {
    // The spending as the editor opened it (its 编号 in Text3, and whether it
    // was a fee then); none for a new one.
    std::optional<StoredSpending> opened;
    QDate date;        // DTPicker1
    QString card;      // Combo1: the card number
    QString amount;    // Text1, in yuan
    QString remark;    // Text2
    bool fee = false;  // Check1: a fee, penalty interest, spending outside the limit

    bool isNew() const { return !opened.has_value(); }
};

enum class SaveResult {
    Saved,    // written; "消费更新成功！" was shown
    Refused,  // an entry check or the card lookup failed and said so; nothing written
    Stale,    // the edited spending is repaid, changed or gone since it was opened: said so; nothing written
};

// Runs the four entry checks, finds the card, and writes in one transaction
// the spending row and the card's available credit:
// - a deposit (available credit above the limit) pays the spending first: a
//   spending below it is stored as repaid, a larger one is stored less the
//   deposit; the whole amount is taken from the available credit;
// - a changed spending first gives its old amount back (unless it was a
//   fee), so that the deposit it meets is the one left without it;
// - a fee neither takes from the available credit nor uses the deposit.
// A changed spending is read again inside the transaction: when it is repaid
// ("此消费已还款，不能修改或删除。"), differs in any column from `opened`, or is
// gone, the save says so and writes nothing. A repaid spending is history
// that a repayment settled; changing it would undo part of that repayment.
// An empty remark becomes "无" (also in `form`). A card without its statement
// row (XF_0_CM1_01) or card row (XF_0_CM1_02) is a damaged file: it throws
// FatalError with the report, and nothing is written. Database failures throw DbError
// with nothing written.
SaveResult saveSpending(Context& ctx, SpendingForm& form);

// A spending as the ledger books it, once its amount is read and its card
// found: what saveSpending and the statement import share.
struct SpendingBooking {
    std::int64_t card = 0;  // the card's 编号
    QDate date;
    Money amount;
    QString remark;  // stored as it is ("无" is the callers' business)
    bool fee = false;
};

enum class BookResult {
    Booked,
    NoStatement,  // the card has no statement row (XF_0_CM1_01): nothing written
    NoCard,       // the card row is gone (XF_0_CM1_02): nothing written
};

// Writes the spending row and the card's available credit by the rules
// saveSpending states (the deposit, the fee, the old amount of a changed
// spending given back first), inside the caller's transaction and journal
// entry. `opened` is the stored spending it changes, which the caller made
// sure the file still holds as it is; none for a new spending. Tells nothing:
// a limit raised by a shortfall is added to `raises`.
BookResult bookSpending(Db& db, const SpendingBooking& spending, const std::optional<StoredSpending>& opened,
                        LimitRaises& raises);

enum class DeleteResult {
    Deleted,    // removed; "删除成功！" was shown
    Cancelled,  // the user said Cancel
    Stale,      // repaid or changed since it was opened: said so; nothing removed
    Gone,       // already removed elsewhere: said so ("此消费已被删除。"); nothing given back
};

// Asks "确认删除此消费信息？" (OK/Cancel, "删除确认"); on OK reads the spending
// again and, when it is still as `opened` and not repaid, removes it and,
// unless it was a fee, gives its amount back to the card's available credit,
// in one transaction, and tells "删除成功！".
DeleteResult deleteSpending(Context& ctx, const StoredSpending& opened);

}  // namespace ledger
