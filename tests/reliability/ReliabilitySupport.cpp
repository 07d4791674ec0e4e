/*
 * Copies ledger files, turns the test key into a raw key, counts statement steps through the Db
 * step hook, and reads a file's whole state as text. The step count lives in two file-level
 * globals that the hook reads. countSteps resets them and installs the hook, and stopCounting
 * removes it, so those two calls bracket the code being measured. inspect reads integrity, rows
 * and journal into separate strings so that states compare exactly.
 */
#include "ReliabilitySupport.h"

#include "TestSupport.h"
#include "store/Database.h"
#include "store/Journal.h"
#include "store/Schema.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPasswordDigestor>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace reliability {

namespace {
// gSteps is raised before the comparison, so it is at least 1 there. A gKillAt of 0 therefore
// never kills.
int gSteps = 0;
int gKillAt = 0;

void countStep()
{
    ++gSteps;
    // SIGKILL cannot be caught, so no destructor or rollback runs, just as in a crash.
    if (gSteps == gKillAt)
        ::kill(::getpid(), SIGKILL);
}
}  // namespace

void countSteps(int killAt)
{
    gSteps = 0;
    gKillAt = killAt;
    setStepHook(countStep);
}

int stopCounting()
{
    setStepHook(nullptr);
    return gSteps;
}

void copyLedger(Ledger& ledger, const QString& folder)
{
    // The checkpoint moves the WAL into the main file, so copying that file alone carries every
    // write.
    ledger.db().execScript("PRAGMA wal_checkpoint(TRUNCATE)");
    copyFile(ledger.folder(), folder);
}

void copyFile(const QString& fromFolder, const QString& toFolder)
{
    ASSERT_TRUE(QFile::copy(databasePath(fromFolder), databasePath(toFolder)));
}

QByteArray rawKey(const QString& folder)
{
    QFile file(databasePath(folder));
    // An unreadable file gives an empty key.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The file begins with the 16 bytes of salt; the cipher settings are the
    // file format's: PBKDF2-HMAC-SHA1, 64,000 rounds, a 256-bit key.
    const QByteArray salt = file.read(16);
    const QByteArray derived = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha1, kKey, salt, 64000, 32);
    // The 32 derived bytes become 64 hex digits inside x'…', the raw-key form.
    return "x'" + derived.toHex() + "'";
}

State inspect(const QString& folder, const QByteArray& key)
{
    State state;
    auto db = openDatabase(folder, key);
    {
        Statement st = db->prepare("PRAGMA integrity_check");
        while (st.next())
            state.integrity += st.text(0).toStdString();
    }
    // sqlite_sequence is read first so that the AUTOINCREMENT counters are compared too.
    std::vector<std::string> tables{"sqlite_sequence"};
    for (const schema::Table& t : schema::tables())
        tables.emplace_back(t.name);
    for (const std::string& table : tables) {
        state.contents += table + ":\n";
        // The names are the program's own constants.
        Statement st = db->prepare("SELECT * FROM \"" + table + "\" ORDER BY rowid");
        while (st.next()) {
            for (int c = 0; c < st.columnCount(); ++c)
                state.contents += (st.isNull(c) ? std::string("<null>") : st.text(c).toStdString()) + '|';
            state.contents += '\n';
        }
    }
    // Without the time: a save run twice is done at two moments.
    for (const journal::HistoryEntry& entry : journal::history(*db))
        state.journal +=
            std::to_string(entry.id) + '|' + entry.name.toStdString() + (entry.undone ? "|undone\n" : "\n");
    return state;
}

}  // namespace reliability
