#pragma once
// The journal: every operation that changes the ledger keeps, in the same
// transaction, the rows it changed as they were before and after, under the
// name a user would give it ("新增还款 400元（尾号1234）"). Undo puts the rows
// of the newest operation not yet undone back as they were, byte for byte
// and ids included; redo puts them as the operation left them. Both refuse,
// writing nothing, when a row has been changed since by anything else (the
// other program, a database shell): then the rows are no longer the ones the
// operation left, and putting them back would lose that change.
//
// Kept in the file (tables journal and journal_rows, added by the schema's
// version 2), so that it lasts across restarts and comes back with a
// restored backup. The newest kMaxEntries operations are kept; a new
// operation after an undo drops the operations that could have been redone.
//
// What is kept: every row of card, bank, cardliushui, cardhuan and cardfenqi
// an operation inserts, updates or deletes, and of cardzhang its id, card and
// available credit (the other sums are derived: undo and redo recompute them,
// and a recomputation is no change that stops an undo). Settings (pwd) are
// not kept.
//
// Recording is done by triggers of the connection's own (TEMP triggers), so
// that another program or an older build writing the file records nothing
// and is not slowed or broken by them; what they change is found by undo's
// comparison.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class Db;
struct Context;

namespace journal {

// How many operations the journal keeps at most (the oldest go first).
constexpr int kMaxEntries = 1000;

// Sets the connection up to record: its TEMP triggers and state. Run once
// per connection after the schema is at its version; a file without the
// journal tables (not yet upgraded) records nothing.
void attach(Db& db);

// One operation in the journal. Made inside the operation's transaction,
// before its first write; finish() before the commit. An Entry made while
// another is recording (an operation calling another) records into that one.
// Left without finish() (a refusal, an exception) it stops recording; the
// transaction's rollback takes its rows away.
class Entry {
public:
    explicit Entry(Context& ctx, const QString& name = {});
    ~Entry();
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    // The name, when it is known only once the rows are written.
    void setName(const QString& name);
    // Stops recording. An entry that recorded no row is dropped; otherwise
    // the operations that could have been redone are dropped, and the oldest
    // past kMaxEntries.
    void finish();

private:
    Db& m_db;
    std::int64_t m_id = 0;  // 0: not recording (nested, or no journal in the file)
};

// The operation undo would take back, or redo put back; nothing when none.
std::optional<QString> nextUndo(Db& db);
std::optional<QString> nextRedo(Db& db);

enum class Outcome {
    Done,     // written, the statements recomputed
    Nothing,  // nothing to undo or redo: said so
    Refused,  // a row was changed since: said so, nothing written
};
struct Result {
    Outcome outcome = Outcome::Nothing;
    QString name;  // the operation undone or redone
};

// Takes back the newest operation not yet undone, in one transaction, and
// recomputes the statements. Tells the user only when there is nothing to
// undo ("没有可以撤销的操作。") or when it refuses
// ("无法撤销“…”：它改过的记录此后又被更改过。没有做任何更改。").
Result undo(Context& ctx);
// Puts back the oldest operation undone, likewise ("没有可以重做的操作。",
// "无法重做“…”：…").
Result redo(Context& ctx);

// The kept operations, newest first.
struct HistoryEntry {
    std::int64_t id = 0;
    QString time;  // when it was done, "YYYY-MM-DD HH:MM:SS"
    QString name;
    bool undone = false;
};
std::vector<HistoryEntry> history(Db& db);

}  // namespace journal
