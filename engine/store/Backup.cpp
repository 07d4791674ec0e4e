#include "store/Backup.h"

#include "seams/Clock.h"
#include "store/Db.h"
#include "store/Journal.h"
#include "store/Schema.h"
#include "values/Dates.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace backup {

namespace {

const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// mivra-2024-03-20.dat, mivra-2024-03-20-093000-before-restore.dat
const QRegularExpression& namePattern()
{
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
    if (!QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw BackupError(QStringLiteral("无法建立备份文件夹“%1”。").arg(native(folder)));
}

QString notRestored(const QString& copyPath, const QString& reason)
{
    return QStringLiteral("无法恢复备份“%1”：%2\n数据文件没有被改动。").arg(native(copyPath), reason);
}

void removeWithJournal(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// Pages copied at a time by a copy in the background: a quarter of a
// megabyte, a few milliseconds of work, after which the other connections
// get their turn.
constexpr int kStepPages = 256;
constexpr auto kPause = std::chrono::milliseconds(2);
// How long the background copy waits after the save that starts it.
constexpr auto kStartDelay = std::chrono::milliseconds(300);

// Copies every page of `from` into `to`; both are keyed alike. In one step,
// or, given `hurry`, in small steps with a pause between them until `hurry`
// is set, and then the rest in one.
int copyPages(sqlite3* to, sqlite3* from, const std::atomic<bool>* hurry = nullptr)
{
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    if (!b)
        return sqlite3_errcode(to);
    int rc = SQLITE_OK;
    do {
        const bool inSteps = hurry && !hurry->load();
        rc = sqlite3_backup_step(b, inSteps ? kStepPages : -1);
        if (inSteps && (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED))
            std::this_thread::sleep_for(kPause);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    const int finished = sqlite3_backup_finish(b);
    if (rc == SQLITE_DONE)
        rc = finished;
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Held while a copy is written into the folder, by whichever program (or
// thread) writes it: two programs making the day's copy at once would remove
// each other's part-made file, and a leftover may be removed only while
// nobody is writing. A lock file that names its process: the lock of a
// program that was killed is seen as stale and taken over.
class FolderLock {
public:
    explicit FolderLock(const QString& folder) : m_lock(QDir(folder).filePath(QStringLiteral(".copy.lock")))
    {
        m_lock.setStaleLockTime(0);
    }
    // True once held; false while another holds it. A folder where the lock
    // cannot be made at all is no place for a copy either.
    bool tryLock(int waitMs, const QString& folder)
    {
        if (m_lock.tryLock(waitMs))
            return true;
        if (m_lock.error() != QLockFile::LockFailedError)
            throw BackupError(QStringLiteral("无法在备份文件夹“%1”中写入。").arg(native(folder)));
        return false;
    }

private:
    QLockFile m_lock;
};

// How long a copy the user waits for (before an upgrade or a restore) waits
// for one another program is writing.
constexpr int kLockWaitMs = 60000;

void prune(const QString& dataFile, Kind kind, const QDate& today)
{
    std::vector<Copy> ofKind;
    for (Copy& c : list(dataFile, today)) {
        if (c.kind == kind && !c.ahead)
            ofKind.push_back(std::move(c));
    }
    for (std::size_t i = kKeptDaily; i < ofKind.size(); ++i)
        QFile::remove(ofKind[i].path);
}

}  // namespace

QString folderFor(const QString& dataFile)
{
    return QFileInfo(dataFile).absoluteDir().filePath(QStringLiteral("backup"));
}

std::vector<Copy> list(const QString& dataFile, const QDate& today)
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
        if (!day.isValid())
            continue;
        if (m.captured(3).isEmpty()) {
            c.kind = Kind::Daily;
            c.made = QDateTime(day, QTime(0, 0));
        } else {
            c.kind = m.captured(3) == suffixOf(Kind::BeforeUpgrade) ? Kind::BeforeUpgrade : Kind::BeforeRestore;
            c.made = QDateTime(day, QTime::fromString(m.captured(2), QStringLiteral("HHmmss")));
        }
        c.ahead = day > today;
        copies.push_back(std::move(c));
    }
    std::stable_sort(copies.begin(), copies.end(),
                     [](const Copy& a, const Copy& b) { return a.ahead != b.ahead ? b.ahead : a.made > b.made; });
    return copies;
}

QString describe(const Copy& copy)
{
    const QString day = dates::shortDate(copy.made.date());
    switch (copy.kind) {
    case Kind::Daily:
        return QStringLiteral("%1  当天第一次保存后的备份").arg(day);
    case Kind::BeforeUpgrade:
        return QStringLiteral("%1 %2  升级数据文件前的备份").arg(day, dates::timeText(copy.made.time()));
    case Kind::BeforeRestore:
        return QStringLiteral("%1 %2  恢复备份前的数据文件").arg(day, dates::timeText(copy.made.time()));
    }
    return day;
}

namespace {

void writeCopyInSteps(Db& source, const QByteArray& key, const QString& target, const std::atomic<bool>* hurry)
{
    const QString building = target + QStringLiteral(".part");
    removeWithJournal(building);
    const auto fail = [&](const QString& why) {
        removeWithJournal(building);
        throw BackupError(QStringLiteral("无法备份数据文件到“%1”：%2").arg(native(target), why));
    };
    {
        // Owner-only from the moment it exists: it holds the same card data.
        QFile file(building);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !file.setPermissions(kOwnerOnly))
            fail(file.errorString());
    }
    try {
        auto copy = Db::open(building, key, false);
        const int rc = copyPages(copy->handle(), source.handle(), hurry);
        if (rc != SQLITE_OK)
            fail(QString::fromUtf8(sqlite3_errstr(rc)));
    } catch (const DbError& e) {
        fail(e.text());
    }
    QFile::remove(building + QStringLiteral("-journal"));
    // rename replaces an older copy of the same name in one step.
    if (std::rename(QFile::encodeName(building).constData(), QFile::encodeName(target).constData()) != 0)
        fail(QStringLiteral("无法改名。"));
}

}  // namespace

void writeCopy(Db& source, const QByteArray& key, const QString& target)
{
    writeCopyInSteps(source, key, target, nullptr);
}

QString take(Db& source, const QByteArray& key, const QString& dataFile, Kind kind, const QDateTime& when)
{
    const QString folder = folderFor(dataFile);
    makeFolder(folder);
    const QString target = QDir(folder).filePath(fileName(kind, when));
    FolderLock lock(folder);
    if (!lock.tryLock(kLockWaitMs, folder))
        throw BackupError(QStringLiteral("另一个程序正在备份数据文件，请稍后再试。"));
    writeCopy(source, key, target);
    prune(dataFile, kind, when.date());
    return target;
}

Problem problem(const QString& copyPath, const QByteArray& key)
{
    // A damaged file can fail in many ways and at length (an integrity report
    // runs to a hundred lines, the library speaks English): the user reads one
    // short sentence, the rest goes behind it.
    const QString damaged = QStringLiteral("备份文件已损坏，无法恢复。");
    try {
        auto db = Db::open(copyPath, key, false);
        const QString missing = schema::problems(*db);
        if (!missing.isEmpty())
            return {QStringLiteral("它不是完整的 Paydove 数据文件。"), missing};
        Statement st = db->prepare("PRAGMA integrity_check");
        QStringList faults;
        while (st.next()) {
            if (st.text(0) != QStringLiteral("ok"))
                faults << st.text(0);
        }
        if (!faults.isEmpty())
            return {damaged, faults.join(u'\n')};
    } catch (const DbError& e) {
        if (e.code() == SQLITE_NOTADB)
            return {QStringLiteral("它不是 Paydove 的数据文件，或者数据库密钥不对。"), e.text()};
        return {damaged, e.text()};
    }
    return {};
}

void restore(Db& live, const QByteArray& key, const QString& copyPath, const QDateTime& now)
{
    const Problem why = problem(copyPath, key);
    if (!why.isEmpty())
        throw BackupError(notRestored(copyPath, why.reason), why.details);
    // The current file first, so that the restore itself can be undone.
    take(live, key, live.path(), Kind::BeforeRestore, now);
    try {
        auto copy = Db::open(copyPath, key, false);
        // Written through the open connection as one transaction: the running
        // program and the other one never see half a file, nor a journal
        // that belongs to another file, as a swap of files would risk.
        const int rc = copyPages(live.handle(), copy->handle());
        if (rc != SQLITE_OK)
            throw BackupError(notRestored(copyPath, QStringLiteral("读写数据文件时出错。")),
                              QString::fromUtf8(sqlite3_errstr(rc)));
        // A copy taken before an upgrade comes back at its older version: it
        // gets this build's tables again (the copy itself is still in the
        // folder), and the connection records into the restored journal.
        if (schema::version(live) < schema::kVersion) {
            Transaction tx(live);
            schema::upgrade(live);
            tx.commit();
        }
        journal::attach(live);
    } catch (const DbError& e) {
        throw BackupError(notRestored(copyPath, QStringLiteral("读写数据文件时出错。")), e.text());
    }
}

void removeLeftovers(const QString& dataFile)
{
    const QString folder = folderFor(dataFile);
    if (!QFileInfo(folder).isDir())
        return;
    FolderLock lock(folder);
    try {
        if (!lock.tryLock(0, folder))
            return;  // another program is writing a copy: its file is no leftover
    } catch (const BackupError&) {
        return;  // nothing can be removed there either; the next copy says why
    }
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList({QStringLiteral("*.part"), QStringLiteral("*.part-journal")}, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
}

void takeDaily(const QString& dataFile, const QByteArray& key, const QDateTime& now, const std::atomic<bool>& hurry)
{
    const QString folder = folderFor(dataFile);
    const QString target = QDir(folder).filePath(fileName(Kind::Daily, now));
    if (QFileInfo::exists(target))
        return;
    makeFolder(folder);
    FolderLock lock(folder);
    // Another program is making a copy; if it is today's, one is enough, and
    // if not, the next day's first save tries again.
    if (!lock.tryLock(0, folder) || QFileInfo::exists(target))
        return;
    try {
        auto source = Db::open(dataFile, key, false);
        // The copy reads every page once: a small cache, not the ledger
        // program's, which keeps the whole file.
        source->execScript("PRAGMA cache_size = -2048");
        // One snapshot of the file for the whole copy: a save made meanwhile
        // neither waits for it nor makes it start again.
        source->execScript("BEGIN");
        {
            Statement st = source->prepare("SELECT count(*) FROM sqlite_master");
            st.next();
        }
        writeCopyInSteps(*source, key, target, &hurry);
        source->execScript("COMMIT");
    } catch (const DbError& e) {
        throw BackupError(QStringLiteral("无法备份数据文件到“%1”：%2").arg(native(target), e.text()));
    }
    prune(dataFile, Kind::Daily, now.date());
}

namespace {

// Called by sqlite after each commit of a connection in WAL mode, the write
// lock released. Setting it replaces the automatic checkpoint, which it
// therefore does as sqlite's own does.
int afterWalCommit(void* daily, sqlite3* handle, const char* name, int pages)
{
    constexpr int kCheckpointPages = 1000;
    if (pages >= kCheckpointPages)
        sqlite3_wal_checkpoint(handle, name);
    static_cast<Daily*>(daily)->afterCommit();
    return SQLITE_OK;
}

}  // namespace

Daily::Daily(QByteArray key, const Clock& clock, Failed failed)
    : m_key(std::move(key)), m_clock(clock), m_failed(std::move(failed))
{
}

Daily::~Daily()
{
    finish();
}

void Daily::attach(Db& db)
{
    m_dataFile = db.path();
    sqlite3_wal_hook(db.handle(), &afterWalCommit, this);
}

void Daily::detach(Db& db)
{
    // sqlite's own hook back, with its default size.
    sqlite3_wal_autocheckpoint(db.handle(), 1000);
}

void Daily::afterCommit() noexcept
{
    try {
        const QDateTime now = m_clock.now();
        if (m_checked == now.date())
            return;
        // Tried once a day per run, whether it works or not: a copy that
        // keeps failing must not cost every save.
        m_checked = now.date();
        if (QFileInfo::exists(QDir(folderFor(m_dataFile)).filePath(fileName(Kind::Daily, now))))
            return;
        if (m_thread.joinable())
            m_thread.join();  // the day before's, if it is still going
        m_thread = std::thread([this, dataFile = m_dataFile, now] {
            // The save that started it has more to do (the lists shown
            // again): the copy's key derivation and first pages wait for
            // that, unless the program is ending.
            for (auto waited = std::chrono::milliseconds(0); waited < kStartDelay && !m_hurry; waited += kPause)
                std::this_thread::sleep_for(kPause);
            try {
                takeDaily(dataFile, m_key, now, m_hurry);
            } catch (const BackupError& e) {
                if (!m_reported.exchange(true) && m_failed)
                    m_failed(e.message() + QStringLiteral("\n您的修改照常保存，不受影响。"));
            } catch (...) {
                // Nothing of a copy may end the program from its thread.
            }
        });
    } catch (...) {
        // Nor the save that started it: the save has committed.
    }
}

void Daily::finish()
{
    if (!m_thread.joinable())
        return;
    m_hurry = true;
    m_thread.join();
    m_hurry = false;
}

}  // namespace backup
