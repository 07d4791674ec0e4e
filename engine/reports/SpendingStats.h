#pragma once
// The sums behind "消费统计": spending per month and card over the last
// twelve months, and each card's billed, unbilled and available amounts.

#include "values/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class Db;

namespace reports {

struct MonthlySpending {
    std::vector<QDate> months;  // the first day of each of the twelve months, oldest first
    struct Card {
        std::int64_t id = 0;
        QString label;
        std::vector<Money> perMonth;  // one sum per month
    };
    std::vector<Card> cards;  // the cards with spending in those months, in table order
};

// Every spending row (fees included) of the twelve months that end with
// today's month, summed per card and month in one query.
MonthlySpending monthlySpending(Db& db, const QDate& today);

struct CardBalance {
    std::int64_t id = 0;
    QString label;
    Money billed;     // 待还款金额 of the statement row
    Money unbilled;   // 已消费金额
    Money available;  // 当前可用余额
};

// Every card that has a statement row, in table order, with the sums of its
// latest recomputation.
std::vector<CardBalance> cardBalances(Db& db);

// What a chart calls a card: its name and the last four digits of its number.
QString cardLabel(const QString& name, const QString& number);

}  // namespace reports
