#pragma once
// What the statement overview does to the ledger, without any window: its
// rows (every statement row with its card) and the auto-update option.

#include "lists/CellSink.h"
#include "lists/ListColumn.h"
#include "values/Money.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

class Db;
struct Context;

namespace ledger {

// The overview's twenty columns.
namespace zhangcol {
enum : int {
    Id = 0,
    CardName,
    CardNumber,
    Bank,
    Holder,
    Limit,
    Available,
    Unbilled,
    Billed,
    LastRepaid,
    TotalSpent,
    TotalRepaid,
    Expiry,
    BillingDay,
    DueDay,
    AutoRepay,
    AutoRepayNumber,
    OwnStatement,
    GroupCards,
    Remark,
    Count
};
}
using StatementRowTexts = std::array<QString, zhangcol::Count>;
// Their headings and widths, in that order.
ListColumns statementColumns();

// Every statement row in table order, with its card's columns; a row whose
// card is gone keeps its amounts with the card columns empty.
void readStatementRows(Db& db, CellSink& sink);
std::vector<StatementRowTexts> statementRows(Db& db);

// Stores the auto-update option in the settings row, in one transaction, and
// in the run's copy (ctx.autoUpdate). A file without a settings row keeps the
// choice for this run only.
void storeAutoUpdate(Context& ctx, bool on);

// The amount a double-click on a row offers to repay: its unbilled plus its
// billed amount, exactly. Nothing when neither is above 0 or either is not
// an amount.
std::optional<Money> repayableAmount(const QString& unbilledText, const QString& billedText);

}  // namespace ledger
