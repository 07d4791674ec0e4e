/*
 * Each call opens its own QSettings for organization and application "Paydove". value, setValue
 * and remove use the "Settings" group, while groupValue and setGroupValue take any group.
 * databaseKey reads "DatabaseKey" from "Settings" and returns it as UTF-8 bytes, falling back to
 * the built-in default when no key is stored.
 */
#include "seams/Settings.h"

#include <QSettings>

namespace settings {

namespace {
constexpr auto kDefaultDatabaseKey = "tevtevtevtevtevtev";
const QString kGroup = QStringLiteral("Settings");
}  // namespace

QVariant groupValue(const QString& group, const QString& key, const QVariant& fallback)
{
    QSettings store(QStringLiteral("Paydove"), QStringLiteral("Paydove"));
    store.beginGroup(group);
    return store.value(key, fallback);
}

void setGroupValue(const QString& group, const QString& key, const QVariant& v)
{
    QSettings store(QStringLiteral("Paydove"), QStringLiteral("Paydove"));
    store.beginGroup(group);
    store.setValue(key, v);
}

QVariant value(const QString& key, const QVariant& fallback)
{
    return groupValue(kGroup, key, fallback);
}

void setValue(const QString& key, const QVariant& v)
{
    setGroupValue(kGroup, key, v);
}

void remove(const QString& key)
{
    QSettings store(QStringLiteral("Paydove"), QStringLiteral("Paydove"));
    store.beginGroup(kGroup);
    store.remove(key);
}

QByteArray databaseKey()
{
    return value(QStringLiteral("DatabaseKey"), QString::fromLatin1(kDefaultDatabaseKey)).toString().toUtf8();
}

void setDatabaseKey(const QByteArray& key)
{
    // The key is removed rather than stored empty, so the next databaseKey call returns the
    // default again.
    if (key.isEmpty())
        remove(QStringLiteral("DatabaseKey"));
    else
        setValue(QStringLiteral("DatabaseKey"), QString::fromUtf8(key));
}

}  // namespace settings
