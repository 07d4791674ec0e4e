#include "ledger/Statements.h"

#include "cards/CardLookup.h"
#include "seams/Clock.h"
#include "seams/Context.h"
#include "seams/Prompter.h"
#include "store/Db.h"
#include "values/Dates.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct CardCycle {
    std::int64_t id = 0;
    std::string cycle;          // cycle date B at midnight, stored form
    std::string previousCycle;  // B moved back one cycle
    Money due, spent, repaid, older;
    // Unpaid spending more than 50 whole days old: its sum and the day of the
    // oldest such row (empty when there is none).
    Money overdue;
    std::string oldestOverdue;
    QString name, number;  // for the warning that names the card
};

std::string utf8(const QString& s)
{
    return s.toStdString();
}

// Stored dates are ISO text, so comparing the text compares the times; the
// cycle dates carry no time of day, so a transaction on the billing day after
// midnight falls after it.
void addTransaction(CardCycle& card, bool repaid, std::string_view date, Money amount, const std::string& overdueBefore)
{
    if (!repaid) {
        // A row without a readable date (an old row whose date was lost, a
        // year past 9999) cannot be said to be due: it counts as spent in
        // this cycle and never as overdue.
        if (!dates::startsWithStoredDay(date)) {
            card.spent += amount;
            return;
        }
        (date <= card.cycle ? card.due : card.spent) += amount;
        // More than 50 whole days old: its day, with any time of day left
        // out, is before the day 50 days ago.
        const std::string_view day = date.substr(0, 10);
        if (day < overdueBefore) {
            card.overdue += amount;
            if (card.oldestOverdue.empty() || day < card.oldestOverdue)
                card.oldestOverdue = day;
        }
    } else {
        (date > card.previousCycle ? card.repaid : card.older) += amount;
    }
}

// What the triggers below keep for one card key, as the walk over every row
// finds it.
constexpr std::size_t kNoCard = static_cast<std::size_t>(-1);
struct KeyTotal {
    explicit KeyTotal(std::size_t cardIndex) : card(cardIndex) {}
    std::size_t card;     // index into the cards, or kNoCard
    bool inRows = false;  // some row carries this key
    Money repaid;
    std::int64_t otherRows = 0;
};
using KeyTotals = std::unordered_map<std::string, KeyTotal>;

// One pass over every transaction: the cards' sums, and in the same walk the
// repaid totals per card key exactly as the triggers would have kept them
// (a row in another form counts under the key '').
KeyTotals sumEveryTransaction(Db& db, std::vector<CardCycle>& cards,
                              const std::unordered_map<std::string, std::size_t>& byKey,
                              const std::string& overdueBefore)
{
    KeyTotals keys;
    for (const auto& [key, card] : byKey)
        keys.emplace(key, KeyTotal(card));
    const auto keyOf = [&keys](std::string_view key) {
        auto found = keys.find(std::string(key));
        if (found == keys.end())
            found = keys.emplace(std::string(key), KeyTotal(kNoCard)).first;
        return found;
    };
    // The last column: whether the row is in the form this program writes
    // (see below), the same test the triggers make.
    Statement st =
        db.prepare(R"(SELECT "卡号id", "是否还款", "消费日期", "消费金额", typeof("卡号id") = 'text')"
                   R"( AND typeof("是否还款") = 'integer' AND "是否还款" IN (0, 1) AND typeof("消费金额") = 'integer')"
                   R"( AND typeof("消费日期") IN ('text', 'null') FROM cardliushui)");
    while (st.next()) {
        const auto found = keyOf(st.utf8(0));
        const bool repaid = st.flag(1);
        const Money amount = st.money(3);
        if (found->second.card != kNoCard)
            addTransaction(cards[found->second.card], repaid, st.utf8(2), amount, overdueBefore);
        KeyTotal& kept = st.flag(4) ? found->second : keyOf({})->second;
        kept.inRows = true;
        if (!st.flag(4))
            ++kept.otherRows;
        else if (repaid)
            kept.repaid += amount;
    }
    return keys;
}

