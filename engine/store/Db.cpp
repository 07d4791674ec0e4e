#include "store/Db.h"

#include "seams/AppExit.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <chrono>

namespace {

constexpr int kBusyTimeoutMs = 8000;

StepHook gStepHook = nullptr;

void afterStep()
{
    if (gStepHook)
        gStepHook();
}

// The cipher settings the file format was first written with (SQLCipher 3).
// Stated after the key so that a library with other defaults still reads the
// user's file. Settings that an older library does not know are ignored by it.
constexpr const char* kCipherSettings = "PRAGMA cipher_page_size = 1024;"
                                        "PRAGMA kdf_iter = 64000;"
                                        "PRAGMA cipher_use_hmac = ON;"
                                        "PRAGMA cipher_hmac_algorithm = HMAC_SHA1;"
                                        "PRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA1;";

std::string errorText(sqlite3* db, int rc, std::string_view context)
{
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (!context.empty())
        text += " [" + std::string(context) + "]";
    return text;
}

}  // namespace

void setStepHook(StepHook hook)
{
    gStepHook = hook;
}

void stepPoint()
{
    if (gStepHook)
        gStepHook();
}

// ---------------------------------------------------------------- Statement

Statement::Statement(Db* db, sqlite3_stmt* stmt, bool cached) : m_db(db), m_stmt(stmt), m_cached(cached) {}

Statement::Statement(Statement&& other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt), m_cached(other.m_cached)
{
    other.m_stmt = nullptr;
}

Statement::~Statement()
{
    if (!m_stmt)
        return;
    if (m_cached) {
        m_db->release(m_stmt);
    } else {
        sqlite3_finalize(m_stmt);
    }
}

void Statement::check(int rc) const
{
    if (rc != SQLITE_OK)
        m_db->fail(rc, sqlite3_sql(m_stmt));
}

Statement& Statement::bind(int index, std::int64_t value)
{
    check(sqlite3_bind_int64(m_stmt, index, value));
    return *this;
}

