#pragma once
// What the logon reminder shows: the cards that have an amount due, with the
// day it is due. Plain operations on the database, without any window.

#include "values/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class Db;
struct Context;

namespace reminder {

// One line of the reminder: 发卡行, 卡名称, 持卡人, 卡号, 帐单日, 最后还款日 (the
// due date), 本期应还金额, 是否关联自动还款, 备注 (of the statement row).
using DueCard = std::array<QString, 9>;

// The nine headings, in the order of a DueCard.
const QStringList& headings();

// The due date of a card whose stored due day is `dueDay`: this month's while
// the day has not passed (the day itself included), else next month's. Written
// "yyyy-mm-" followed by the stored day as it is, with no zero added
// (2024-06-5); a day the month lacks stays as stored (2024-04-31).
QString dueDateText(const QDate& today, const QString& dueDay);

// The due date of a card whose stored due day is `dueDay` as a calendar date:
// the month of dueDateText, and a day the month lacks is its last day.
QDate dueDate(const QDate& today, const QString& dueDay);

// Whether any card has an amount due above 0 (what dueCards would list).
bool anyAmountDue(Db& db);

// The cards with an amount due, in the order of their statement rows. A
// statement row whose card is gone is left out.
std::vector<DueCard> dueCards(Db& db, const QDate& today);

// A card with an amount due as the desktop notification names it: the card
// by name (or bank) and last four digits, the exact amount and the day.
struct DueAmount {
    QString name;    // 卡名称
    QString bank;    // 发卡行
    QString number;  // 卡号
    Money due;       // 待还款金额 of the statement row
    QDate dueDate;

    bool operator==(const DueAmount&) const = default;
};

// The same cards as dueCards, in the same order.
std::vector<DueAmount> dueAmounts(Db& db, const QDate& today);

// How the reminder was started. At logon it is one more program the session
// starts, and with nothing due it keeps quiet. Asked for from the ledger (F8),
// it is the answer to a command, and says so when nothing is due, so that
// the user can tell that it ran.
enum class Run { AtLogon, OnDemand };

// Set in the reminder's environment by the ledger when it starts it on demand.
inline constexpr char kOnDemandVariable[] = "PAYDOVE_REMINDER_ON_DEMAND";

// OnDemand when kOnDemandVariable is set in this program's environment.
Run runFromEnvironment();

// What the reminder does first: brings every statement up to date (warning
// once about old unpaid spending) and says whether there is anything to
// remind of. False for a ledger without cards or with a card that lacks its
// statement row, as for one with nothing due; then, on demand, it tells the
// user that nothing is due.
bool reminderNeeded(Context& ctx, Run run = Run::AtLogon);

}  // namespace reminder
