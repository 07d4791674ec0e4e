#pragma once
// The desktop's keyring (the Secret Service on Linux, the Credential Manager
// on Windows), where each ledger's key is kept: service "Paydove", one entry
// per ledger, named by the ledger file's full path.

#include <QByteArray>
#include <QString>

class Keyring {
public:
    virtual ~Keyring() = default;

    enum class Status {
        Found,        // the entry is there: `key` holds it
        Missing,      // the keyring answered and has no entry for the ledger
        Unavailable,  // no keyring answered (no session bus, none running, locked and not opened)
    };
    struct Lookup {
        Status status = Status::Unavailable;
        QByteArray key;
        QString reason;  // why it is unavailable: the keyring's own words, for details
    };

    virtual Lookup read(const QString& ledgerPath) = 0;
    // Empty when stored; else why not.
    virtual QString write(const QString& ledgerPath, const QByteArray& key) = 0;
    // Empty when removed or never there; else why not.
    virtual QString remove(const QString& ledgerPath) = 0;
};

// The real keyring, through QtKeychain. Each call waits for the keyring's
// answer in a local event loop, so an application object must exist; without
// one every call answers Unavailable. Nothing is ever kept in a file in its
// place (QtKeychain's insecure fallback stays off).
class SystemKeyring final : public Keyring {
public:
    Lookup read(const QString& ledgerPath) override;
    QString write(const QString& ledgerPath, const QByteArray& key) override;
    QString remove(const QString& ledgerPath) override;
};

// The name of a ledger's entry: its full path, symlinks resolved, so that
// both programs and the command line name the same file alike.
QString keyringEntry(const QString& ledgerPath);