Statement& Statement::bind(int index, const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    check(sqlite3_bind_text(m_stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bindUtf8(int index, std::string_view utf8)
{
    check(sqlite3_bind_text(m_stmt, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bindNull(int index)
{
    check(sqlite3_bind_null(m_stmt, index));
    return *this;
}

bool Statement::next()
{
    const int rc = sqlite3_step(m_stmt);
    afterStep();
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    m_db->fail(rc, sqlite3_sql(m_stmt));
}

void Statement::run()
{
    while (next()) {}
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

int Statement::column(std::string_view name) const
{
    const int count = sqlite3_column_count(m_stmt);
    for (int i = 0; i < count; ++i) {
        const char* named = sqlite3_column_name(m_stmt, i);
        if (named && name == named)
            return i;
    }
    throw DbError("no column " + std::string(name) + " in: " + sqlite3_sql(m_stmt), SQLITE_RANGE, SQLITE_RANGE);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

Statement::Kind Statement::kind(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return Kind::Null;
    case SQLITE_INTEGER:
        return Kind::Integer;
    case SQLITE_FLOAT:
        return Kind::Real;
    case SQLITE_BLOB:
        return Kind::Blob;
    default:
        return Kind::Text;
    }
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

std::int64_t Statement::int64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

QString Statement::text(int column) const
{
    const auto view = utf8(column);
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

std::string_view Statement::utf8(int column) const
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    // A NULL reads as the empty text, with a pointer callers may hand to
    // memcmp and memcpy (a null one is undefined there even for no bytes).
    if (!bytes)
        return std::string_view("", 0);
    return {bytes, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column))};
}

// ---------------------------------------------------------------- Db

Db::Db(sqlite3* db, QString path) : m_db(db), m_path(std::move(path))
{
    m_exitHook = onFatalExit([this] { rollbackOpenTransaction(); });
}

Db::~Db()
{
    removeFatalExitHook(m_exitHook);
    for (auto& [sql, entry] : m_cache)
        sqlite3_finalize(entry.stmt);
    sqlite3_close_v2(m_db);
}

std::unique_ptr<Db> Db::open(const QString& path, const QByteArray& key, bool create)
{
    sqlite3* handle = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
#ifdef Q_OS_WIN
    // sqlite takes UTF-8 file names on Windows, not the ANSI code page.
    const QByteArray nativePath = path.toUtf8();
#else
    const QByteArray nativePath = QFile::encodeName(path);
#endif
    const int rc = sqlite3_open_v2(nativePath.constData(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = errorText(handle, rc, {});
        const int extended = handle ? sqlite3_extended_errcode(handle) : rc;
        sqlite3_close_v2(handle);
        throw DbError(message, rc, extended);
    }
    std::unique_ptr<Db> db(new Db(handle, path));
    sqlite3_extended_result_codes(handle, 1);
    // The key goes in through the API, never as SQL text, and before any
    // other statement touches the file.
    const int keyed = sqlite3_key(handle, key.constData(), static_cast<int>(key.size()));
    if (keyed != SQLITE_OK)
        db->fail(keyed, "key");
    // Then the wait for a file another program holds, before the first
    // statement that reads it: the other program closing its connection
    // tidies the write-ahead log under a lock for a moment, and a read that
    // met it without waiting failed the whole start with "database is locked".
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    db->execScript(kCipherSettings);
    // Every page read costs a decryption: keep the pages of the whole ledger
    // once read (a decade is some 25 MB, a million transactions 130 MB), so
    // that a list filled again does not decrypt its pages again. A cache
    // smaller than the file is no help to a walk over every row, as each
    // walk pushes out the pages the next one starts with. Pages are taken
    // only as they are read: a small ledger costs its own size.
    db->execScript("PRAGMA cache_size = -262144");
    // Sorts and temporary tables stay in memory whatever the library was
    // built with: on disk they would be written in the clear, beside an
    // encrypted file.
    db->execScript("PRAGMA temp_store = MEMORY");
    return db;
}

void Db::fail(int rc, std::string_view context) const
{
    throw DbError(errorText(m_db, rc, context), rc & 0xff, sqlite3_extended_errcode(m_db));
}

Statement Db::prepare(std::string_view sql)
{
    auto it = m_cache.find(std::string(sql));
    if (it != m_cache.end() && !it->second.inUse) {
        it->second.inUse = true;
        return Statement(this, it->second.stmt, true);
    }
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(rc, sql);
    if (it == m_cache.end()) {
        m_cache.emplace(std::string(sql), Cached{stmt, true});
        return Statement(this, stmt, true);
    }
    // The cached one is busy (the same query nested in itself): use a one-off.
    return Statement(this, stmt, false);
}

void Db::release(sqlite3_stmt* stmt)
{
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (auto& [sql, entry] : m_cache) {
        if (entry.stmt == stmt) {
            entry.inUse = false;
            return;
        }
    }
}

void Db::execScript(const char* sql)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    afterStep();
    if (rc != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw DbError(text, rc & 0xff, sqlite3_extended_errcode(m_db));
    }
}

std::int64_t Db::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Db::changes() const
{
    return sqlite3_changes(m_db);
}

std::int64_t Db::totalChanges() const
{
    return sqlite3_total_changes(m_db);
}

std::int64_t Db::dataVersion()
{
    Statement st = prepare("PRAGMA data_version");
    return st.next() ? st.int64(0) : 0;
}

bool Db::inTransaction() const
{
    return sqlite3_get_autocommit(m_db) == 0;
}

void Db::rollbackOpenTransaction() noexcept
{
    if (inTransaction())
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_savepointDepth = 0;
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Db& db) : m_db(db), m_outer(!db.inTransaction())
{
    if (m_outer) {
        // Immediate: take the write lock now, so that a busy file shows at the
        // start of an operation rather than half way through it.
        m_db.execScript("BEGIN IMMEDIATE");
        m_db.m_savepointDepth = 0;
    } else {
        m_depth = ++m_db.m_savepointDepth;
        const std::string sql = "SAVEPOINT nested_" + std::to_string(m_depth);
        m_db.execScript(sql.c_str());
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    if (m_outer) {
        m_db.execScript("COMMIT");
    } else {
        const std::string sql = "RELEASE nested_" + std::to_string(m_depth);
        m_db.execScript(sql.c_str());
        --m_db.m_savepointDepth;
    }
    m_done = true;
}

Transaction::~Transaction()
{
    rollback();
}

void Transaction::rollback() noexcept
{
    if (m_done || !m_db.inTransaction())
        return;
    m_done = true;
    if (m_outer) {
        sqlite3_exec(m_db.m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        const std::string sql =
            "ROLLBACK TO nested_" + std::to_string(m_depth) + "; RELEASE nested_" + std::to_string(m_depth);
        sqlite3_exec(m_db.m_db, sql.c_str(), nullptr, nullptr, nullptr);
        --m_db.m_savepointDepth;
    }
}
