#pragma once
// Copies of mivra.dat in the folder `backup` beside it: one a day, taken
// before the ledger's first write of the day, the last seven kept; one before
// a schema upgrade; one of the current file before a copy is restored. Each
// is made with SQLCipher's backup API on a second connection keyed with the
// same key, so that it is consistent while the other program writes, and
// each is readable by its owner only.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <stdexcept>
#include <vector>

class Clock;
class Db;
class Prompter;

namespace backup {

constexpr int kKeptDaily = 7;

// A copy that could not be made or used; the message is for the user.
class BackupError : public std::runtime_error {
public:
    explicit BackupError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

enum class Kind { Daily, BeforeUpgrade, BeforeRestore };

struct Copy {
    QString path;
    Kind kind = Kind::Daily;
    QDateTime made;  // when it was written
};

// `backup` beside the data file.
QString folderFor(const QString& dataFile);

// The copies beside `dataFile`, newest first.
std::vector<Copy> list(const QString& dataFile);

// How the restore window names a copy: its date and time and what it is.
QString describe(const Copy& copy);

// Writes a copy of the open database `source` to `target` (replacing it only
// once the copy is whole), owner-only. Throws BackupError.
void writeCopy(Db& source, const QByteArray& key, const QString& target);

// Takes a copy of `source` (the file `dataFile`) of this kind into the backup
// folder, made on `day`, and drops the oldest so that seven of its kind are
// kept. Gives its path. Throws BackupError.
QString take(Db& source, const QByteArray& key, const QString& dataFile, Kind kind, const QDateTime& when);

// Empty when the copy opens with `key`, passes integrity_check and has every
// table; otherwise why not, for the user.
QString problem(const QString& copyPath, const QByteArray& key);

// Puts the copy's contents into the open database `live`, in one write
// through the backup API, after checking the copy and keeping the current
// file as one more copy. The connection stays open and sees the restored
// data; so does the other program's. Throws BackupError with nothing changed.
void restore(Db& live, const QByteArray& key, const QString& copyPath, const QDateTime& now);

// The ledger's daily copy: set as the connection's before-write hook, it
// takes today's copy before the first write of the day, unless one exists.
// A copy that fails is reported once per run and never stops the write.
class Daily {
public:
    Daily(QByteArray key, const Clock& clock, Prompter& prompter);
    void beforeWrite(Db& db);

private:
    QByteArray m_key;
    const Clock& m_clock;
    Prompter& m_prompter;
    QDate m_checked;
    bool m_reported = false;
};

}  // namespace backup
