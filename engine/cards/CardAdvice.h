#pragma once
// Which card to use today: for a purchase made today on each card, the day it
// is billed, the day it falls due, the interest-free days until then and the
// credit left to spend. The ledger's recommendation window and the logon
// reminder both ask this.

#include "values/Money.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

class Db;

namespace advice {

// The billing date of a purchase made on `day`: the first billing day after
// it. A purchase on the billing day itself is billed a cycle later, as the
// statement recomputation counts anything after midnight of the billing day
// in the next cycle. A day the month lacks (29 to 31) is its last day.
QDate billingDateOf(const QDate& day, int billingDay);

// The last repayment day that follows `billing`: in the billing month when
// that day comes after the billing date, else in the next month.
QDate dueDateOf(const QDate& billing, int dueDay);

struct Terms {
    QDate billing;
    QDate due;
    int interestFreeDays = 0;  // from the purchase day to the due date
};
Terms termsOf(const QDate& purchase, int billingDay, int dueDay);

struct CardAdvice {
    std::int64_t id = 0;
    QString name, number, bank;
    Terms terms;
    // What may still be spent: the card's own available credit, or for a card
    // that shares its limit the group's (never more than the card's own).
    // Never below zero.
    Money available;
    bool sharedLimit = false;
    bool hasCredit = false;  // available > 0; cards without are listed last
};

// Every card, best first: those with credit before those without, then the
// most interest-free days, then the most available credit, then table order.
std::vector<CardAdvice> cardAdvice(Db& db, const QDate& today);

// The card to use today, for one line of text; the empty text when no card
// has credit left.
QString bestCardLine(const std::vector<CardAdvice>& advice);

}  // namespace advice