// A decade of spending is almost all repaid long ago, and reading every row
// of it is most of a run (the file decrypts page by page). So the file keeps,
// per card key, the total of its repaid spending, and triggers keep that
// total right whoever writes the rows: this program, an older build, or a
// database shell. A run then reads only the unpaid rows and the repaid rows
// of the latest cycle, through the index on (卡号id, 是否还款, 消费日期), and
// takes the older repaid spending as the total less the latest cycle's.
//
// Only rows in the form this program writes are summed that way: a text card
// key, 是否还款 0 or 1, a whole amount, a text date or none. Any other row is
// counted under the key '' instead, and while there is one, the run reads
// every row as it always did.
//
// sqlite fires no delete trigger for a row that an INSERT OR REPLACE pushes
// out (unless recursive triggers are on); nothing in this program replaces
// rows of cardliushui that way.
//
// The table and its triggers, each as sqlite keeps its text.
const char* const kRepaidTotalsSchema[][2] = {
    {"liushui_repaid",
     R"SQL(CREATE TABLE liushui_repaid ("卡号id" TEXT PRIMARY KEY, "已还款总额" INTEGER NOT NULL, "例外行数" INTEGER NOT )SQL"
     R"SQL(NULL) WITHOUT ROWID)SQL"},
    {"liushui_repaid_insert",
     R"SQL(CREATE TRIGGER liushui_repaid_insert AFTER INSERT ON cardliushui BEGIN INSERT OR IGNORE INTO )SQL"
     R"SQL(liushui_repaid VALUES (CASE WHEN (typeof(NEW."卡号id") = 'text' AND typeof(NEW."是否还款") = 'integer' AND )SQL"
     R"SQL(NEW."是否还款" IN (0, 1) AND typeof(NEW."消费金额") = 'integer' AND typeof(NEW."消费日期") IN ('text', 'null')) )SQL"
     R"SQL(THEN NEW."卡号id" ELSE '' END, 0, 0); UPDATE liushui_repaid SET "已还款总额" = "已还款总额" + CASE WHEN )SQL"
     R"SQL((typeof(NEW."卡号id") = 'text' AND typeof(NEW."是否还款") = 'integer' AND NEW."是否还款" IN (0, 1) AND )SQL"
     R"SQL(typeof(NEW."消费金额") = 'integer' AND typeof(NEW."消费日期") IN ('text', 'null')) AND NEW."是否还款" = 1 THEN )SQL"
     R"SQL(NEW."消费金额" ELSE 0 END, "例外行数" = "例外行数" + CASE WHEN (typeof(NEW."卡号id") = 'text' AND )SQL"
     R"SQL(typeof(NEW."是否还款") = 'integer' AND NEW."是否还款" IN (0, 1) AND typeof(NEW."消费金额") = 'integer' AND )SQL"
     R"SQL(typeof(NEW."消费日期") IN ('text', 'null')) THEN 0 ELSE 1 END WHERE "卡号id" = CASE WHEN )SQL"
     R"SQL((typeof(NEW."卡号id") = 'text' AND typeof(NEW."是否还款") = 'integer' AND NEW."是否还款" IN (0, 1) AND )SQL"
     R"SQL(typeof(NEW."消费金额") = 'integer' AND typeof(NEW."消费日期") IN ('text', 'null')) THEN NEW."卡号id" ELSE '' )SQL"
     R"SQL(END; END)SQL"},
    {"liushui_repaid_delete",
     R"SQL(CREATE TRIGGER liushui_repaid_delete AFTER DELETE ON cardliushui BEGIN INSERT OR IGNORE INTO )SQL"
     R"SQL(liushui_repaid VALUES (CASE WHEN (typeof(OLD."卡号id") = 'text' AND typeof(OLD."是否还款") = 'integer' AND )SQL"
     R"SQL(OLD."是否还款" IN (0, 1) AND typeof(OLD."消费金额") = 'integer' AND typeof(OLD."消费日期") IN ('text', 'null')) )SQL"
     R"SQL(THEN OLD."卡号id" ELSE '' END, 0, 0); UPDATE liushui_repaid SET "已还款总额" = "已还款总额" - CASE WHEN )SQL"
     R"SQL((typeof(OLD."卡号id") = 'text' AND typeof(OLD."是否还款") = 'integer' AND OLD."是否还款" IN (0, 1) AND )SQL"
     R"SQL(typeof(OLD."消费金额") = 'integer' AND typeof(OLD."消费日期") IN ('text', 'null')) AND OLD."是否还款" = 1 THEN )SQL"
     R"SQL(OLD."消费金额" ELSE 0 END, "例外行数" = "例外行数" - CASE WHEN (typeof(OLD."卡号id") = 'text' AND )SQL"
     R"SQL(typeof(OLD."是否还款") = 'integer' AND OLD."是否还款" IN (0, 1) AND typeof(OLD."消费金额") = 'integer' AND )SQL"
     R"SQL(typeof(OLD."消费日期") IN ('text', 'null')) THEN 0 ELSE 1 END WHERE "卡号id" = CASE WHEN )SQL"
     R"SQL((typeof(OLD."卡号id") = 'text' AND typeof(OLD."是否还款") = 'integer' AND OLD."是否还款" IN (0, 1) AND )SQL"
     R"SQL(typeof(OLD."消费金额") = 'integer' AND typeof(OLD."消费日期") IN ('text', 'null')) THEN OLD."卡号id" ELSE '' )SQL"
     R"SQL(END; END)SQL"},
    {"liushui_repaid_update",
     R"SQL(CREATE TRIGGER liushui_repaid_update AFTER UPDATE OF "卡号id", "消费日期", "消费金额", "是否还款" ON cardliushui )SQL"
     R"SQL(BEGIN INSERT OR IGNORE INTO liushui_repaid VALUES (CASE WHEN (typeof(OLD."卡号id") = 'text' AND )SQL"
     R"SQL(typeof(OLD."是否还款") = 'integer' AND OLD."是否还款" IN (0, 1) AND typeof(OLD."消费金额") = 'integer' AND )SQL"
     R"SQL(typeof(OLD."消费日期") IN ('text', 'null')) THEN OLD."卡号id" ELSE '' END, 0, 0); UPDATE liushui_repaid )SQL"
     R"SQL(SET "已还款总额" = "已还款总额" - CASE WHEN (typeof(OLD."卡号id") = 'text' AND typeof(OLD."是否还款") = 'integer' )SQL"
     R"SQL(AND OLD."是否还款" IN (0, 1) AND typeof(OLD."消费金额") = 'integer' AND typeof(OLD."消费日期") IN ('text', )SQL"
     R"SQL('null')) AND OLD."是否还款" = 1 THEN OLD."消费金额" ELSE 0 END, "例外行数" = "例外行数" - CASE WHEN )SQL"
     R"SQL((typeof(OLD."卡号id") = 'text' AND typeof(OLD."是否还款") = 'integer' AND OLD."是否还款" IN (0, 1) AND )SQL"
     R"SQL(typeof(OLD."消费金额") = 'integer' AND typeof(OLD."消费日期") IN ('text', 'null')) THEN 0 ELSE 1 END WHERE )SQL"
     R"SQL("卡号id" = CASE WHEN (typeof(OLD."卡号id") = 'text' AND typeof(OLD."是否还款") = 'integer' AND OLD."是否还款" IN )SQL"
     R"SQL((0, 1) AND typeof(OLD."消费金额") = 'integer' AND typeof(OLD."消费日期") IN ('text', 'null')) THEN )SQL"
     R"SQL(OLD."卡号id" ELSE '' END; INSERT OR IGNORE INTO liushui_repaid VALUES (CASE WHEN (typeof(NEW."卡号id") = )SQL"
     R"SQL('text' AND typeof(NEW."是否还款") = 'integer' AND NEW."是否还款" IN (0, 1) AND typeof(NEW."消费金额") = )SQL"
     R"SQL('integer' AND typeof(NEW."消费日期") IN ('text', 'null')) THEN NEW."卡号id" ELSE '' END, 0, 0); UPDATE )SQL"
     R"SQL(liushui_repaid SET "已还款总额" = "已还款总额" + CASE WHEN (typeof(NEW."卡号id") = 'text' AND typeof(NEW."是否还款") )SQL"
     R"SQL(= 'integer' AND NEW."是否还款" IN (0, 1) AND typeof(NEW."消费金额") = 'integer' AND typeof(NEW."消费日期") IN )SQL"
     R"SQL(('text', 'null')) AND NEW."是否还款" = 1 THEN NEW."消费金额" ELSE 0 END, "例外行数" = "例外行数" + CASE WHEN )SQL"
     R"SQL((typeof(NEW."卡号id") = 'text' AND typeof(NEW."是否还款") = 'integer' AND NEW."是否还款" IN (0, 1) AND )SQL"
     R"SQL(typeof(NEW."消费金额") = 'integer' AND typeof(NEW."消费日期") IN ('text', 'null')) THEN 0 ELSE 1 END WHERE )SQL"
     R"SQL("卡号id" = CASE WHEN (typeof(NEW."卡号id") = 'text' AND typeof(NEW."是否还款") = 'integer' AND NEW."是否还款" IN )SQL"
     R"SQL((0, 1) AND typeof(NEW."消费金额") = 'integer' AND typeof(NEW."消费日期") IN ('text', 'null')) THEN )SQL"
     R"SQL(NEW."卡号id" ELSE '' END; END)SQL"},
};

