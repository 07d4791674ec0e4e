#include "store/Journal.h"

#include "ledger/Statements.h"
#include "seams/Clock.h"
#include "seams/Context.h"
#include "seams/Prompter.h"
#include "store/Db.h"
#include "store/Schema.h"
#include "values/Dates.h"

#include <string>
#include <utility>

namespace journal {

namespace {

// A table the journal keeps, which of its columns undo compares and puts
// back into a row that is still there, and its statements. The statement
// row's sums are derived (recomputed after each undo and redo, and by every
// recomputation), so only its card and its available credit count there.
// Every statement is made here, once, from the schema's own table and column
// names; values only ever go in as parameters.
struct Kept {
    std::string name;
    std::vector<std::string> columns;  // all of them, in stored order, 编号 first
    std::size_t compared = 0;          // the first this many (all but the statement row's sums)
    std::string present;               // ?1 = 编号: 1 when the row is there
    std::string same;                  // ?1 = 序号 of an image, ?2 = 编号: 1 when the row is as the image has it
    std::string update;                // ?1 = 序号, ?2 = 编号: the compared columns set from the image
    std::string insert;                // ?1 = 序号: the row inserted from the image
    std::string remove;                // ?1 = 编号
    std::string triggers;              // the connection's TEMP triggers that record the table's changes
};

std::string quoted(const std::string& column)
{
    return '"' + column + '"';
}

std::string valueColumn(std::size_t i)
{
    // Appended rather than "v" + …: GCC 12 at -O3 warns about the latter
    // (a false -Wrestrict).
    std::string name = std::to_string(i + 1);
    name.insert(name.begin(), 'v');
    return name;
}

// A row image into journal_rows: `side` 0 is the row before, 1 after; `row`
// is OLD or NEW, or null for a row that is not there.
std::string image(const Kept& t, int side, const char* row, const char* idRow)
{
    std::string names = R"("操作", "表", "行", "之后", "存在")";
    std::string values = "(SELECT entry FROM temp.journal_now), '" + t.name + "', " + idRow + R"(."编号", )"
                         + std::to_string(side) + ", " + (row ? "1" : "0");
    if (row) {
        for (std::size_t i = 0; i < t.columns.size(); ++i) {
            names += ", " + valueColumn(i);
            values += std::string(", ") + row + "." + quoted(t.columns[i]);
        }
    }
    return "INSERT INTO journal_rows (" + names + ") VALUES (" + values + ");";
}

void makeStatements(Kept& t)
{
    const std::string table = quoted(t.name);
    std::string all, allValues, set, setValues, same;
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
        const std::string column = quoted(t.columns[i]);
        all += (i ? ", " : "") + column;
        allValues += (i ? ", " : "") + valueColumn(i);
        if (i > 0 && i < t.compared) {
            set += (set.empty() ? "" : ", ") + column;
            setValues += (setValues.empty() ? "" : ", ") + valueColumn(i);
        }
        if (i < t.compared)
            same += " AND t." + column + " IS j." + valueColumn(i);
    }
    t.present = "SELECT count(*) FROM " + table + R"( WHERE "编号" = ?1)";
    t.same =
        "SELECT count(*) FROM " + table + R"( AS t, journal_rows AS j WHERE j."序号" = ?1 AND t."编号" = ?2)" + same;
    t.update = "UPDATE " + table + " SET (" + set + ") = (SELECT " + setValues
               + R"( FROM journal_rows WHERE "序号" = ?1) WHERE "编号" = ?2)";
    t.insert =
        "INSERT INTO " + table + " (" + all + ") SELECT " + allValues + R"( FROM journal_rows WHERE "序号" = ?1)";
    t.remove = "DELETE FROM " + table + R"( WHERE "编号" = ?1)";

