#pragma once
// The login password. The pwd row keeps an Argon2id hash (libsodium), never
// the password itself; the empty text still means "no password".

#include <QString>

class Db;

namespace password {

// The stored form of `plain`: "" for "", else an Argon2id hash string.
QString hash(const QString& plain);
// Whether `typed` is the password that `stored` holds. The comparison is exact
// (case and every character). A stored text that is not a hash is a password
// kept in the clear by an older file, compared as it stands.
bool matches(const QString& typed, const QString& stored);

// The stored form from the first pwd row ("" when there is none).
QString stored(Db& db);
// Whether a login is needed: a pwd row with a password.
bool loginNeeded(Db& db);
// Checks a login. A password an older file kept in the clear is replaced by
// its hash once it has been typed correctly.
bool checkLogin(Db& db, const QString& typed);
// Stores `plain` (hashed) in the pwd row, in one transaction.
void store(Db& db, const QString& plain);

}  // namespace password
