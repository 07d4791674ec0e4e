#pragma once
// What buying in instalments or taking cash from a card costs: the checks of
// the cost calculator's input, the two calculations and the report text.
// Nothing here reads or writes the ledger except the card prefill.

#include "values/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class Db;
class Prompter;

namespace calculators {

enum class CostMode { Spending, Cash };

// The calculator's input as the window's boxes hold it.
struct CostForm {
    bool spending = false;  // 消费 checked
    bool cash = false;      // 取现 checked
    QString feeRate;        // per cent, per month, per year or per withdrawal
    QString dailyRate;      // per cent a day (cash)
    QString minimumFee;     // yuan (cash)
    QString amount;         // yuan
    QString billingDay;
    QString dueDay;
    QString periods;  // spending
    QString feeUnit;  // 月, 年 or 笔
    QDate spendDate;  // the day of the withdrawal (cash)
    QDate repayDate;  // the day it is repaid (cash)
};

struct CostResult {
    CostMode mode = CostMode::Spending;
    Money amount;
    std::int64_t count = 0;  // periods, or days
    Money total;
    Money perPeriod;  // per period, or per day
    Money fee;        // what is paid beyond the amount

    // A result too small to show (a per-period amount that rounds to 0)
    // leaves the report box as it was.
    bool worthShowing() const { return !total.isZero() && !perPeriod.isZero(); }
    // The report box text, lines ending in CR LF.
    QString report() const;
};

// Checks the form in the calculator's fixed order and calculates. A failed
// check shows its one message (title "提示") and gives nothing.
std::optional<CostResult> calculateCost(Prompter& prompter, const CostForm& form);

// The four number boxes: the fee rate and the daily rate take any number,
// the minimum fee and the amount an amount within the typed bounds.
enum class NumberBox { Rate, Amount };
// The guard run on every change of a number box: while the text does not
// read as its kind of number, says "只能输入数字与小数点！" and drops the last
// character (a text shorter than two characters becomes "0"). Gives the text
// the box keeps.
QString guardNumberBox(Prompter& prompter, NumberBox kind, QString text);

// The card label and the two days of a picked card.
struct CardDays {
    QString label;
    QString billingDay;
    QString dueDay;
};
// The first text of the card label, before a card is picked.
QString noCardLabel();
// A card number picked or typed into the card box: refused with
// "您所输入的卡号有误！" when it is none of `listed`; nothing when no card has it.
std::optional<CardDays> pickCard(Db& db, Prompter& prompter, const QString& number, const QStringList& listed);
// The same without the check, for a number the box shows by itself (the
// first card when the window opens): nothing when no card has it.
std::optional<CardDays> cardDays(Db& db, const QString& number);

}  // namespace calculators