// Whether the table and every trigger are in the file exactly as this
// program makes them: a trigger dropped or changed by hand leaves totals that
// can no longer be trusted.
bool repaidTotalsKept(Db& db)
{
    Statement st =
        db.prepare(R"(SELECT "name", "sql" FROM sqlite_master WHERE "name" IN )"
                   R"(('liushui_repaid', 'liushui_repaid_insert', 'liushui_repaid_delete', 'liushui_repaid_update'))"
                   R"( AND "tbl_name" IN ('liushui_repaid', 'cardliushui'))");
    std::size_t matching = 0;
    while (st.next()) {
        for (const auto& [name, sql] : kRepaidTotalsSchema) {
            if (st.utf8(0) == name && st.utf8(1) == sql)
                ++matching;
        }
    }
    return matching == std::size(kRepaidTotalsSchema);
}

// Makes the table and its triggers anew, inside the run's transaction, and
// fills it with the totals the walk over every row found.
void keepRepaidTotals(Db& db, const KeyTotals& totals)
{
    db.execScript("DROP TRIGGER IF EXISTS liushui_repaid_insert;"
                  "DROP TRIGGER IF EXISTS liushui_repaid_delete;"
                  "DROP TRIGGER IF EXISTS liushui_repaid_update;"
                  "DROP TABLE IF EXISTS liushui_repaid;");
    for (const auto& [name, sql] : kRepaidTotalsSchema)
        db.execScript(sql);
    // The key goes in as the very bytes the rows hold.
    for (const auto& [key, total] : totals) {
        if (!total.inRows)
            continue;
        Statement st = db.prepare(R"(INSERT INTO liushui_repaid VALUES (?1, ?2, ?3))");
        st.bindUtf8(1, key).bind(2, total.repaid).bind(3, total.otherRows);
        st.run();
    }
}

