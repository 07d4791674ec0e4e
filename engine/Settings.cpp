/*
 * Reads and writes settings in the Settings group of the Paydove store, opening a new QSettings on
 * each call.
 */
#include "Settings.h"

#include <QSettings>

namespace settings {

namespace {
constexpr auto kDefaultDatabaseKey = "tevtevtevtevtevtev";
}

QVariant value(const QString& key, const QVariant& fallback)
{
    QSettings store(QStringLiteral("Paydove"), QStringLiteral("Paydove"));
    store.beginGroup(QStringLiteral("Settings"));
    return store.value(key, fallback);
}

void setValue(const QString& key, const QVariant& v)
{
    QSettings store(QStringLiteral("Paydove"), QStringLiteral("Paydove"));
    store.beginGroup(QStringLiteral("Settings"));
    store.setValue(key, v);
}

QByteArray databaseKey()
{
    // With no stored DatabaseKey the built-in default is used; the key is returned as UTF-8 bytes.
    return value(QStringLiteral("DatabaseKey"), QString::fromLatin1(kDefaultDatabaseKey)).toString().toUtf8();
}

}  // namespace settings
