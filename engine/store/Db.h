#pragma once
// A small RAII layer over the SQLCipher build of the sqlite3 C API.
//
// Every value reaches SQL as a bound parameter; statements are prepared once
// per connection and reused. Failures throw DbError with sqlite's message and
// extended code. One transaction per user operation: see Transaction.

#include "values/Money.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

class DbError : public std::runtime_error {
public:
    DbError(const std::string& message, int code, int extendedCode)
        : std::runtime_error(message), m_code(code), m_extendedCode(extendedCode)
    {
    }
    int code() const { return m_code; }  // the primary result code (SQLITE_BUSY, SQLITE_NOTADB, ...)
    int extendedCode() const { return m_extendedCode; }
    QString text() const { return QString::fromUtf8(what()); }

private:
    int m_code;
    int m_extendedCode;
};

class Db;

// A prepared statement in use. Bind with bind() (1-based, as sqlite counts),
// then step with next() for rows or run() for a statement without rows.
// Leaving scope resets it, so the connection can reuse it.
class Statement {
public:
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    ~Statement();

    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, bool value) { return bind(index, static_cast<std::int64_t>(value ? 1 : 0)); }
    Statement& bind(int index, Money value) { return bind(index, value.units()); }
    Statement& bind(int index, const QString& value);
    Statement& bind(int index, const char* utf8) = delete;  // say QStringLiteral or bindUtf8
    Statement& bindUtf8(int index, std::string_view utf8);
    Statement& bindNull(int index);

    template <typename... Args>
    Statement& bindAll(const Args&... args)
    {
        int index = 1;
        (bind(index++, args), ...);
        return *this;
    }

    // Steps once; true when a row is ready to read.
    bool next();
    // Steps to the end; for statements that return no rows.
    void run();

    int columnCount() const;
    // The position of the result column the statement names `name` (its
    // column name or its AS alias). The storage layer reads each column by
    // the name it selected: it asks for the positions once, before the first
    // row, and reads every row by them. Throws DbError when the statement
    // has no such column.
    int column(std::string_view name) const;
    bool isNull(int column) const;
    // What the file holds in the column, as SQLite orders values: nothing
    // first, then numbers, texts, bytes.
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind kind(int column) const;
    double real(int column) const;
    std::int64_t int64(int column) const;
    bool flag(int column) const { return int64(column) != 0; }
    Money money(int column) const { return Money::fromUnits(int64(column)); }
    // A column as text; a missing value reads as the empty text, a number
    // as its digits.
    QString text(int column) const;
    // The column's UTF-8 bytes, valid until the next step; for fast compares.
    std::string_view utf8(int column) const;

private:
    friend class Db;
    Statement(Db* db, sqlite3_stmt* stmt, bool cached);
    void check(int rc) const;

    Db* m_db;
    sqlite3_stmt* m_stmt;
    bool m_cached;
};

class Db {
public:
    // Opens an existing file, or creates it when `create` is set. The key is
    // set before anything else reads the file; then the cipher settings the
    // file is written with are stated. Throws DbError.
    static std::unique_ptr<Db> open(const QString& path, const QByteArray& key, bool create);

    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // A statement, prepared once per connection and kept. A statement cache:
    // a std::unordered_map from the SQL text to its prepared statement, a
    // copy and a hash of the text per call, O(its length), instead of
    // sqlite's parse and plan. A statement in use is lent to one user at a
    // time; the same text nested in itself gets a one-off statement. Giving
    // one back finds it by a linear walk of the cache, O(statements kept: a
    // few dozen).
    Statement prepare(std::string_view sql);

    // Runs one statement with its parameters; gives the number of rows changed.
    template <typename... Args>
    int execute(std::string_view sql, const Args&... args)
    {
        Statement st = prepare(sql);
        st.bindAll(args...);
        st.run();
        return changes();
    }

    // Runs SQL text without parameters (schema, pragmas). Never for values.
    void execScript(const char* sql);

    std::int64_t lastInsertId() const;
    int changes() const;
    // Rows changed through this connection since it was opened, committed or not.
    std::int64_t totalChanges() const;
    // A number that moves whenever another connection (another program, or a
    // second connection of this one) commits to the file; this connection's
    // own commits leave it as it is. Throws DbError.
    std::int64_t dataVersion();
    bool inTransaction() const;
    // Rolls back whatever transaction is open; used before the program ends at once.
    void rollbackOpenTransaction() noexcept;

    QString path() const { return m_path; }
    sqlite3* handle() const { return m_db; }
    [[noreturn]] void fail(int rc, std::string_view context = {}) const;

private:
    friend class Statement;
    friend class Transaction;
    Db(sqlite3* db, QString path);
    void release(sqlite3_stmt* stmt);

    struct Cached {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
    };
    sqlite3* m_db;
    QString m_path;
    std::unordered_map<std::string, Cached> m_cache;
    int m_exitHook = 0;
    int m_savepointDepth = 0;
};

// A seam for tests: the tests of crash safety stop the process part way
// through a save. The hook runs after every statement step and every SQL text
// run (BEGIN, COMMIT, SAVEPOINT included) on any connection. It is compiled
// into every build but does nothing unless a test sets it: a program never
// sets it.
using StepHook = void (*)();
void setStepHook(StepHook hook);
// Runs the hook at a point outside SQL where the tests also stop the
// process: a file written, made durable or renamed into place.
void stepPoint();

// One transaction per user operation. The outermost guard begins an immediate
// transaction; a guard made inside another becomes a savepoint, so that an
// operation can call another operation that guards itself. A guard that is
// not committed rolls back when it leaves scope.
class Transaction {
public:
    explicit Transaction(Db& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    // Gives up now rather than when the guard leaves scope, e.g. before a
    // message, so that the file is not held while the user reads it.
    void rollback() noexcept;

private:
    Db& m_db;
    bool m_outer;
    bool m_done = false;
    int m_depth = 0;
};
