#pragma once
// Copies of mivra.dat in the folder `backup` beside it: one a day, taken
// after the ledger's first save of the day, the last seven kept; one before
// a schema upgrade; one of the current file before a copy is restored. Each
// is made with SQLCipher's backup API on a second connection keyed with the
// same key, so that it is consistent while the other program writes, and
// each is readable by its owner only.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

class Clock;
class Db;

namespace backup {

constexpr int kKeptDaily = 7;

// A copy that could not be made or used; the message is for the user, the
// details (the library's own words, an integrity report) for the message
// box's details, never for the sentence the user reads first.
class BackupError : public std::runtime_error {
public:
    explicit BackupError(const QString& message, const QString& details = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_details(details)
    {
    }
    QString message() const { return m_message; }
    QString details() const { return m_details; }

private:
    QString m_message;
    QString m_details;
};

enum class Kind { Daily, BeforeUpgrade, BeforeRestore };

struct Copy {
    QString path;
    Kind kind = Kind::Daily;
    QDateTime made;      // when it was written, as its name says
    bool ahead = false;  // its name says a day after today: not one of ours
};

// `backup` beside the data file.
QString folderFor(const QString& dataFile);

// The copies beside `dataFile`, newest first; those whose name is dated
// after `today` last (a clock set wrong, a file put there by hand). They
// are never offered first, and pruning neither counts nor removes them.
std::vector<Copy> list(const QString& dataFile, const QDate& today);

// How the restore window names a copy: its date and time and what it is.
QString describe(const Copy& copy);

// Writes a copy of the open database `source` to `target` (replacing it only
// once the copy is whole), owner-only. Throws BackupError.
void writeCopy(Db& source, const QByteArray& key, const QString& target);

// Takes a copy of `source` (the file `dataFile`) of this kind into the backup
// folder, made `when`, and drops the oldest so that seven of its kind dated
// up to that day are kept. Gives its path. Throws BackupError.
QString take(Db& source, const QByteArray& key, const QString& dataFile, Kind kind, const QDateTime& when);

// Why a copy cannot be restored: a short reason for the user and what the
// check found, for the details. Empty when the copy opens with `key`, passes
// integrity_check and has every table.
struct Problem {
    QString reason;
    QString details;
    bool isEmpty() const { return reason.isEmpty(); }
};
Problem problem(const QString& copyPath, const QByteArray& key);

// Puts the copy's contents into the open database `live`, in one write
// through the backup API, after checking the copy and keeping the current
// file as one more copy. The connection stays open and sees the restored
// data; so does the other program's. Throws BackupError with nothing changed.
void restore(Db& live, const QByteArray& key, const QString& copyPath, const QDateTime& now);

// Removes what a copy interrupted by a crash left in the backup folder (a
// `.part` file and its journal), unless another program is making a copy
// there now. The ledger program calls it at start.
void removeLeftovers(const QString& dataFile);

// Makes today's daily copy of `dataFile` unless it exists, on a connection
// of its own, in steps that leave the other connections their turns; with
// `hurry` set (the program is ending) the rest goes in one step. One program
// at a time makes it: when another is making it, this one does nothing.
// Throws BackupError.
void takeDaily(const QString& dataFile, const QByteArray& key, const QDateTime& now, const std::atomic<bool>& hurry);

// The ledger's daily copy, made after the day's first save has committed, in
// a thread of its own, so that neither the save nor the windows wait for it.
// A copy that fails is reported once per run through `failed`, which is
// called on the copy's thread: it must hand the message to the interface's
// thread itself. The save is never affected.
class Daily {
public:
    using Failed = std::function<void(const QString& message)>;
    Daily(QByteArray key, const Clock& clock, Failed failed);
    // Finishes a running copy (see finish).
    ~Daily();
    Daily(const Daily&) = delete;
    Daily& operator=(const Daily&) = delete;

    // Follows the saves on `db` (after each commit) until detach.
    void attach(Db& db);
    void detach(Db& db);
    // After a save committed: today's copy in the background, unless it
    // exists or was tried today.
    void afterCommit() noexcept;
    // Waits for a running copy, letting it go on at full speed: the program
    // is ending and nothing of it waits for the disk any more. No half copy
    // is left behind.
    void finish();

private:
    QByteArray m_key;
    const Clock& m_clock;
    Failed m_failed;
    QString m_dataFile;
    QDate m_checked;
    std::thread m_thread;
    std::atomic<bool> m_hurry{false};
    std::atomic<bool> m_reported{false};
};

}  // namespace backup
