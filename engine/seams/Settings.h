#pragma once
// The per-user settings store: QSettings("Paydove", "Paydove"), group
// "Settings". On Linux it is a file under $XDG_CONFIG_HOME; tests point that
// at a temporary folder.

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace settings {

QVariant value(const QString& key, const QVariant& fallback);
void setValue(const QString& key, const QVariant& value);
void remove(const QString& key);

// The same in a group of its own: a feature that keeps many keys (the
// import's columns, remembered per heading layout) keeps them apart from the
// program's settings.
QVariant groupValue(const QString& group, const QString& key, const QVariant& fallback);
void setGroupValue(const QString& group, const QString& key, const QVariant& value);

// The key of mivra.dat. A setting, so that a user can move to a key of their
// own; its default is the key the file format has always used.
QByteArray databaseKey();
// Keeps `key` as the key of mivra.dat, or, given nothing, goes back to the
// default.
void setDatabaseKey(const QByteArray& key);

}  // namespace settings
