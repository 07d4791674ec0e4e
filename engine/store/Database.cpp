#include "store/Database.h"

#include "ErrorReport.h"
#include "seams/Clock.h"
#include "store/Backup.h"
#include "store/Journal.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlcipher/sqlite3.h>

QString databasePath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("mivra.dat"));
}

bool canCreateFilesIn(const QString& folder)
{
    // Trying it is the one answer that holds for permissions, read-only
    // mounts and access lists alike.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".paydove-XXXXXX")));
    return probe.open();
}

namespace {

QString describe(const QString& path, const QString& why)
{
    return QStringLiteral("无法打开数据文件“%1”：%2\n文件没有被改动。").arg(QDir::toNativeSeparators(path), why);
}

QString cannotCreate(const QString& path)
{
    return QStringLiteral("无法创建数据文件“%1”。请确认程序所在的文件夹可以写入，并且磁盘还有空间。")
        .arg(QDir::toNativeSeparators(path));
}

// Builds a new ledger beside `path` under a name of its own and then moves it
// into place only if no file of that name exists by then: two programs
// starting together on a first run never remove or overwrite each other's
// file. False when another program got there first; its file is then opened
// as any existing file.
bool create(const QString& path, const QByteArray& key)
{
    const QString building = path + QStringLiteral(".new-%1").arg(QCoreApplication::applicationPid());
    const auto discard = [&] {
        QFile::remove(building);
        QFile::remove(building + QStringLiteral("-journal"));
    };
    {
        // The ledger holds card numbers and CVVs: readable by its owner only,
        // from the moment the file exists.
        QFile file(building);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
            || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            const QString why = file.errorString();
            discard();
            throw OpenError(cannotCreate(path), why);
        }
    }
    try {
        auto db = Db::open(building, key, false);
        Transaction tx(*db);
        schema::create(*db);
        tx.commit();
    } catch (const DbError& e) {
        discard();
        throw OpenError(cannotCreate(path), e.text());
    }
    // QFile::rename never replaces an existing file.
    if (QFile::rename(building, path))
        return true;
    discard();
    if (QFileInfo::exists(path))
        return false;
    throw OpenError(cannotCreate(path));
}

// An unencrypted SQLite file begins with its format's name in the clear.
bool startsLikePlainSqlite(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
}

// Brings an older file up to this build's version, one step at a time, after
// a copy of it is kept in the backup folder. Without that copy the file is
// left at its version (every step so far is one this build reads without) and
// the upgrade is tried again at the next start.
void upgrade(Db& db, const QByteArray& key, const Clock& clock)
{
    const int version = schema::version(db);
    if (version >= schema::kVersion)
        return;
    try {
        backup::take(db, key, db.path(), backup::Kind::BeforeUpgrade, clock.now());
    } catch (const backup::BackupError&) {
        return;
    }
    Transaction tx(db);
    schema::upgrade(db);
    tx.commit();
}

}  // namespace

std::unique_ptr<Db> openDatabase(const QString& folder, const QByteArray& key, const Clock* clock)
{
    return openDatabaseFile(databasePath(folder), key, clock);
}

std::unique_ptr<Db> openDatabaseFile(const QString& path, const QByteArray& key, const Clock* clock)
{
    if (!QFileInfo::exists(path))
        create(path, key);

    if (!key.isEmpty() && startsLikePlainSqlite(path))
        throw OpenError(describe(path, QStringLiteral("它是一个没有加密的 SQLite 数据库，不是 Paydove 的数据文件。")));

    // sqlite opens a file it may not write read-only without a word, and every
    // save would then fail. Say so before the file is opened at all: reading
    // it would leave its journal files behind.
    if (!QFileInfo(path).isWritable())
        throw OpenError(
            describe(path, QStringLiteral("数据文件是只读的，程序无法保存修改。请检查文件和文件夹的权限。")));
    // Nor can it be used in a folder where its journal files cannot be made.
    if (!canCreateFilesIn(QFileInfo(path).absolutePath()))
        throw OpenError(describe(path, QStringLiteral("数据文件所在的文件夹是只读的，程序无法保存修改。"
                                                      "请检查文件和文件夹的权限。")));

    std::unique_ptr<Db> db;
    try {
        db = Db::open(path, key, false);
        // Reading the schema is the first real read: a wrong key or a file that
        // is not a database fails here, before anything could be written.
        const QString problems = schema::problems(*db);
        if (!problems.isEmpty())
            throw OpenError(describe(path, problems));
        db->execScript("PRAGMA journal_mode = WAL");
        const SystemClock systemClock;
        upgrade(*db, key, clock ? *clock : systemClock);
        journal::attach(*db);
    } catch (const DbError& e) {
        const QString reason = databaseReason(e);
        throw OpenError(describe(path, reason.isEmpty()
                                           ? QStringLiteral("文件可能正被其他程序使用，或者已经损坏。请稍后再试。")
                                           : reason),
                        e.text());
    }
    return db;
}

void closeDatabase(std::unique_ptr<Db>& db)
{
    db.reset();
}

PwdRow readPwdRow(Db& db)
{
    Statement st = db.prepare(R"(SELECT "pwd", "check1" FROM pwd ORDER BY rowid LIMIT 1)");
    PwdRow row;
    if (st.next()) {
        row.password = st.text(0);
        row.autoUpdate = st.flag(1);
    }
    return row;
}
