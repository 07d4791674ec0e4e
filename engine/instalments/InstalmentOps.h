#pragma once
// What the instalment windows do to the ledger, without any window: the rows
// of the instalment list, the card field's look-up of a card's unpaid total,
// the per-period label, and the save that turns part of a card's unpaid
// spending into a plan of monthly amount and fee entries.

#include "lists/CellSink.h"
#include "lists/ListColumn.h"
#include "values/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

class Db;
struct Context;

namespace instalments {

// The card box's text until a card is set.
QString chooseCardPrompt();  // "请选择卡号"
// The period counts the periods box lists: "2" … "24".
QStringList periodChoices();

// One row of the instalment list, its 17 cells as shown: 0 编号, 1 卡名称,
// 2 卡号, 3 发卡行, 4 持卡人, 5 人民币额度, 6 分期日期, 7 分期金额, 8 分期费用,
// 9 分期期数, 10 每期还款金额, 11 备注, 12 有效期, 13 帐单日, 14 最后还款日,
// 15 是否独立帐单, 16 帐单卡.
using PlanRow = std::array<QString, 17>;
namespace plancol {
enum : int {
    Id = 0,
    CardName,
    CardNumber,
    Bank,
    Holder,
    Limit,
    Date,
    Amount,
    Fee,
    Periods,
    PerPeriod,
    Remark,
    Expiry,
    BillingDay,
    DueDay,
    OwnStatement,
    GroupCards
};
}

// The instalment list's seventeen columns, in the order of a PlanRow.
ListColumns planColumns();

// Every plan, the latest instalment date first (plans of one date in the
// order they were added). A plan whose card no longer exists keeps its
// place as a row of empty cells.
void readPlanRows(Db& db, CellSink& sink);
std::vector<PlanRow> planRows(Db& db);

// What the card field found for a card text.
struct CardUnpaid {
    enum class Status {
        NotRecomputed,  // the statements could not be brought up to date; nothing shown
        UnknownCard,    // no such card: "卡号错误！错误号FF_001" was shown
        NoStatement,    // the card has no statement row; nothing shown
        Found,          // `unpaid` holds the card's unpaid total
    };
    Status status = Status::NotRecomputed;
    Money unpaid;
    // The total is 0: "该卡号无法进行分期！" was shown and the amount box is
    // to be read-only.
    bool nothingToSplit() const { return status == Status::Found && unpaid.isZero(); }
};

// The card field's handler: brings every statement up to date, finds the
// card and gives its unpaid total (billed and not yet billed spending).
CardUnpaid lookUpUnpaid(Context& ctx, const QString& cardText);

// What each period of a plan bills: the amount and the fee divided by the
// count and rounded to the fen, the last period taking what the rounding
// left over, so that the periods add up to the amount and the fee exactly
// (100 over 3: 33.33, 33.33, 33.34). Where rounding up would leave the last
// period less than nothing (0.43 over 28), the share is cut to the fen instead
// (0.01 each, 0.16 the last).
struct PeriodShares {
    Money amount, fee;          // every period but the last
    Money lastAmount, lastFee;  // the last period
    Money perPeriod() const { return amount + fee; }
    Money lastPeriod() const { return lastAmount + lastFee; }
};
PeriodShares periodShares(Money amount, Money fee, int periods);

// The label beside the periods box: "每期应还金额：" and what a period bills
// "元", with the last period's bill after it when that differs
// ("每期应还金额：36.66元（末期36.68元）"), when amount, fee and count are
// usable; "输入错误！" when one of them is typed and wrong; empty while one
// is not typed yet; nothing (leave the label as it is) for a whole count
// above 24.
std::optional<QString> periodLabel(const QString& amountText, const QString& feeText, const QString& periodsText);

// A period count the save takes: a whole number from 1 to kMaxPeriods.
constexpr int kMaxPeriods = 360;
std::optional<int> periodCount(const QString& text);
// The save's answer to a count that is a number but none of those:
// "期数请输入1到360之间的整数！".
QString periodRangeMessage();

// The date of each period: one calendar month after the one before, the
// first one month after `start`. A day the month lacks becomes its last day,
// and later periods go on from that shortened date.
std::vector<QDate> periodDates(const QDate& start, int periods);

// Marks the card's unpaid spending repaid, oldest first (rows of one date in
// the order they were added), until `amount` is used up: each row it covers
// in full is marked repaid with a remark; the first it cannot cover is
// lowered by what is left, with a remark naming that sum. A row of 0 or less
// met on the way is marked repaid too (a negative one adds to what is left).
// Gives what is left over and how much of the amount went to fee rows;
// nothing when the card has no unpaid spending.
struct RepaidOldestFirst {
    Money left;
    Money fees;
};
std::optional<RepaidOldestFirst> repayOldestFirst(Db& db, const QString& cardId, Money amount, const QDate& today);

// The editor's fields, as texts.
struct InstalmentForm {
    QDate date;       // DTPicker1
    QString amount;   // Text1
    QString fee;      // Text4
    QString card;     // Combo1
    QString periods;  // Combo2
    QString remark;   // Text2; an empty remark becomes "无" here
};

enum class SaveResult {
    Saved,    // written; "分期更新成功！" was shown
    Refused,  // a check failed and its message was shown; nothing written
};

// Checks the form in its order (the first failing check's message is shown),
// then writes in one transaction: the plan, the repayment that the plan
// books, an amount row and a fee row for each period (periodShares), the
// oldest unpaid spending marked repaid up to the amount, and a negative row
// balancing what the unpaid spending could not take. The available credit
// is not touched, except where the plan took over fee rows: those were owed
// outside the limit and its amount rows are owed inside it, so that part is
// taken from the available credit. Reports that the save met a damaged
// ledger are shown after the commit, in their order, before the success
// message. A card without its statement row throws FatalError
// (FF_0_CM1_01) with nothing written. Database failures throw DbError with nothing written.
SaveResult saveInstalment(Context& ctx, InstalmentForm& form);

}  // namespace instalments