    const std::string when = " WHEN (SELECT entry FROM temp.journal_now) IS NOT NULL BEGIN ";
    const std::string on = " ON main." + table;
    const std::string prefix = "CREATE TEMP TRIGGER IF NOT EXISTS journal_" + t.name;
    // The statement row: its sums change with every recomputation, which is
    // no operation of the user's, so only a change of its compared columns
    // is recorded.
    const std::string updateOf = t.compared < t.columns.size() ? " OF " + set : std::string();
    t.triggers = prefix + "_insert AFTER INSERT" + on + when + image(t, 0, nullptr, "NEW") + image(t, 1, "NEW", "NEW")
                 + " END; " + prefix + "_update AFTER UPDATE" + updateOf + on + when + image(t, 0, "OLD", "OLD")
                 + image(t, 1, "NEW", "NEW") + " END; " + prefix + "_delete AFTER DELETE" + on + when
                 + image(t, 0, "OLD", "OLD") + image(t, 1, nullptr, "OLD") + " END;";
}

const std::vector<Kept>& keptTables()
{
    static const std::vector<Kept> kept = [] {
        std::vector<Kept> out;
        for (const schema::Table& table : schema::tables()) {
            Kept t;
            t.name = table.name;
            if (t.name == "pwd")
                continue;
            for (const char* c : table.columns)
                t.columns.emplace_back(c);
            t.compared = t.name == "cardzhang" ? 3 : t.columns.size();  // 编号, 卡号id, 当前可用余额
            makeStatements(t);
            out.push_back(std::move(t));
        }
        return out;
    }();
    return kept;
}

bool hasJournal(Db& db)
{
    Statement st = db.prepare("SELECT count(*) FROM main.sqlite_master WHERE type = 'table' AND name = 'journal_rows'");
    return st.next() && st.int64(0) > 0;
}

// The entry recording now, 0 when none; nothing when the connection does not
// record at all.
std::optional<std::int64_t> recording(Db& db)
{
    Statement st = db.prepare("SELECT entry, enabled FROM temp.journal_now");
    if (!st.next() || !st.flag(1))
        return std::nullopt;
    return st.isNull(0) ? 0 : st.int64(0);
}

struct TouchedRow {
    const Kept* table;
    std::int64_t id;
    std::int64_t before;  // 序号 of the first image of the row before the operation
    std::int64_t after;   // 序号 of the last image of the row after it
};

std::vector<TouchedRow> touched(Db& db, std::int64_t entry)
{
    std::vector<TouchedRow> rows;
    Statement st = db.prepare(R"(SELECT "表", "行", min(CASE WHEN "之后" = 0 THEN "序号" END),)"
                              R"( max(CASE WHEN "之后" = 1 THEN "序号" END) FROM journal_rows)"
                              R"( WHERE "操作" = ?1 GROUP BY "表", "行" ORDER BY min("序号"))");
    st.bind(1, entry);
    while (st.next()) {
        const std::string_view table = st.utf8(0);
        for (const Kept& k : keptTables()) {
            if (table == k.name)
                rows.push_back({&k, st.int64(1), st.int64(2), st.int64(3)});
        }
    }
    return rows;
}

bool imagePresent(Db& db, std::int64_t seq)
{
    Statement st = db.prepare(R"(SELECT "存在" FROM journal_rows WHERE "序号" = ?1)");
    st.bind(1, seq);
    return st.next() && st.flag(0);
}

bool rowPresent(Db& db, const Kept& t, std::int64_t id)
{
    Statement st = db.prepare(t.present);
    st.bind(1, id);
    return st.next() && st.int64(0) > 0;
}

// Whether the row is now as the image `seq` has it.
bool rowIs(Db& db, const TouchedRow& r, std::int64_t seq)
{
    const Kept& t = *r.table;
    const bool present = rowPresent(db, t, r.id);
    if (!imagePresent(db, seq))
        return !present;
    if (!present)
        return false;
    Statement st = db.prepare(t.same);
    st.bind(1, seq);
    st.bind(2, r.id);
    return st.next() && st.int64(0) > 0;
}

// Makes the row as the image `seq` has it. A row still there keeps its
// derived columns; the others are set.
void putRow(Db& db, const TouchedRow& r, std::int64_t seq)
{
    const Kept& t = *r.table;
    if (!imagePresent(db, seq))
        db.execute(t.remove, r.id);
    else if (rowPresent(db, t, r.id))
        db.execute(t.update, seq, r.id);
    else
        db.execute(t.insert, seq);
}

struct Found {
    std::int64_t id = 0;
    QString name;
};

// The operation undo takes back (the newest not undone, `back`) or redo puts
// back (the oldest undone).
std::optional<Found> nextEntry(Db& db, bool back)
{
    if (!hasJournal(db))
        return std::nullopt;
    Statement st =
        db.prepare(back ? R"(SELECT "编号", "名称" FROM journal WHERE "已撤销" = 0 ORDER BY "编号" DESC LIMIT 1)"
                        : R"(SELECT "编号", "名称" FROM journal WHERE "已撤销" = 1 ORDER BY "编号" LIMIT 1)");
    if (!st.next())
        return std::nullopt;
    return Found{st.int64(0), st.text(1)};
}

// Undo (`back`) or redo: every row the operation touched must be as the
// operation left it (undo) or as it found it (redo); then each is put the
// other way, all in one transaction.
Result walk(Context& ctx, bool back)
{
    Db& db = ctx.db;
    const QString verb = back ? QStringLiteral("撤销") : QStringLiteral("重做");
    Transaction tx(db);
    const std::optional<Found> entry = nextEntry(db, back);
    if (!entry) {
        tx.rollback();
        ctx.prompter.tell(QStringLiteral("没有可以") + verb + QStringLiteral("的操作。"));
        return {Outcome::Nothing, {}};
    }
    const std::vector<TouchedRow> rows = touched(db, entry->id);
    for (const TouchedRow& r : rows) {
        if (!rowIs(db, r, back ? r.after : r.before)) {
            tx.rollback();
            ctx.prompter.tell(QStringLiteral("无法") + verb + QStringLiteral("“") + entry->name
                              + QStringLiteral("”：它改过的记录此后又被更改过。没有做任何更改。"));
            return {Outcome::Refused, entry->name};
        }
    }
    for (const TouchedRow& r : rows)
        putRow(db, r, back ? r.before : r.after);
    db.execute(R"(UPDATE journal SET "已撤销" = ?1 WHERE "编号" = ?2)", back, entry->id);
    recomputeStatements(ctx);
    tx.commit();
    return {Outcome::Done, entry->name};
}

}  // namespace

