#include "cards/CardAdvice.h"

#include "cards/CardLookup.h"
#include "store/Db.h"
#include "values/Dates.h"

#include <QHash>
#include <algorithm>
#include <optional>
#include <set>

namespace advice {

namespace {

QDate firstOfMonth(const QDate& day)
{
    return QDate(day.year(), day.month(), 1);
}

struct CardRow {
    CardAdvice advice;
    Money limit;
    std::optional<Money> ownAvailable;  // none: the card has no statement row
    QString groupText;                  // 帐单卡 of a card that shares its limit
};

}  // namespace

QDate billingDateOf(const QDate& day, int billingDay)
{
    const QDate thisMonth = dates::dayInMonth(day, billingDay);
    if (day < thisMonth)
        return thisMonth;
    return dates::dayInMonth(firstOfMonth(day).addMonths(1), billingDay);
}

QDate dueDateOf(const QDate& billing, int dueDay)
{
    // Compared as dates, not as day numbers: with billing day 29 and due day
    // 30 in a February of 28 days both fall on the 28th, and the bill cannot
    // be due the day it is made.
    const QDate sameMonth = dates::dayInMonth(billing, dueDay);
    if (sameMonth > billing)
        return sameMonth;
    return dates::dayInMonth(firstOfMonth(billing).addMonths(1), dueDay);
}

Terms termsOf(const QDate& purchase, int billingDay, int dueDay)
{
    Terms terms;
    terms.billing = billingDateOf(purchase, billingDay);
    terms.due = dueDateOf(terms.billing, dueDay);
    terms.interestFreeDays = static_cast<int>(purchase.daysTo(terms.due));
    return terms;
}

std::vector<CardAdvice> cardAdvice(Db& db, const QDate& today)
{
    std::vector<CardRow> rows;
    QHash<QString, std::size_t> byNumber;  // several cards of one number: the last added
    {
        Statement st = db.prepare(
            R"(SELECT c."编号", c."卡名称", c."卡号", c."发卡行", c."人民币额度", c."帐单日", c."最后还款日",)"
            R"( c."是否独立帐单", c."帐单卡",)"
            R"( (SELECT z."当前可用余额" FROM cardzhang z WHERE z."卡号id" = CAST(c."编号" AS TEXT))"
            R"(  ORDER BY z."编号" LIMIT 1))"
            R"( FROM card c ORDER BY c."编号")");
        while (st.next()) {
            CardRow row;
            row.advice.id = st.int64(0);
            row.advice.name = st.text(1);
            row.advice.number = st.text(2);
            row.advice.bank = st.text(3);
            row.limit = st.money(4);
            row.advice.terms = termsOf(today, dates::dayNumber(st.text(5)), dates::dayNumber(st.text(6)));
            if (st.text(7) == QStringLiteral("否"))
                row.groupText = st.text(8);
            if (!st.isNull(9))
                row.ownAvailable = st.money(9);
            byNumber.insert(row.advice.number, rows.size());
            rows.push_back(std::move(row));
        }
    }

    std::vector<CardAdvice> out;
    out.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CardRow& row = rows[i];
        Money available = row.ownAvailable.value_or(Money());
        std::set<std::size_t> members;
        for (const QString& number : row.groupText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (const auto found = byNumber.constFind(number.trimmed()); found != byNumber.cend())
                members.insert(*found);
        }
        const bool shared = !members.empty();
        if (shared) {
            // One limit for the group: what every member has used of its own
            // limit (a deposit counts against it) comes off the largest limit
            // among them, which also covers a temporary raise on one card.
            members.insert(i);
            Money groupLimit;
            Money used;
            for (const std::size_t m : members) {
                groupLimit = std::max(groupLimit, rows[m].limit);
                if (rows[m].ownAvailable)
                    used += rows[m].limit - *rows[m].ownAvailable;
            }
            available = std::min(available, groupLimit - used);
        }
        CardAdvice advice = row.advice;
        advice.sharedLimit = shared;
        advice.available = std::max(available, Money());
        advice.hasCredit = row.ownAvailable.has_value() && advice.available > Money();
        out.push_back(std::move(advice));
    }

    std::stable_sort(out.begin(), out.end(), [](const CardAdvice& a, const CardAdvice& b) {
        if (a.hasCredit != b.hasCredit)
            return a.hasCredit;
        if (a.terms.interestFreeDays != b.terms.interestFreeDays)
            return a.terms.interestFreeDays > b.terms.interestFreeDays;
        return a.available > b.available;
    });
    return out;
}

QString bestCardLine(const std::vector<CardAdvice>& advice)
{
    if (advice.empty() || !advice.front().hasCredit)
        return {};
    const CardAdvice& best = advice.front();
    QString card = best.bank + best.name;
    if (!best.number.isEmpty())
        card += lastFour(best.number);
    return QStringLiteral("今日刷卡推荐：%1，免息%2天，%3到期还款")
        .arg(card.trimmed())
        .arg(best.terms.interestFreeDays)
        .arg(dates::shortDate(best.terms.due));
}

}  // namespace advice
