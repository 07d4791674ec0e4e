#pragma once
// What the spending list and the spending editor do to the ledger, without
// any window: the rows of the list, saving one spending (its row and the
// card's available credit, in one transaction) and deleting one.

#include "CellSink.h"
#include "ListColumn.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>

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

// The editor's boxes and state.
struct SpendingForm {
    QString id;           // Text3: the spending's 编号; empty for a new one
    QDate date;           // DTPicker1
    QString card;         // Combo1: the card number
    QString amount;       // Text1, in yuan
    QString remark;       // Text2
    bool fee = false;     // Check1: a fee, penalty interest, spending outside the limit
    bool wasFee = false;  // wasFee: the spending was a fee when the editor opened

    bool isNew() const { return id.isEmpty(); }
};

enum class SaveResult {
    Saved,    // written; "消费更新成功！" was shown
    Refused,  // an entry check or the card lookup failed and said so; nothing written
    Missing,  // the edited spending is not in the table: "数据库出错！"; nothing written
};

// Runs the four entry checks, finds the card, and writes in one transaction
// the spending row and the card's available credit:
// - a deposit (available credit above the limit) pays the spending first: a
//   spending below it is stored as repaid, a larger one is stored less the
//   deposit; the whole amount is taken from the available credit;
// - a changed spending first gives its old amount back (unless it was a
//   fee), so that the deposit it meets is the one left without it;
// - a fee neither takes from the available credit nor uses the deposit.
// An empty remark becomes "无" (also in `form`). A card without its statement
// row (XF_0_CM1_01) or card row (XF_0_CM1_02) is a damaged file: it throws
// FatalError with the report, and nothing is written. Database failures throw DbError
// with nothing written.
SaveResult saveSpending(Context& ctx, SpendingForm& form);

enum class DeleteResult { Deleted, Cancelled, Missing };

// Asks "确认删除此消费信息？" (OK/Cancel, "删除确认"); on OK removes the spending and,
// unless it was a fee (`wasFee`), gives its amount back to the card's available
// credit, in one transaction, and tells "删除成功！". A spending already gone
// removes nothing, gives nothing back and still tells "删除成功！". An id that
// is not a whole number is "数据库出错！" and nothing is removed.
DeleteResult deleteSpending(Context& ctx, const QString& id, bool wasFee);

}  // namespace ledger
