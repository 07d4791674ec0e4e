#include "protection/Password.h"

#include "protection/Sodium.h"
#include "store/Database.h"
#include "store/Db.h"

#include <QByteArray>
#include <algorithm>
#include <sodium.h>
#include <stdexcept>

namespace password {

namespace {

bool isHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

// The typed text's UTF-8 bytes, wiped when they go out of scope so that the
// password does not linger in freed memory longer than needed.
class SecretBytes {
public:
    explicit SecretBytes(const QString& text) : m_bytes(text.toUtf8()) {}
    ~SecretBytes() { sodium_memzero(m_bytes.data(), static_cast<size_t>(m_bytes.size())); }
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    const char* data() const { return m_bytes.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

}  // namespace

QString hash(const QString& plain)
{
    if (plain.isEmpty())
        return {};
    sodium::ensureReady();
    const SecretBytes bytes(plain);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.data(), bytes.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("password hashing failed (out of memory)");
    return QString::fromLatin1(out);
}

bool matches(const QString& typed, const QString& stored)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    if (!isHash(stored))
        return typed == stored;  // kept in the clear by an older file

    sodium::ensureReady();
    const QByteArray hashed = stored.toLatin1();
    // libsodium reads the hash as a C string inside a buffer of STRBYTES; a
    // longer value cannot be one of ours.
    if (hashed.size() >= static_cast<qsizetype>(crypto_pwhash_STRBYTES))
        return false;
    char buffer[crypto_pwhash_STRBYTES] = {};
    std::copy(hashed.cbegin(), hashed.cend(), buffer);
    const SecretBytes bytes(typed);
    return crypto_pwhash_str_verify(buffer, bytes.data(), bytes.size()) == 0;
}

QString stored(Db& db)
{
    return readPwdRow(db).password;
}

bool loginNeeded(Db& db)
{
    return !stored(db).isEmpty();
}

bool checkLogin(Db& db, const QString& typed)
{
    const QString current = stored(db);
    if (!matches(typed, current))
        return false;
    if (!current.isEmpty() && !isHash(current))
        store(db, typed);
    return true;
}

void store(Db& db, const QString& plain)
{
    const QString value = hash(plain);  // hashed before the write lock is taken
    Transaction tx(db);
    const int changed = db.execute(R"(UPDATE pwd SET "pwd" = ?1 WHERE rowid = )"
                                   R"((SELECT rowid FROM pwd ORDER BY rowid LIMIT 1))",
                                   value);
    // A file that lost its one row gets it back rather than silently keeping no password.
    if (changed == 0)
        db.execute(R"(INSERT INTO pwd ("pwd", "check1") VALUES (?1, ?2))", value, false);
    tx.commit();
}

}  // namespace password
