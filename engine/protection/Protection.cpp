#include "protection/Protection.h"

#include "protection/Keyring.h"
#include "protection/LedgerKey.h"
#include "store/Backup.h"
#include "store/Db.h"
#include "store/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <string>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace protection {

namespace {

const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

std::optional<QByteArray> readWrapped(const QString& path)
{
    QFile file(wrappedKeyPath(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A wrapped key is under a hundred and fifty bytes; a bigger file is not one.
    return file.read(4096);
}

// Written to the disk before the rename that makes it the ledger: a rename
// of a file whose contents are still in the cache can leave an empty ledger
// after a power cut.
bool flushToDisk(const QString& path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
#else
    Q_UNUSED(path);
    return true;
#endif
}

bool replace(const QString& from, const QString& to)
{
#ifdef Q_OS_WIN
    QFile::remove(to);
#endif
    const bool renamed = std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    stepPoint();
    return renamed;
}

// Every row of `table` in both files, in rowid order, value by value.
bool sameRows(Db& a, Db& b, const std::string& table)
{
    const std::string sql = "SELECT * FROM \"" + table + "\" ORDER BY rowid";
    Statement x = a.prepare(sql);
    Statement y = b.prepare(sql);
    while (true) {
        const bool more = x.next();
        if (more != y.next())
            return false;
        if (!more)
            return true;
        if (x.columnCount() != y.columnCount())
            return false;
        for (int c = 0; c < x.columnCount(); ++c) {
            if (x.kind(c) != y.kind(c) || x.utf8(c) != y.utf8(c))
                return false;
        }
    }
}

// Empty when `copy` opens with `key`, passes integrity_check and holds what
// `original` holds: the schema, its version and every row of every table.
QString differences(Db& original, const QString& copy, const QByteArray& key)
{
    try {
        auto db = Db::open(copy, key, false);
        Statement check = db->prepare("PRAGMA integrity_check");
        if (!check.next() || check.text(0) != QLatin1String("ok"))
            return QStringLiteral("新文件未通过完整性检查。");
        if (schema::version(*db) != schema::version(original))
            return QStringLiteral("新文件的版本不同。");
        // The journal's tables are the schema's own too; compare them with the rest.
        std::vector<std::string> tables{"sqlite_master", "sqlite_sequence"};
        for (const schema::Table& t : schema::tables())
            tables.emplace_back(t.name);
        Statement journal = original.prepare(
            "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name IN ('journal', 'journal_rows')");
        while (journal.next())
            tables.emplace_back(journal.utf8(0));
        for (const std::string& table : tables) {
            if (!sameRows(original, *db, table))
                return QStringLiteral("新文件的内容与原文件不同（%1）。").arg(QString::fromStdString(table));
        }
    } catch (const DbError& e) {
        return e.text();
    }
    return {};
}

// Writes the file `db` has open anew under `key` into `target`, checks it and
// makes sure it is on the disk. Empty when done.
QString rewrite(Db& db, const QByteArray& key, const QString& target)
{
    try {
        backup::writeCopy(db, key, target);
    } catch (const backup::BackupError& e) {
        return e.message();
    }
    stepPoint();
    QString problem = differences(db, target, key);
    if (problem.isEmpty() && !flushToDisk(target))
        problem = QStringLiteral("无法把新文件写到磁盘上。");
    stepPoint();
    if (!problem.isEmpty())
        QFile::remove(target);
    return problem;
}

QString rekeyed(const QString& path)
{
    return path + QStringLiteral(".rekey");
}

// The ledger itself. The old connection keeps every other program out from
// the check that none has the file open until the new file is in place: in
// exclusive locking mode it leaves WAL (which SQLite allows only to the one
// connection of a file), a write that takes the file's exclusive lock and
// keeps it until the connection closes.
QString moveLedger(const QString& path, const QByteArray& oldKey, const QByteArray& newKey, const QDateTime& now)
{
    const QString busy = QStringLiteral("数据文件正被另一个程序使用，稍后再试。");
    std::unique_ptr<Db> db;
    try {
        db = Db::open(path, oldKey, false);
        db->execScript("PRAGMA locking_mode = EXCLUSIVE");
        Statement mode = db->prepare("PRAGMA journal_mode = DELETE");
        if (!mode.next() || mode.text(0) != QLatin1String("delete"))
            return busy;
    } catch (const DbError&) {
        return busy;
    }
    try {
        backup::take(*db, oldKey, path, backup::Kind::BeforeUpgrade, now);
    } catch (const backup::BackupError& e) {
        return e.message();
    }
    stepPoint();
    const QString target = rekeyed(path);
    if (QString problem = rewrite(*db, newKey, target); !problem.isEmpty())
        return problem;
    if (!replace(target, path)) {
        QFile::remove(target);
        return QStringLiteral("无法用新文件替换数据文件。");
    }
    return {};
}

QString moveCopy(const QString& copy, const QByteArray& oldKey, const QByteArray& newKey)
{
    const QString target = rekeyed(copy);
    try {
        auto db = Db::open(copy, oldKey, false);
        if (QString problem = rewrite(*db, newKey, target); !problem.isEmpty())
            return problem;
    } catch (const DbError& e) {
        return e.text();
    }
    if (!replace(target, copy)) {
        QFile::remove(target);
        return QStringLiteral("无法用新文件替换备份“%1”。").arg(QDir::toNativeSeparators(copy));
    }
    return {};
}

}  // namespace

QString wrappedKeyPath(const QString& ledgerPath)
{
    const QFileInfo info(ledgerPath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".key"));
}

bool keyFits(const QString& path, const QByteArray& sqlcipherKey)
{
    if (sqlcipherKey.isEmpty() || !QFileInfo::exists(path))
        return false;
    try {
        auto db = Db::open(path, sqlcipherKey, false);
        Statement st = db->prepare("SELECT count(*) FROM main.sqlite_master");
        return st.next();
    } catch (const DbError&) {
        return false;
    }
}

std::optional<Key> findKey(const QString& path, Keyring& keyring, const QByteArray& settingsKey,
                           const Questions& questions)
{
    const Keyring::Lookup kept = keyring.read(path);
    if (kept.status == Keyring::Status::Found && kept.key.size() == ledgerkey::kKeyBytes) {
        Key key{ledgerkey::sqlcipherKey(kept.key), Source::Keyring, kept.key, std::nullopt};
        if (keyFits(path, key.sqlcipher))
            return key;
    }
    if (const auto wrapped = readWrapped(path); wrapped && questions.password) {
        std::optional<Key> found;
        questions.password([&](const QString& typed) {
            const auto own = ledgerkey::unwrap(*wrapped, typed);
            if (!own)
                return false;
            Key key{ledgerkey::sqlcipherKey(*own), Source::Password, *own, typed};
            if (!keyFits(path, key.sqlcipher))
                return false;
            found = std::move(key);
            return true;
        });
        return found;
    }
    if (keyFits(path, settingsKey))
        return Key{settingsKey, Source::Settings, {}, std::nullopt};
    if (!questions.recoveryCode)
        return std::nullopt;
    QString problem;
    while (const auto typed = questions.recoveryCode(problem)) {
        const ledgerkey::Recovered code = ledgerkey::readRecoveryCode(*typed);
        if (!code.key) {
            problem = code.problem;
            continue;
        }
        Key key{ledgerkey::sqlcipherKey(*code.key), Source::RecoveryCode, *code.key, std::nullopt};
        if (keyFits(path, key.sqlcipher))
            return key;
        problem = QStringLiteral("这个恢复码打不开数据文件：它属于另一个账本。");
    }
    return std::nullopt;
}

QString keepInKeyring(Keyring& keyring, const QString& path, const QByteArray& ledgerKey)
{
    if (QString why = keyring.write(path, ledgerKey); !why.isEmpty())
        return why;
    const Keyring::Lookup back = keyring.read(path);
    if (back.status != Keyring::Status::Found || back.key != ledgerKey)
        return back.reason.isEmpty() ? QStringLiteral("the keyring did not give the entry back") : back.reason;
    return {};
}

QString keepWrapped(const QString& path, const QByteArray& ledgerKey, const QString& password)
{
    const QString file = wrappedKeyPath(path);
    if (password.isEmpty()) {
        if (QFile::exists(file) && !QFile::remove(file))
            return QStringLiteral("无法删除“%1”。").arg(QDir::toNativeSeparators(file));
        return {};
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(kOwnerOnly)
        || out.write(ledgerkey::wrap(ledgerKey, password)) < 0 || !out.commit())
        return QStringLiteral("无法写入“%1”：%2").arg(QDir::toNativeSeparators(file), out.errorString());
    return {};
}

QString moveToOwnKey(const QString& path, const QByteArray& oldKey, const QByteArray& ledgerKey, const QDateTime& now)
{
    const QByteArray newKey = ledgerkey::sqlcipherKey(ledgerKey);
    // What a move killed part way left behind.
    QFile::remove(rekeyed(path));
    for (const backup::Copy& copy : backup::list(path, now.date()))
        QFile::remove(rekeyed(copy.path));

    if (!keyFits(path, newKey)) {
        if (QString problem = moveLedger(path, oldKey, newKey, now); !problem.isEmpty())
            return problem;
    }
    for (const backup::Copy& copy : backup::list(path, now.date())) {
        // A copy under neither key (from a key the user set long ago) is left as it is.
        if (keyFits(copy.path, newKey) || !keyFits(copy.path, oldKey))
            continue;
        if (QString problem = moveCopy(copy.path, oldKey, newKey); !problem.isEmpty())
            return problem;
    }
    return {};
}

}  // namespace protection
