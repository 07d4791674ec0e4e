/*
 * Builds the chart data from grouped sums. monthlySpending runs one query that sums spending per
 * card key and month, and then joins those sums to card ids and labels taken from the card table.
 * cardBalances reads each card together with its lowest-numbered statement row. cardLabel names a
 * card in both.
 */
#include "reports/SpendingStats.h"

#include "store/Db.h"
#include "values/Dates.h"

#include <QHash>
#include <map>

namespace reports {

QString cardLabel(const QString& name, const QString& number)
{
    // right(4) returns the whole number when it is shorter than four characters. For example,
    // ("金卡", "6222881234") gives "金卡 1234".
    const QString tail = number.right(4);
    if (name.isEmpty())
        return tail;
    return tail.isEmpty() ? name : name + QLatin1Char(' ') + tail;
}

MonthlySpending monthlySpending(Db& db, const QDate& today)
{
    MonthlySpending out;
    const QDate thisMonth(today.year(), today.month(), 1);
    // For a today of 2024-06-15, the slots run from 2023-07-01 (slot 0) to 2024-06-01 (slot 11).
    // The upper bound is 2024-07-01 and is exclusive.
    for (int i = 11; i >= 0; --i)
        out.months.push_back(thisMonth.addMonths(-i));
    const QString from = dates::toDbText(out.months.front());
    const QString until = dates::toDbText(thisMonth.addMonths(1));

    // Stored dates are ISO text: the first seven characters are the month,
    // and the range test can use the index on the date.
    struct Sum {
        QString cardKey;
        int month;
        Money amount;
    };
    std::vector<Sum> sums;
    {
        Statement st =
            db.prepare(R"(SELECT "卡号id", substr("消费日期", 1, 7) AS month, SUM("消费金额") FROM cardliushui)"
                       R"( WHERE "消费日期" >= ?1 AND "消费日期" < ?2 GROUP BY "卡号id", month)");
        st.bind(1, from);
        st.bind(2, until);
        while (st.next()) {
            const QDate month = QDate::fromString(st.text(1) + QStringLiteral("-01"), Qt::ISODate);
            if (!month.isValid())
                continue;
            // For a month of 2024-02 against a first slot of 2023-07: (2024-2023)*12 + 2 - 7 = 7.
            const int index =
                (month.year() - out.months.front().year()) * 12 + month.month() - out.months.front().month();
            // Drops a group whose month text falls outside the twelve slots even though it passed
            // the text range test.
            if (index < 0 || index >= 12)
                continue;
            sums.push_back({st.text(0).trimmed(), index, st.money(2)});
        }
    }
    // With no spending, the result still holds all twelve months but no cards.
    if (sums.empty())
        return out;

    // Each card once, in table order; spending of a card that is gone is
    // shown under its old id.
    std::map<std::int64_t, MonthlySpending::Card> byId;
    QHash<QString, std::int64_t> keyToId;
    {
        Statement st = db.prepare(R"(SELECT "编号", "卡名称", "卡号" FROM card ORDER BY "编号")");
        while (st.next()) {
            const std::int64_t id = st.int64(0);
            // Maps the decimal text of each id, so a key that matches a card exactly finds it.
            keyToId.insert(QString::number(id), id);
            byId[id] = {id, cardLabel(st.text(1), st.text(2)), {}};
        }
    }
    std::map<std::int64_t, MonthlySpending::Card> used;
    for (const Sum& sum : sums) {
        bool ok = false;
        // A key that is not an id's exact text, such as "007", is parsed as a number (7). A key
        // that does not parse at all is filed under id 0, so all such keys merge into one card.
        std::int64_t id = keyToId.value(sum.cardKey, -1);
        if (id < 0) {
            id = sum.cardKey.toLongLong(&ok);
            if (!ok)
                id = 0;
        }
        // Because used is ordered by id, the cards come out in id order, and only the cards with
        // spending appear.
        auto [it, inserted] = used.try_emplace(id);
        if (inserted) {
            const auto known = byId.find(id);
            it->second = known != byId.end()
                             ? known->second
                             : MonthlySpending::Card{id, QStringLiteral("已删除的卡 %1").arg(sum.cardKey), {}};
            // A card copied from byId has an empty perMonth, so every new entry is given twelve
            // zero sums before anything is added.
            it->second.perMonth.assign(12, Money());
        }
        it->second.perMonth[static_cast<std::size_t>(sum.month)] += sum.amount;
    }
    for (auto& [id, card] : used)
        out.cards.push_back(std::move(card));
    return out;
}

std::vector<CardBalance> cardBalances(Db& db)
{
    std::vector<CardBalance> out;
    // The subquery compares 卡号id with the card's 编号 as text and takes the lowest matching 编号. The
    // inner join leaves out any card without a statement row.
    Statement st =
        db.prepare(R"(SELECT c."编号", c."卡名称", c."卡号", z."待还款金额", z."已消费金额", z."当前可用余额")"
                   R"( FROM card c JOIN cardzhang z ON z."编号" =)"
                   R"(  (SELECT MIN(y."编号") FROM cardzhang y WHERE y."卡号id" = CAST(c."编号" AS TEXT)))"
                   R"( ORDER BY c."编号")");
    while (st.next())
        out.push_back({st.int64(0), cardLabel(st.text(1), st.text(2)), st.money(3), st.money(4), st.money(5)});
    return out;
}

}  // namespace reports
