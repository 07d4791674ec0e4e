#include "Statements.h"

#include "Context.h"
#include "Dates.h"
#include "Db.h"
#include "Prompter.h"
#include "Clock.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct CardCycle {
    std::int64_t id = 0;
    std::string cycle;          // cycle date B at midnight, stored form
    std::string previousCycle;  // B moved back one cycle
    Money due, spent, repaid, older;
    bool overdue = false;  // has unpaid spending more than 50 whole days old
};

std::string utf8(const QString& s)
{
    return s.toStdString();
}

}  // namespace

bool RecomputeStatements(Context& ctx, OverdueWarning warning)
{
    Db& db = ctx.db;
    const QDate today = ctx.clock.today();
    // Reads and writes in one transaction, so that the sums come from one
    // moment even while the other program writes; the warning waits until
    // the transaction is over, not to hold the file while the user reads it.
    Transaction tx(db);

    std::vector<CardCycle> cards;
    std::unordered_map<std::string, std::size_t> byKey;  // 卡号id text -> card
    {
        Statement st = db.prepare(R"(SELECT "编号", "帐单日" FROM card ORDER BY "编号")");
        while (st.next()) {
            CardCycle card;
            card.id = st.int64(0);
            const int billingDay = dates::dayNumber(st.text(1));
            const QDate cycle = dates::cycleDate(today, billingDay);
            card.cycle = utf8(dates::toDbText(cycle));
            card.previousCycle = utf8(dates::toDbText(dates::previousCycleDate(cycle, billingDay)));
            byKey.emplace(std::to_string(card.id), cards.size());
            cards.push_back(std::move(card));
        }
    }
    if (cards.empty())
        return false;

    // One pass over every transaction. Stored dates are ISO text, so comparing
    // the text compares the times; the cycle dates carry no time of day, so a
    // transaction on the billing day after midnight falls after it.
    const std::string overdueBefore = utf8(today.addDays(-50).toString(Qt::ISODate));
    {
        Statement st = db.prepare(R"(SELECT "卡号id", "是否还款", "消费日期", "消费金额" FROM cardliushui)");
        while (st.next()) {
            const auto found = byKey.find(std::string(st.utf8(0)));
            if (found == byKey.end())
                continue;
            CardCycle& card = cards[found->second];
            const bool repaid = st.flag(1);
            const std::string_view date = st.utf8(2);
            const Money amount = st.money(3);
            if (!repaid) {
                // A row without a readable date (an old row whose date was
                // lost, a year past 9999) cannot be said to be due: it counts
                // as spent in this cycle and never as overdue.
                if (!dates::startsWithStoredDay(date)) {
                    card.spent += amount;
                    continue;
                }
                (date <= card.cycle ? card.due : card.spent) += amount;
                // More than 50 whole days old: its day, with any time of day
                // left out, is before the day 50 days ago.
                if (date.substr(0, 10) < overdueBefore)
                    card.overdue = true;
            } else {
                (date > card.previousCycle ? card.repaid : card.older) += amount;
            }
        }
    }
    // The run stops at the first card without a statement row; cards before
    // it are written, and only the cards reached can raise the warning.
    std::size_t reached = cards.size();
    {
        std::unordered_map<std::string, bool> hasRow;
        Statement st = db.prepare(R"(SELECT DISTINCT "卡号id" FROM cardzhang)");
        while (st.next())
            hasRow.emplace(std::string(st.utf8(0)), true);
        for (std::size_t i = 0; i < cards.size(); ++i) {
            if (!hasRow.contains(std::to_string(cards[i].id))) {
                reached = i;
                break;
            }
        }
    }
    const QString remark = dates::shortDate(today) + QStringLiteral("更新");
    for (std::size_t i = 0; i < reached; ++i) {
        const CardCycle& card = cards[i];
        db.execute(
            R"(UPDATE cardzhang SET "已消费金额" = ?1, "待还款金额" = ?2, "已还款金额" = ?3,)"
            R"( "已消费总额" = ?4, "已还款总额" = ?5, "备注" = ?6)"
            R"( WHERE "编号" = (SELECT MIN("编号") FROM cardzhang WHERE "卡号id" = ?7))",
            card.spent, card.due, card.repaid, card.due + card.spent + card.repaid + card.older,
            card.repaid + card.older, remark, QString::number(card.id));
    }
    tx.commit();

    if (warning == OverdueWarning::On) {
        const std::size_t walked = std::min(reached + 1, cards.size());
        for (std::size_t i = 0; i < walked; ++i) {
            if (cards[i].overdue) {
                ctx.prompter.tell(QStringLiteral("您有超过50天未还款的消费记录！请注意核对 ..."));
                break;
            }
        }
    }

    return reached == cards.size();
}
