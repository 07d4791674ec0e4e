#pragma once
// Opening the ledger as the programs do, with its key from wherever it is
// kept (Protection.h), and giving an older or a new ledger a key of its own
// where the user can be shown its recovery code.

#include "protection/Protection.h"

#include <QString>
#include <memory>

class Clock;
class Db;
class Keyring;

namespace protection {

struct Access {
    std::unique_ptr<Db> db;
    Key key;
    // The ledger got its own key just now: its recovery code, to be shown
    // once. Empty otherwise.
    QString newRecoveryCode;
    // The user gave up at a question (the password, the recovery code), or
    // nobody could be asked: the program ends quietly.
    bool gaveUp = false;
};

struct Opening {
    Keyring& keyring;
    Questions questions;
    // A missing ledger is made (mivra, paydove); start leaves it missing.
    bool create = true;
    // A new ledger, or one under the settings' key, gets a key of its own
    // kept in the keyring (when one answers). Only where the user is there
    // to see its recovery code: mivra.
    bool protect = false;
    const Clock* clock = nullptr;
};

// Opens the ledger at `path`. A file that cannot be used throws OpenError as
// openDatabaseFile does (the file untouched).
Access open(const QString& path, const Opening& how);

// Whether the ledger's key is kept only in the clear: in the settings.
bool unprotected(const Key& key);
// What the user is told, once, about a ledger that is not protected.
QString unprotectedNotice();
// Whether the notice is due now: the ledger is not protected and this user
// has not been told yet. Answering true counts as told.
bool takeUnprotectedNotice(const Key& key);
// The same in one line, for the About window, as long as it is true.
QString unprotectedLine();

// After the login password was typed (mivra): the key is kept wrapped under
// it beside the ledger; a ledger under the settings' key gets a key of its
// own now, wrapped under the password (and in the keyring where one
// answers). The connection is reopened when the file was rewritten. Gives
// the new recovery code when there is one; throws OpenError when the ledger
// cannot be opened again.
QString afterLogin(const QString& path, std::unique_ptr<Db>& db, Key& key, const QString& password, Keyring& keyring,
                   const Clock* clock = nullptr);

// The login password was changed to `password` (empty: removed): the wrapped
// key follows it. Empty when done, else why not.
QString passwordChanged(const QString& path, const Key& key, const QString& password);

}  // namespace protection
