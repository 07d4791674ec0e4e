/*
 * Turns a 32-byte ledger key into and out of its two portable forms. recoveryCode runs the key
 * through toBase32 and appends checkGroup's four characters. readRecoveryCode normalises typed
 * text back to alphabet characters, unpacks the 52 data characters five bits at a time, and
 * recomputes the check group to compare. wrap derives a key from the password with derive, builds
 * a header, and seals the ledger key with that header as associated data. unwrap bounds the
 * header's limits, derives again from the stored salt, and opens the seal. Each public function
 * except sqlcipherKey calls sodium::ensureReady before any libsodium call.
 */
#include "protection/LedgerKey.h"

#include "protection/Sodium.h"

#include <QtEndian>
#include <array>
#include <cstring>
#include <sodium.h>
#include <stdexcept>

namespace ledgerkey {

namespace {

// Thirty-two symbols, so a symbol's index in this string is its five-bit value, which valueOf and
// readRecoveryCode both rely on.
constexpr char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kDataChars = 52;  // 256 bits in fives, the last four bits zero
// Four characters hold 20 bits, so checkGroup reads three hash bytes and the last four bits of the
// third are dropped.
constexpr int kCheckChars = 4;
constexpr int kGroup = 4;

// Five bits per character, most significant first.
QByteArray toBase32(const QByteArray& bytes, int chars)
{
    QByteArray out;
    quint32 buffer = 0;
    int bits = 0;
    int index = 0;
    while (out.size() < chars) {
        // Loads one more byte whenever fewer than five bits wait. bits stays below 13, and bits
        // shifted out of the top of the 32-bit buffer are never read again, so its unsigned
        // wraparound is harmless.
        if (bits < 5) {
            // Past the end of the input the buffer is fed zeros, which is how a 256-bit key gets
            // four zero padding bits in its 52nd character.
            const quint8 next = index < bytes.size() ? static_cast<quint8>(bytes[index]) : 0;
            ++index;
            buffer = (buffer << 8) | next;
            bits += 8;
        }
        // Worked: with bits 0 a byte is loaded (bits 8) and its top five bits are emitted by
        // shifting 3, leaving 3. The next call loads another byte (bits 11) and shifts 6, leaving
        // 6. The call after that emits without loading.
        out.append(kAlphabet[(buffer >> (bits - 5)) & 31]);
        bits -= 5;
    }
    return out;
}

// Maps an upper-case character to its five-bit value, or -1 when it is not a code character; lower
// case is not handled here, so the caller upper-cases first.
int valueOf(char c)
{
    switch (c) {
    case 'O':
        return 0;
    case 'I':
    case 'L':
        return 1;
    default:
        break;
    }
    const char* at = std::strchr(kAlphabet, c);
    // The c test matters: strchr finds the string's terminator when asked for '\0', which would
    // otherwise read as value 32. readRecoveryCode passes '\0' for any character outside Latin-1.
    return at && c ? static_cast<int>(at - kAlphabet) : -1;
}

// The check group: the first twenty bits of a hash of the key, so that a
// mistyped character is caught before anything is tried on the file.
QByteArray checkGroup(const QByteArray& key)
{
    std::array<unsigned char, 16> digest{};
    // An unkeyed BLAKE2b hash of the raw key bytes, 16 bytes long.
    crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(key.constData()),
                       static_cast<unsigned long long>(key.size()), nullptr, 0);
    return toBase32(QByteArray(reinterpret_cast<const char*>(digest.data()), 3), kCheckChars);
}

// The wrapped form: a magic, Argon2id's limits, its salt, the nonce, then the
// sealed key. Everything before the sealed key is authenticated with it.
constexpr char kMagic[] = "PDKEY1\n";
// Seven bytes, without the C string's terminator.
constexpr qsizetype kMagicSize = sizeof(kMagic) - 1;
// With libsodium's 16-byte salt and 24-byte nonce the header is 7 + 8 + 8 + 16 + 24 = 63 bytes.
// With the 32-byte key and its 16-byte tag, a wrapped key is 111 bytes in all, a size unwrap
// requires exactly.
constexpr qsizetype kHeaderSize =
    kMagicSize + 8 + 8 + crypto_pwhash_SALTBYTES + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr qsizetype kSealedSize = kKeyBytes + crypto_aead_xchacha20poly1305_ietf_ABYTES;

// Time and memory for deriving the wrapping key: three passes over 128 MiB,
// twice the memory of the login hash, a fraction of a second paid once per
// run, and a far dearer guess for whoever copied the file and its key.
constexpr quint64 kOpsLimit = 3;
constexpr quint64 kMemLimit = quint64(128) << 20;

// The bounds a stored header may ask for: a changed file must not make the
// login allocate without limit or run for hours.
constexpr quint64 kMaxOpsLimit = crypto_pwhash_OPSLIMIT_SENSITIVE;
constexpr quint64 kMaxMemLimit = crypto_pwhash_MEMLIMIT_SENSITIVE;

// Owns a byte buffer that is zeroed when the object is destroyed; copying is deleted, so the bytes
// leave only through bytes().
class Secret {
public:
    explicit Secret(qsizetype size) : m_bytes(size, '\0') {}
    explicit Secret(const QString& text) : m_bytes(text.toUtf8()) {}
    ~Secret() { sodium_memzero(m_bytes.data(), static_cast<size_t>(m_bytes.size())); }
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    unsigned char* data() { return reinterpret_cast<unsigned char*>(m_bytes.data()); }
    const char* chars() const { return m_bytes.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(m_bytes.size()); }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Fills all of out with Argon2id output for the password and the stored salt. The password's UTF-8
// copy in typed is wiped on return. False when crypto_pwhash returns non-zero; wrap turns that
// into an exception and unwrap into nothing.
bool derive(Secret& out, const QString& password, const unsigned char* salt, quint64 ops, quint64 mem)
{
    const Secret typed(password);
    return crypto_pwhash(out.data(), out.size(), typed.chars(), typed.size(), salt, ops, static_cast<size_t>(mem),
                         crypto_pwhash_ALG_ARGON2ID13)
           == 0;
}

}  // namespace

QByteArray generate()
{
    sodium::ensureReady();
    QByteArray key(kKeyBytes, '\0');
    randombytes_buf(key.data(), static_cast<size_t>(key.size()));
    return key;
}

QByteArray sqlcipherKey(const QByteArray& key)
{
    // 32 bytes give 64 hex digits, so the result is 67 characters.
    return "x'" + key.toHex() + "'";
}

QString recoveryCode(const QByteArray& key)
{
    sodium::ensureReady();
    // 52 data characters followed by the 4 check characters, 56 in all.
    const QByteArray chars = toBase32(key, kDataChars) + checkGroup(key);
    QString code;
    // Fourteen groups of four with thirteen hyphens between them: 69 characters.
    for (qsizetype i = 0; i < chars.size(); i += kGroup) {
        if (i > 0)
            code += QLatin1Char('-');
        code += QString::fromLatin1(chars.mid(i, kGroup));
    }
    return code;
}

Recovered readRecoveryCode(const QString& typed)
{
    sodium::ensureReady();
    QByteArray chars;
    for (const QChar c : typed) {
        if (c.isSpace() || c == QLatin1Char('-'))
            continue;
        // QChar::toLatin1 gives 0 for a character outside Latin-1, which valueOf then refuses.
        const char upper = c.toUpper().toLatin1();
        const int value = valueOf(upper);
        if (value < 0)
            return {std::nullopt, QStringLiteral("恢复码中有不该有的字符“%1”。").arg(c)};
        // Stored in canonical form, so O and 0, or I, L and 1, decode alike, and the last four
        // characters compare with checkGroup's output character for character.
        chars.append(kAlphabet[value]);
    }
    // The length is counted after filtering, so hyphens and blanks anywhere in the text are
    // tolerated.
    if (chars.size() != kDataChars + kCheckChars)
        return {std::nullopt, QStringLiteral("恢复码应有%1个字符（不计连字符），输入的是%2个。")
                                  .arg(kDataChars + kCheckChars)
                                  .arg(chars.size())};
    QByteArray key;
    quint32 buffer = 0;
    int bits = 0;
    // Worked: the first two characters give 10 bits, emitting one byte and keeping 2. All 52
    // characters give 260 bits, which yield 32 bytes with 4 bits left over.
    for (int i = 0; i < kDataChars; ++i) {
        buffer = (buffer << 5) | static_cast<quint32>(valueOf(chars[i]));
        bits += 5;
        if (bits >= 8) {
            key.append(static_cast<char>((buffer >> (bits - 8)) & 0xff));
            bits -= 8;
        }
    }
    // The last character carries one bit of the key and four of padding.
    if ((buffer & ((1u << bits) - 1)) != 0 || key.size() != kKeyBytes || checkGroup(key) != chars.right(kCheckChars))
        return {std::nullopt, QStringLiteral("恢复码不对：校验不符，请逐组核对后重新输入。")};
    // Reached only with 32 bytes whose four padding bits are zero and whose check group matches;
    // problem stays empty.
    return {key, {}};
}

QByteArray wrap(const QByteArray& key, const QString& password)
{
    sodium::ensureReady();
    // Checked before any work, so the sealed part always has kSealedSize bytes.
    if (key.size() != kKeyBytes)
        throw std::invalid_argument("a ledger key is 32 bytes");
    QByteArray header(kMagic, kMagicSize);
    // Both limits are written as 8-byte little-endian integers, which unwrap reads back the same
    // way on any platform.
    QByteArray number(8, '\0');
    qToLittleEndian<quint64>(kOpsLimit, number.data());
    header += number;
    qToLittleEndian<quint64>(kMemLimit, number.data());
    header += number;
    QByteArray salt(crypto_pwhash_SALTBYTES, '\0');
    // A fresh random salt and nonce on every call, so wrapping the same key twice gives different
    // bytes.
    randombytes_buf(salt.data(), static_cast<size_t>(salt.size()));
    QByteArray nonce(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, '\0');
    randombytes_buf(nonce.data(), static_cast<size_t>(nonce.size()));
    header += salt + nonce;

    Secret wrapping(crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
    if (!derive(wrapping, password, reinterpret_cast<const unsigned char*>(salt.constData()), kOpsLimit, kMemLimit))
        throw std::runtime_error("key derivation failed (out of memory)");
    QByteArray sealed(kSealedSize, '\0');
    unsigned long long sealedSize = 0;
    // The whole header goes in as associated data: it is not encrypted, but the tag covers it, so
    // altering the limits, salt or nonce makes decryption fail.
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        reinterpret_cast<unsigned char*>(sealed.data()), &sealedSize,
        reinterpret_cast<const unsigned char*>(key.constData()), static_cast<unsigned long long>(key.size()),
        reinterpret_cast<const unsigned char*>(header.constData()), static_cast<unsigned long long>(header.size()),
        nullptr, reinterpret_cast<const unsigned char*>(nonce.constData()), wrapping.data());
    // Header first, then the 48 sealed bytes, in the layout unwrap slices by offset.
    return header + sealed;
}

std::optional<QByteArray> unwrap(const QByteArray& wrapped, const QString& password)
{
    sodium::ensureReady();
    // Anything other than exactly 111 bytes starting with the magic is refused before any
    // derivation runs.
    if (wrapped.size() != kHeaderSize + kSealedSize || !wrapped.startsWith(QByteArray(kMagic, kMagicSize)))
        return std::nullopt;
    const char* at = wrapped.constData() + kMagicSize;
    const quint64 ops = qFromLittleEndian<quint64>(at);
    const quint64 mem = qFromLittleEndian<quint64>(at + 8);
    // Checked before derive, because the tag that covers these numbers can only be verified after
    // the costly derivation.
    if (ops < crypto_pwhash_OPSLIMIT_MIN || ops > kMaxOpsLimit || mem < crypto_pwhash_MEMLIMIT_MIN
        || mem > kMaxMemLimit)
        return std::nullopt;
    const auto* salt = reinterpret_cast<const unsigned char*>(at + 16);
    const auto* nonce = salt + crypto_pwhash_SALTBYTES;
    Secret wrapping(crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
    if (!derive(wrapping, password, salt, ops, mem))
        return std::nullopt;
    Secret key(kKeyBytes);
    unsigned long long keySize = 0;
    const auto* sealed = reinterpret_cast<const unsigned char*>(wrapped.constData() + kHeaderSize);
    // The first kHeaderSize bytes are the associated data, the same bytes wrap authenticated. A
    // wrong password and an altered file both fail here and are not told apart.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(key.data(), &keySize, nullptr, sealed, kSealedSize,
                                                   reinterpret_cast<const unsigned char*>(wrapped.constData()),
                                                   kHeaderSize, nonce, wrapping.data())
            != 0
        || keySize != kKeyBytes)
        return std::nullopt;
    // The key's buffer is wiped when key goes out of scope after its contents are returned.
    return key.bytes();
}

}  // namespace ledgerkey
