#pragma once
// Helpers of the reliability tests: copies of a ledger file, and what a file
// holds, read as one text so that two states compare exactly. (A child
// process has nobody to answer its prompts: the tests give it AnswersYes.)

#include <QByteArray>
#include <QString>
#include <string>

class Ledger;

namespace reliability {

// The key the test fixture's ledgers use.
inline const QByteArray kKey = QByteArrayLiteral("test-key");

// Writes everything of the ledger into its file and copies the file to `folder`.
void copyLedger(Ledger& ledger, const QString& folder);
// Copies mivra.dat from one folder to another.
void copyFile(const QString& fromFolder, const QString& toFolder);

// The key of the ledger in `folder` as SQLCipher derives it from kKey and the
// file's salt, written as a raw key: copies of one file open with it without
// the key derivation, which would otherwise be most of the time of a test
// that opens hundreds of copies.
QByteArray rawKey(const QString& folder);

// Counts the statement steps and file points (Db.h's step hook) of what runs
// next, and kills the process (SIGKILL) at step `killAt` when it is not 0.
void countSteps(int killAt = 0);
// Stops counting; gives the steps counted.
int stopCounting();

struct State {
    std::string integrity;  // what integrity_check says: "ok" for a sound file
    std::string contents;   // every row of every table, in table order
    std::string journal;    // the operations kept, as the history tells them: which, and whether undone
};
// Opens mivra.dat in `folder` as the programs do and reads its state.
State inspect(const QString& folder, const QByteArray& key = kKey);

}  // namespace reliability
