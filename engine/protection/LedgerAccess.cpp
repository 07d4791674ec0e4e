#include "protection/LedgerAccess.h"

#include "protection/Keyring.h"
#include "protection/LedgerKey.h"
#include "protection/Password.h"
#include "seams/Clock.h"
#include "seams/Settings.h"
#include "store/Database.h"
#include "store/Db.h"

#include <QFile>
#include <QFileInfo>

namespace protection {

namespace {

QDateTime now(const Clock* clock)
{
    return clock ? clock->now() : SystemClock().now();
}

// The key the move gives the ledger: the one a move cut short already kept
// in the keyring, else a new one.
QByteArray keyToMoveTo(Keyring& keyring, const QString& path)
{
    const Keyring::Lookup kept = keyring.read(path);
    if (kept.status == Keyring::Status::Found && kept.key.size() == ledgerkey::kKeyBytes)
        return kept.key;
    return ledgerkey::generate();
}

// Rewrites the ledger and its copies under `own`, already kept somewhere
// safe, and opens it again. False when the move could not be made now (the
// other program has the file open): the ledger stays as it was, and the next
// start tries again.
bool move(const QString& path, std::unique_ptr<Db>& db, Key& key, const QByteArray& own, const Clock* clock)
{
    const QByteArray old = key.sqlcipher;
    db.reset();
    const QString problem = moveToOwnKey(path, old, own, now(clock));
    if (!problem.isEmpty() && keyFits(path, old)) {
        db = openDatabaseFile(path, old, clock);
        return false;
    }
    key.sqlcipher = ledgerkey::sqlcipherKey(own);
    key.ledgerKey = own;
    db = openDatabaseFile(path, key.sqlcipher, clock);
    // The settings' key opens nothing of this ledger any more.
    settings::setDatabaseKey({});
    return true;
}

}  // namespace

bool unprotected(const Key& key)
{
    return key.ledgerKey.isEmpty() || key.source == Source::Settings;
}

QString unprotectedNotice()
{
    return QStringLiteral("数据文件没有受到保护：这台电脑上没有可用的钥匙环，也没有设置登录密码，数据文件用的是"
                          "程序公开的默认钥匙，拿到文件的人都能读出您的卡片和消费记录。\n\n"
                          "在“选项”中设置登录密码，或者在带钥匙环的桌面（例如 GNOME、KDE）中使用本程序，"
                          "数据文件就会换用只属于您的钥匙加密。");
}

bool takeUnprotectedNotice(const Key& key)
{
    const QString told = QStringLiteral("UnprotectedNoticeShown");
    if (!unprotected(key) || settings::value(told, false).toBool())
        return false;
    settings::setValue(told, true);
    return true;
}

QString unprotectedLine()
{
    return QStringLiteral("注意：数据文件没有受到保护，用的是程序公开的默认钥匙。"
                          "在“选项”中设置登录密码即可保护它。");
}

Access open(const QString& path, const Opening& how)
{
    Access access;
    const QByteArray settingsKey = settings::databaseKey();
    if (!QFileInfo::exists(path)) {
        if (!how.create) {
            access.gaveUp = true;
            return access;
        }
        if (how.protect) {
            const QByteArray own = ledgerkey::generate();
            if (keepInKeyring(how.keyring, path, own).isEmpty()) {
                access.key = {ledgerkey::sqlcipherKey(own), Source::Keyring, own, std::nullopt};
                access.db = openDatabaseFile(path, access.key.sqlcipher, how.clock);
                access.newRecoveryCode = ledgerkey::recoveryCode(own);
                return access;
            }
        }
        access.key = {settingsKey, Source::Settings, {}, std::nullopt};
        access.db = openDatabaseFile(path, settingsKey, how.clock);
        return access;
    }

    const bool wrapped = QFile::exists(wrappedKeyPath(path));
    std::optional<Key> found = findKey(path, how.keyring, settingsKey, how.questions);
    if (!found) {
        // Asked for the password and not given it (or nobody to ask): the
        // program ends as a cancelled login does. So does the reminder at
        // logon, which cannot ask for a recovery code: the ledger will.
        if (wrapped || !how.create) {
            access.gaveUp = true;
            return access;
        }
        // No key of this computer opens it, and no code was given: the
        // settings' key, to say why the file cannot be used.
        found = Key{settingsKey, Source::Settings, {}, std::nullopt};
    }
    access.key = *found;
    access.db = openDatabaseFile(path, access.key.sqlcipher, how.clock);

    switch (access.key.source) {
    case Source::RecoveryCode:
        // Kept where this computer finds it next time. With no keyring the
        // login (when there is a password) wraps it; without either it can
        // only stay in the settings, in the clear, as an unprotected key does.
        if (!keepInKeyring(how.keyring, path, access.key.ledgerKey).isEmpty() && !password::loginNeeded(*access.db)) {
            settings::setDatabaseKey(access.key.sqlcipher);
            access.key.source = Source::Settings;
        }
        break;
    case Source::Settings:
        if (how.protect && access.key.ledgerKey.isEmpty()) {
            const QByteArray own = keyToMoveTo(how.keyring, path);
            if (keepInKeyring(how.keyring, path, own).isEmpty() && move(path, access.db, access.key, own, how.clock)) {
                access.key.source = Source::Keyring;
                access.newRecoveryCode = ledgerkey::recoveryCode(own);
            }
        }
        break;
    case Source::Keyring:
    case Source::Password:
        // A move cut short after the ledger itself: its copies follow now.
        if (how.protect)
            moveToOwnKey(path, settingsKey, access.key.ledgerKey, now(how.clock));
        break;
    }
    return access;
}

QString afterLogin(const QString& path, std::unique_ptr<Db>& db, Key& key, const QString& password, Keyring& keyring,
                   const Clock* clock)
{
    if (password.isEmpty())
        return {};
    if (!key.ledgerKey.isEmpty() && key.source != Source::Settings) {
        QFile file(wrappedKeyPath(path));
        const bool current = file.open(QIODevice::ReadOnly) && ledgerkey::unwrap(file.readAll(), password);
        if (!current)
            keepWrapped(path, key.ledgerKey, password);
        return {};
    }
    // Under a key kept in the clear: the password protects it from now on.
    const QByteArray own = keyToMoveTo(keyring, path);
    if (!keepWrapped(path, own, password).isEmpty())
        return {};
    keepInKeyring(keyring, path, own);
    if (!move(path, db, key, own, clock)) {
        QFile::remove(wrappedKeyPath(path));
        return {};
    }
    key.source = Source::Password;
    key.password = password;
    return ledgerkey::recoveryCode(own);
}

QString passwordChanged(const QString& path, const Key& key, const QString& password)
{
    if (key.ledgerKey.isEmpty() || key.source == Source::Settings)
        return {};
    return keepWrapped(path, key.ledgerKey, password);
}

}  // namespace protection