void attach(Db& db)
{
    db.execScript("CREATE TEMP TABLE IF NOT EXISTS journal_now (entry INTEGER, enabled INTEGER NOT NULL);"
                  "DELETE FROM temp.journal_now;");
    const bool enabled = hasJournal(db);
    db.execute("INSERT INTO temp.journal_now (entry, enabled) VALUES (NULL, ?1)", enabled);
    if (!enabled)
        return;
    for (const Kept& t : keptTables())
        db.execScript(t.triggers.c_str());
}

Entry::Entry(Context& ctx, const QString& name) : m_db(ctx.db)
{
    std::optional<std::int64_t> now;
    try {
        now = recording(m_db);
    } catch (const DbError&) {
        return;  // a connection that was never set up to record
    }
    if (!now || *now != 0)
        return;  // no journal, or an operation within another
    m_db.execute(R"(INSERT INTO journal ("时间", "名称") VALUES (?1, ?2))", dates::toDbText(ctx.clock.now()), name);
    m_id = m_db.lastInsertId();
    m_db.execute("UPDATE temp.journal_now SET entry = ?1", m_id);
}

Entry::~Entry()
{
    if (m_id == 0)
        return;
    try {
        m_db.execute("UPDATE temp.journal_now SET entry = NULL");
    } catch (const DbError&) {
        // The transaction that made the entry rolls back anyway.
    }
}

void Entry::setName(const QString& name)
{
    if (m_id != 0)
        m_db.execute(R"(UPDATE journal SET "名称" = ?1 WHERE "编号" = ?2)", name, m_id);
}

void Entry::finish()
{
    if (m_id == 0)
        return;
    const std::int64_t id = std::exchange(m_id, 0);
    m_db.execute("UPDATE temp.journal_now SET entry = NULL");
    const bool empty = [&] {
        Statement st = m_db.prepare(R"(SELECT count(*) FROM journal_rows WHERE "操作" = ?1)");
        st.bind(1, id);
        return !st.next() || st.int64(0) == 0;
    }();
    if (empty) {
        m_db.execute(R"(DELETE FROM journal WHERE "编号" = ?1)", id);
        return;
    }
    // A new operation: what was undone can no longer be redone.
    m_db.execute(R"(DELETE FROM journal_rows WHERE "操作" IN (SELECT "编号" FROM journal WHERE "已撤销" = 1))");
    m_db.execute(R"(DELETE FROM journal WHERE "已撤销" = 1)");
    const std::optional<std::int64_t> oldest = [&]() -> std::optional<std::int64_t> {
        Statement cut = m_db.prepare(R"(SELECT "编号" FROM journal ORDER BY "编号" DESC LIMIT 1 OFFSET ?1)");
        cut.bind(1, static_cast<std::int64_t>(kMaxEntries));
        if (!cut.next())
            return std::nullopt;
        return cut.int64(0);
    }();
    if (oldest) {
        m_db.execute(R"(DELETE FROM journal_rows WHERE "操作" <= ?1)", *oldest);
        m_db.execute(R"(DELETE FROM journal WHERE "编号" <= ?1)", *oldest);
    }
}

std::optional<QString> nextUndo(Db& db)
{
    const auto found = nextEntry(db, true);
    return found ? std::optional<QString>(found->name) : std::nullopt;
}

std::optional<QString> nextRedo(Db& db)
{
    const auto found = nextEntry(db, false);
    return found ? std::optional<QString>(found->name) : std::nullopt;
}

Result undo(Context& ctx)
{
    return walk(ctx, true);
}

Result redo(Context& ctx)
{
    return walk(ctx, false);
}

std::vector<HistoryEntry> history(Db& db)
{
    std::vector<HistoryEntry> out;
    if (!hasJournal(db))
        return out;
    Statement st = db.prepare(R"(SELECT "编号", "时间", "名称", "已撤销" FROM journal ORDER BY "编号" DESC)");
    while (st.next())
        out.push_back({st.int64(0), st.text(1), st.text(2), st.flag(3)});
    return out;
}

}  // namespace journal
