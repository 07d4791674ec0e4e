#pragma once
// What an imported statement becomes: the columns found by their headings,
// each row read as a spending, a repayment or a row left out, assigned to a
// card, checked against what the ledger already holds; then the ticked rows
// written through the same rules the editors follow, as one transaction and
// one undo step. The preview window and `paydove import` both run these.

#include "import/SourceTable.h"
#include "values/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class Db;
struct Context;

namespace import {

// Which column of the table holds what; -1 where none does.
struct ColumnMap {
    int headingRow = -1;   // index in SourceTable::rows of the headings; -1: not found
    int date = -1;         // the day of the transaction
    int postingDate = -1;  // the day the bank booked it; used where a row gives no `date`
    int amount = -1;       // a signed amount, or one the direction column gives a sign
    int income = -1;       // separate columns for money in and money out
    int expense = -1;
    int direction = -1;  // 收/支, 借/贷, 收入/支出…
    int type = -1;    // the sort of transaction (交易类型, 交易分类): 商户消费, 转账, 信用卡还款…
    int card = -1;    // the card's number, its last four, or a wallet's "…信用卡(1234)"
    int status = -1;  // a wallet's 交易成功 or 交易关闭: a closed or failed payment moved no money
    std::vector<int> text;  // joined with a blank, in this order: 摘要, 交易对方, 商品, 备注…

    // Enough to read rows: a date and an amount in some form.
    bool usable() const { return (date >= 0 || postingDate >= 0) && (amount >= 0 || income >= 0 || expense >= 0); }
    bool operator==(const ColumnMap&) const = default;
};

// The columns the known heading words find, looking for the heading row
// among the first rows of the table (preamble lines come before it).
ColumnMap findColumns(const SourceTable& table);

// The headings' layout as a key (the heading row's cells, normalised), under
// which a mapping the user chose is remembered in the settings.
QString layoutKey(const QStringList& headings);
std::optional<ColumnMap> rememberedColumns(const SourceTable& table);
void rememberColumns(const SourceTable& table, const ColumnMap& map);

// The cell readers, exposed for the tests and the fuzz target.
// Amounts: ¥/￥/元, group separators (only between groups of three), full-width
// digits and signs, a leading or trailing sign, parentheses for negative.
std::optional<Money> readAmount(const QString& text);
// Dates: 2026-12-03, 2026/12/3, 2026.12.3, 20261203, 2026年12月3日, each with or
// without a time; an Excel serial day number.
std::optional<QDate> readDate(const QString& text);

enum class RowKind {
    Spending,   // money spent with a card
    Repayment,  // money paid to a card
    Left,       // income, a transfer between own accounts, a balance payment: not imported
};

struct PlannedRow {
    int line = 0;  // where the row is in the file (SourceRow::line)
    QDate date;    // invalid when unreadable (then `warning` says so)
    Money amount;  // always positive; the kind says which way
    QString text;  // what the spending's or repayment's remark will be
    RowKind kind = RowKind::Spending;
    std::int64_t cardId = 0;  // the card it goes to; 0 when none was found
    QString card;             // the card as the preview shows it: name and last four, or what the row named
    bool duplicate = false;   // looks already recorded (same card, day and amount, similar text)
    bool ticked = true;       // will be imported; off for duplicates, warnings and rows left out
    QString warning;          // why the row cannot be imported as it is; empty when it can
    QString note;             // what a row left out is ("收入", "转账或充值"…), or "已记录" for a duplicate
};

struct Plan {
    QString fileName;
    ColumnMap columns;
    std::vector<PlannedRow> rows;  // the data rows, in the file's order
};

// Reads every row under the headings. A row names its card by number or last
// four digits, else it goes to `fileCard` (the card chosen for the whole
// file), else it has no card and a warning. Summary lines after the rows are
// left out silently.
Plan planImport(Db& db, const SourceTable& table, const ColumnMap& columns,
                std::optional<std::int64_t> fileCard = std::nullopt);

struct ImportOutcome {
    int spendings = 0;
    int repayments = 0;
    bool written = false;  // false: refused (said why in `refusal`), nothing written
    QString refusal;
    Money limitRaised;  // what spending beyond the available credit added to the cards' limits, all told
};

// Writes the ticked rows of `plan` that have a card, a date and an amount,
// in date order, through the editors' rules (the deposit, the available
// credit, the limit's shortfall, the allocation of repayments), in one
// transaction and one undo step named "导入 N 笔". Tells nothing itself.
ImportOutcome importPlan(Context& ctx, const Plan& plan);

}  // namespace import
