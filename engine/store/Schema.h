#pragma once
// The seven tables of mivra.dat, with their exact (Chinese) names, and the
// journal of undo and redo beside them.

#include <QString>
#include <QStringList>
#include <vector>

class Db;

namespace schema {

// Kept in PRAGMA user_version, so that a later build can upgrade a user's file.
constexpr int kVersion = 2;

struct Table {
    const char* name;
    std::vector<const char*> columns;  // in stored order
};

// Every table with its columns in order.
const std::vector<Table>& tables();
bool hasColumn(const QString& table, const QString& column);

// Creates the tables, the indexes, the one pwd row and the version, inside the
// caller's transaction.
void create(Db& db);

// Brings a file of an older version to this one (adds the journal), inside
// the caller's transaction.
void upgrade(Db& db);

// The file's PRAGMA user_version.
int version(Db& db);

// Empty when the file has every table and column this build needs; otherwise
// a description of what is missing, for the user.
QString problems(Db& db);

}  // namespace schema
