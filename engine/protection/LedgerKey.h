#pragma once
// The ledger's own key and the two ways back to it that need no keyring: the
// recovery code a person copies and types, and the key kept wrapped under the
// login password beside the ledger.
//
// A ledger key is 32 random bytes. The file is opened with it as SQLCipher's
// raw key, so no key derivation runs at open: the key is already as strong
// as a key can be.

#include <QByteArray>
#include <QString>
#include <optional>

namespace ledgerkey {

constexpr int kKeyBytes = 32;

// A new random key.
QByteArray generate();

// What SQLCipher is given for `key`: its raw-key form x'…'.
QByteArray sqlcipherKey(const QByteArray& key);

// The recovery code of `key`: 52 characters of Crockford's base-32 alphabet
// (no I, L, O or U to misread) and a check group of four, in groups of four
// joined by hyphens: "7K3M-…-Q2ZA".
QString recoveryCode(const QByteArray& key);

struct Recovered {
    std::optional<QByteArray> key;
    QString problem;  // why the text is no recovery code, for the user
};
// Reads a typed recovery code. Case, blanks and hyphens do not matter; O
// reads as 0 and I or L as 1, as people copy them. A code of the wrong length
// or whose check group does not match is refused with the reason.
Recovered readRecoveryCode(const QString& typed);

// The key wrapped under a password: Argon2id derives a key from the password
// and a random salt, which seals the ledger key (XChaCha20-Poly1305). The
// parameters are stored with it and bound to the sealed bytes, so a file
// that was changed does not open.
QByteArray wrap(const QByteArray& key, const QString& password);
// The key again, or nothing when the password is wrong or the bytes are not
// a wrapped key (or were changed).
std::optional<QByteArray> unwrap(const QByteArray& wrapped, const QString& password);

}  // namespace ledgerkey
