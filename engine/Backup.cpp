/*
 * Makes, lists, checks and restores encrypted copies of the data file in a backup folder beside
 * it, each named by its kind and time. take creates the folder and calls writeCopy, which fills a
 * .part file with the SQLite backup API and renames it into place; take then prunes older copies
 * of that kind. list rebuilds every copy's kind and time from its file name alone. restore checks
 * the copy with problem, saves the live file as a before-restore copy, then copies pages into the
 * live connection and brings the schema and journal up to date. Daily limits take to one try per
 * calendar day.
 */
#include "Backup.h"

#include "Clock.h"
#include "Dates.h"
#include "Db.h"
#include "Journal.h"
#include "Prompter.h"
#include "Schema.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>

namespace backup {

namespace {

const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// mivra-2024-03-20.dat, mivra-2024-03-20-093000-before-restore.dat
const QRegularExpression& namePattern()
{
    // Group 1 is the day, group 2 the time and group 3 the kind. The time and the kind appear
    // together or not at all, so a name without group 3 is a daily copy.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^mivra-(\d{4}-\d{2}-\d{2})(?:-(\d{6})-(before-upgrade|before-restore))?\.dat$)"));
    return pattern;
}

QString suffixOf(Kind kind)
{
    switch (kind) {
    case Kind::BeforeUpgrade:
        return QStringLiteral("before-upgrade");
    case Kind::BeforeRestore:
        return QStringLiteral("before-restore");
    case Kind::Daily:
        break;
    }
    return {};
}

QString fileName(Kind kind, const QDateTime& when)
{
    const QString day = when.date().toString(QStringLiteral("yyyy-MM-dd"));
    // A daily name carries only the day, so each day has one daily file. The other kinds add
    // HHmmss, so two copies of the same kind made on one day differ unless they fall in the same
    // second.
    if (kind == Kind::Daily)
        return QStringLiteral("mivra-%1.dat").arg(day);
    return QStringLiteral("mivra-%1-%2-%3.dat")
        .arg(day, when.time().toString(QStringLiteral("HHmmss")), suffixOf(kind));
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The folder, made owner-only when it is new.
void makeFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return;
    // Only the last level is created, since its parent is the data file's own folder.
    if (!QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw BackupError(QStringLiteral("无法建立备份文件夹“%1”。").arg(native(folder)));
}

void removeWithJournal(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// Copies every page of `from` into `to` in one step; both are keyed alike.
int copyPages(sqlite3* to, sqlite3* from)
{
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    if (!b)
        return sqlite3_errcode(to);
    // A step of -1 copies every page at once. finish always runs to free the backup object. When
    // the step reached SQLITE_DONE, the result of finish decides the outcome; otherwise the step's
    // error is reported.
    int rc = sqlite3_backup_step(b, -1);
    const int finished = sqlite3_backup_finish(b);
    if (rc == SQLITE_DONE)
        rc = finished;
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void prune(const QString& dataFile, Kind kind)
{
    std::vector<Copy> ofKind;
    for (Copy& c : list(dataFile)) {
        if (c.kind == kind)
            ofKind.push_back(std::move(c));
    }
    // list gives newest first, so indices from kKeptDaily on are the oldest. For example, with
    // eight copies of a kind, index 7 is removed. The same limit is applied to whichever kind was
    // just taken.
    for (std::size_t i = kKeptDaily; i < ofKind.size(); ++i)
        QFile::remove(ofKind[i].path);
}

}  // namespace

QString folderFor(const QString& dataFile)
{
    return QFileInfo(dataFile).absoluteDir().filePath(QStringLiteral("backup"));
}

std::vector<Copy> list(const QString& dataFile)
{
    std::vector<Copy> copies;
    const QDir folder(folderFor(dataFile));
    for (const QFileInfo& info : folder.entryInfoList(QDir::Files, QDir::Name)) {
        const auto m = namePattern().match(info.fileName());
        if (!m.hasMatch())
            continue;
        Copy c;
        c.path = info.absoluteFilePath();
        const QDate day = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
        // The pattern accepts any digits, so a name such as mivra-2024-13-45.dat is skipped here.
        // Skipped names are never listed or pruned.
        if (!day.isValid())
            continue;
        if (m.captured(3).isEmpty()) {
            c.kind = Kind::Daily;
            c.made = QDateTime(day, QTime(0, 0));
        } else {
            c.kind = m.captured(3) == suffixOf(Kind::BeforeUpgrade) ? Kind::BeforeUpgrade : Kind::BeforeRestore;
            c.made = QDateTime(day, QTime::fromString(m.captured(2), QStringLiteral("HHmmss")));
        }
        copies.push_back(std::move(c));
    }
    // The folder listing is sorted by name, and the stable sort keeps that name order among copies
    // with equal times.
    std::stable_sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) { return a.made > b.made; });
    return copies;
}

QString describe(const Copy& copy)
{
    const QString day = dates::shortDate(copy.made.date());
    switch (copy.kind) {
    case Kind::Daily:
        return QStringLiteral("%1  当天第一次修改前的备份").arg(day);
    case Kind::BeforeUpgrade:
        return QStringLiteral("%1 %2  升级数据文件前的备份").arg(day, dates::timeText(copy.made.time()));
    case Kind::BeforeRestore:
        return QStringLiteral("%1 %2  恢复备份前的数据文件").arg(day, dates::timeText(copy.made.time()));
    }
    return day;
}

void writeCopy(Db& source, const QByteArray& key, const QString& target)
{
    // The copy is built under a .part name, so a failure never leaves half a copy under the target
    // name.
    const QString building = target + QStringLiteral(".part");
    removeWithJournal(building);
    const auto fail = [&](const QString& why) {
        removeWithJournal(building);
        throw BackupError(QStringLiteral("无法备份数据文件到“%1”：%2").arg(native(target), why));
    };
    {
        // Owner-only from the moment it exists: it holds the same card data.
        QFile file(building);
        // NewOnly refuses a file that already exists, which is why any leftover was removed above.
        // The permissions are set before a single page is written.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !file.setPermissions(kOwnerOnly))
            fail(file.errorString());
    }
    try {
        // The copy is opened with the same key as the source, so its pages stay readable with that
        // key.
        auto copy = Db::open(building, key, false);
        const int rc = copyPages(copy->handle(), source.handle());
        if (rc != SQLITE_OK)
            fail(QString::fromUtf8(sqlite3_errstr(rc)));
    } catch (const DbError& e) {
        fail(e.text());
    }
    // The copy's connection object has gone out of scope by this point, and a journal left beside
    // the .part file would not match the renamed file.
    QFile::remove(building + QStringLiteral("-journal"));
    // rename replaces an older copy of the same name in one step.
    if (std::rename(QFile::encodeName(building).constData(), QFile::encodeName(target).constData()) != 0)
        fail(QStringLiteral("无法改名。"));
}

QString take(Db& source, const QByteArray& key, const QString& dataFile, Kind kind, const QDateTime& when)
{
    const QString folder = folderFor(dataFile);
    makeFolder(folder);
    const QString target = QDir(folder).filePath(fileName(kind, when));
    writeCopy(source, key, target);
    // Pruning runs after the new copy is in place, so the new copy counts among the seven kept.
    prune(dataFile, kind);
    return target;
}

QString problem(const QString& copyPath, const QByteArray& key)
{
    try {
        auto db = Db::open(copyPath, key, false);
        const QString missing = schema::problems(*db);
        if (!missing.isEmpty())
            return missing;
        Statement st = db->prepare("PRAGMA integrity_check");
        QStringList faults;
        // integrity_check returns either a single "ok" row or one row per fault. Only the first
        // fault is shown to the user.
        while (st.next()) {
            if (st.text(0) != QStringLiteral("ok"))
                faults << st.text(0);
        }
        if (!faults.isEmpty())
            return QStringLiteral("备份文件已损坏（%1）。").arg(faults.first());
    } catch (const DbError& e) {
        // SQLITE_NOTADB appears both for a file that is not a database and for a wrong key, so the
        // message names both causes.
        if (e.code() == SQLITE_NOTADB)
            return QStringLiteral("它不是 Paydove 的数据文件，或者数据库密钥不对。");
        return e.text();
    }
    return {};
}

void restore(Db& live, const QByteArray& key, const QString& copyPath, const QDateTime& now)
{
    // The check runs before anything is written, so a bad copy throws while the live file and the
    // backup folder are untouched.
    const QString why = problem(copyPath, key);
    if (!why.isEmpty())
        throw BackupError(QStringLiteral("无法恢复备份“%1”：%2\n数据文件没有被改动。").arg(native(copyPath), why));
    // The current file first, so that the restore itself can be undone.
    take(live, key, live.path(), Kind::BeforeRestore, now);
    try {
        auto copy = Db::open(copyPath, key, false);
        // Written through the open connection as one transaction: the running
        // program and the other one never see half a file, nor a journal
        // that belongs to another file, as a swap of files would risk.
        const int rc = copyPages(live.handle(), copy->handle());
        if (rc != SQLITE_OK)
            throw BackupError(QStringLiteral("无法恢复备份“%1”：%2\n数据文件没有被改动。")
                                  .arg(native(copyPath), QString::fromUtf8(sqlite3_errstr(rc))));
        // A copy taken before an upgrade comes back at its older version: it
        // gets this build's tables again (the copy itself is still in the
        // folder), and the connection records into the restored journal.
        if (schema::version(live) < schema::kVersion) {
            // The schema upgrade runs in its own transaction, so it commits as a whole.
            Transaction tx(live);
            schema::upgrade(live);
            tx.commit();
        }
        // The journal is reattached after the pages change, so the connection records into the
        // restored file's journal.
        journal::attach(live);
    } catch (const DbError& e) {
        throw BackupError(QStringLiteral("无法恢复备份“%1”：%2\n数据文件没有被改动。").arg(native(copyPath), e.text()));
    }
}

Daily::Daily(QByteArray key, const Clock& clock, Prompter& prompter)
    : m_key(std::move(key)), m_clock(clock), m_prompter(prompter)
{
}

void Daily::beforeWrite(Db& db)
{
    const QDateTime now = m_clock.now();
    // m_checked starts as an invalid date, so the first call of a run always goes on.
    if (m_checked == now.date())
        return;
    // Tried once a day per run, whether it works or not: a copy that keeps
    // failing must not slow every save.
    m_checked = now.date();
    const QString dataFile = db.path();
    // A daily copy made earlier today, even by another run, is kept rather than taken again.
    if (QFileInfo::exists(QDir(folderFor(dataFile)).filePath(fileName(Kind::Daily, now))))
        return;
    try {
        take(db, m_key, dataFile, Kind::Daily, now);
    } catch (const BackupError& e) {
        // Only the first failure in this object's lifetime reaches the user; later failures are
        // silent.
        if (m_reported)
            return;
        m_reported = true;
        m_prompter.tell(e.message() + QStringLiteral("\n您的修改照常保存，不受影响。"));
    }
}

}  // namespace backup
