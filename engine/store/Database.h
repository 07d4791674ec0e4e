#pragma once
// The program's connection to mivra.dat. Each program opens the file once per
// run and keeps the connection: opening costs the key derivation.

#include "store/Db.h"

#include <QString>
#include <memory>
#include <stdexcept>

class Clock;

// A file that cannot be used. The message is for the user; the file has not
// been changed.
// `details` is the technical cause (the library's own words), for the message
// box's details, never for the sentence the user reads first.
class OpenError : public std::runtime_error {
public:
    explicit OpenError(const QString& message, const QString& details = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_details(details)
    {
    }
    QString message() const { return m_message; }
    QString details() const { return m_details; }

private:
    QString m_message;
    QString m_details;
};

// mivra.dat in `folder`.
QString databasePath(const QString& folder);

// Whether a file can be made in `folder`: the database needs its journal
// files beside it, so a writable mivra.dat alone is not enough.
bool canCreateFilesIn(const QString& folder);

// Opens mivra.dat in `folder` with `key`. A missing file is created with every
// table, the indexes and the one pwd row (no password, auto-update off). A file
// that cannot be opened (wrong key, not a database, a table missing, a newer
// version) is left as it is and OpenError says why. An older version is
// upgraded after a copy is kept in backup/ (dated by `clock`, else the
// system's clock).
std::unique_ptr<Db> openDatabase(const QString& folder, const QByteArray& key, const Clock* clock = nullptr);
// The same for a data file of any name (paydove --data).
std::unique_ptr<Db> openDatabaseFile(const QString& path, const QByteArray& key, const Clock* clock = nullptr);

// Closes the connection, if one is open.
void closeDatabase(std::unique_ptr<Db>& db);

// The one pwd row.
struct PwdRow {
    QString password;  // stored form; empty means no password
    bool autoUpdate = false;
};
// Reads the first pwd row; a file without one reads as no password, auto-update off.
PwdRow readPwdRow(Db& db);
