#pragma once
// Whose eyes the ledger is for: the key a ledger file is opened with, where
// it is kept, and moving an older file from the settings' key to a key of its
// own.
//
// A protected ledger has its own random key (LedgerKey.h). The key is kept in
// the desktop's keyring, and, when the user has a login password, also
// wrapped under that password in a file beside the ledger (mivra.key), so
// that the ledger opens where no keyring answers. The recovery code brings it
// back where neither is there. A ledger that is not protected uses the key of
// the settings store, as every file did before.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class Keyring;

namespace protection {

// Where the key that opens the ledger came from.
enum class Source { Keyring, Password, Settings, RecoveryCode };

struct Key {
    QByteArray sqlcipher;  // what the file is opened with
    Source source = Source::Settings;
    QByteArray ledgerKey;             // the ledger's own 32 bytes; empty for the settings' key
    std::optional<QString> password;  // the login password, when it was typed to unwrap the key
};

// What finding the key may have to ask the user. Either may be left empty
// where nobody can answer (the reminder at logon); each gives nothing when
// the user gives up.
struct Questions {
    // The login password, to unwrap the key kept beside the ledger: asks
    // until `unlocks` takes the typed password (which unwraps the key once),
    // and gives that password.
    using Unlocks = std::function<bool(const QString& typed)>;
    std::function<std::optional<QString>(const Unlocks& unlocks)> password;
    // The recovery code; `problem` says why the last one was refused.
    std::function<std::optional<QString>(const QString& problem)> recoveryCode;
};

// The wrapped key's file beside a ledger: mivra.dat → mivra.key.
QString wrappedKeyPath(const QString& ledgerPath);

// Whether the file opens with `sqlcipherKey` (the file is only read).
bool keyFits(const QString& path, const QByteArray& sqlcipherKey);

// The key of an existing ledger, tried in this order: the keyring, the key
// wrapped under the login password, the settings' key, the recovery code.
// Nothing when none of them opens the file (or the user gave up).
std::optional<Key> findKey(const QString& path, Keyring& keyring, const QByteArray& settingsKey,
                           const Questions& questions);

// Stores a new ledger key for `path` in the keyring and reads it back: the
// keyring really keeps it. Empty when it does; else why not.
QString keepInKeyring(Keyring& keyring, const QString& path, const QByteArray& ledgerKey);

// Keeps `ledgerKey` wrapped under `password` beside the ledger, owner-only,
// replaced in one step; an empty password removes the file. Empty when done,
// else why not.
QString keepWrapped(const QString& path, const QByteArray& ledgerKey, const QString& password);

// Moves a ledger from `oldKey` to its own key, which the caller has already
// kept (in the keyring or wrapped), so that no step can lose it:
//   1. a copy of the file under the old key in backup/ (as before an upgrade);
//   2. the file written anew under the ledger key beside it, and checked
//      (it opens, passes integrity_check, holds the same rows);
//   3. the new file put in the old one's place in one rename;
//   4. every copy in backup/ rewritten under the ledger key the same way.
// A move killed part way is finished by the next call: a file or copy that
// already opens with the ledger key is left as it is. Nothing is done while
// another program has the ledger open. Empty when done; else why not, with
// the ledger as it was.
QString moveToOwnKey(const QString& path, const QByteArray& oldKey, const QByteArray& ledgerKey, const QDateTime& now);

}  // namespace protection