// The sums from the kept totals (the caller has found them kept); false
// (nothing summed) when they cannot be used and every row must be read.
// Three reads of whole tables, none per card: the kept totals, every card's
// unpaid rows, and the repaid rows since the earliest of the cards' previous
// cycles (each card keeps those after its own; the rest are in its total).
bool sumFromRepaidTotals(Db& db, std::vector<CardCycle>& cards,
                         const std::unordered_map<std::string, std::size_t>& byKey, const std::string& overdueBefore)
{
    {
        Statement st = db.prepare(
            R"(SELECT 1 FROM liushui_repaid WHERE "例外行数" != 0 OR typeof("已还款总额") != 'integer' LIMIT 1)");
        if (st.next())
            return false;
    }
    std::vector<Money> repaidTotals(cards.size());
    {
        Statement st = db.prepare(R"(SELECT "卡号id", "已还款总额" FROM liushui_repaid)");
        while (st.next()) {
            const auto found = byKey.find(std::string(st.utf8(0)));
            if (found != byKey.end())
                repaidTotals[found->second] = st.money(1);
        }
    }
    // The card keys go in as a list the index on (卡号id, 是否还款, 消费日期)
    // is searched with, key by key, inside one statement.
    {
        Statement st = db.prepare(R"(SELECT "卡号id", "消费日期", "消费金额" FROM cardliushui)"
                                  R"( WHERE "卡号id" IN (SELECT CAST("编号" AS TEXT) FROM card) AND "是否还款" = 0)");
        while (st.next()) {
            const auto found = byKey.find(std::string(st.utf8(0)));
            if (found != byKey.end())
                addTransaction(cards[found->second], false, st.utf8(1), st.money(2), overdueBefore);
        }
    }
    const auto earliest = std::min_element(cards.begin(), cards.end(), [](const CardCycle& a, const CardCycle& b) {
        return a.previousCycle < b.previousCycle;
    });
    {
        Statement st = db.prepare(R"(SELECT "卡号id", "消费日期", "消费金额" FROM cardliushui)"
                                  R"( WHERE "卡号id" IN (SELECT CAST("编号" AS TEXT) FROM card) AND "是否还款" = 1)"
                                  R"( AND "消费日期" > ?1)");
        st.bindUtf8(1, earliest->previousCycle);
        while (st.next()) {
            const auto found = byKey.find(std::string(st.utf8(0)));
            if (found == byKey.end())
                continue;
            CardCycle& card = cards[found->second];
            const std::string_view date = st.utf8(1);
            if (date > card.previousCycle)
                addTransaction(card, true, date, st.money(2), overdueBefore);
        }
    }
    for (std::size_t i = 0; i < cards.size(); ++i)
        cards[i].older = repaidTotals[i] - cards[i].repaid;
    return true;
}

