#pragma once
// The seven tables of mivra.dat, with their exact (Chinese) names.

#include <QString>
#include <QStringList>
#include <vector>

class Db;

namespace schema {

// Kept in PRAGMA user_version, so that a later build can upgrade a user's file.
constexpr int kVersion = 1;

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

// Empty when the file has every table and column this build needs; otherwise
// a description of what is missing, for the user.
QString problems(Db& db);

}  // namespace schema