// The written line alone tells the user neither which card nor how much:
// under it, one line per card with old unpaid spending, its sum and the day
// of the oldest row, so that the user knows where to look. Empty when no card
// has any.
QString overdueWarning(std::span<const CardCycle> cards)
{
    QString text;
    for (const CardCycle& card : cards) {
        if (card.oldestOverdue.empty())
            continue;
        const QString number = card.number.trimmed();
        const QString tail = number.isEmpty() ? QString() : lastFour(number);
        const QString name = card.name.trimmed().isEmpty() ? QStringLiteral("信用卡") : card.name.trimmed();
        text += QStringLiteral("\n%1%2：%3 元，最早一笔消费于 %4")
                    .arg(name, tail, card.overdue.toString(), QString::fromStdString(card.oldestOverdue));
    }
    if (text.isEmpty())
        return {};
    return QStringLiteral("您有超过50天未还款的消费记录！请注意核对 ...\n") + text;
}

}  // namespace

bool recomputeStatements(Context& ctx, OverdueWarning warning)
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
        Statement st = db.prepare(R"(SELECT "编号", "帐单日", "卡名称", "卡号" FROM card ORDER BY "编号")");
        while (st.next()) {
            CardCycle card;
            card.id = st.int64(0);
            card.name = st.text(2);
            card.number = st.text(3);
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

    const std::string overdueBefore = utf8(today.addDays(-50).toString(Qt::ISODate));
    const bool kept = repaidTotalsKept(db);
    if (!kept || !sumFromRepaidTotals(db, cards, byKey, overdueBefore)) {
        const KeyTotals totals = sumEveryTransaction(db, cards, byKey, overdueBefore);
        if (!kept)
            keepRepaidTotals(db, totals);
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
        db.execute(R"(UPDATE cardzhang SET "已消费金额" = ?1, "待还款金额" = ?2, "已还款金额" = ?3,)"
                   R"( "已消费总额" = ?4, "已还款总额" = ?5, "备注" = ?6)"
                   R"( WHERE "编号" = (SELECT MIN("编号") FROM cardzhang WHERE "卡号id" = ?7))",
                   card.spent, card.due, card.repaid, card.due + card.spent + card.repaid + card.older,
                   card.repaid + card.older, remark, QString::number(card.id));
    }
    tx.commit();

    if (warning == OverdueWarning::On) {
        const std::size_t walked = std::min(reached + 1, cards.size());
        const QString text = overdueWarning(std::span<const CardCycle>(cards).first(walked));
        if (!text.isEmpty())
            ctx.prompter.tell(text);
    }

    return reached == cards.size();
}
