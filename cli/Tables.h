#pragma once
// The rows paydove prints, and the three ways it prints them.

#include "lists/ListColumn.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Db;
struct Context;

namespace import {
struct Plan;
}

namespace cli {

// Headings over rows of texts, each row as long as the headings.
struct Table {
    QStringList headings;
    std::vector<QStringList> rows;
    std::vector<ColumnKind> kinds;  // each heading's column; none: every column is text
};

enum class Format {
    Text,  // columns aligned for a terminal
    Csv,   // what the list export writes (csvText): UTF-8 with a byte order mark, CR LF
    Json,  // {"columns": [...], "rows": [[...], ...]}, one row a line, every cell the text the window shows
};

// A list as its window shows it: `what` is cards, banks, spending,
// repayments, plans or statements. The statement overview brings the
// statements up to date first when its auto-update option is on, as it does
// when it opens.
Table readList(Context& ctx, const QString& what);

// The reminder's rows, after the recomputation start runs at logon. Empty
// when start would end without its window.
Table readDue(Context& ctx);

// The operations the journal keeps, newest first: when, what, and whether
// it is undone (是/否, as the lists show a yes/no column).
Table readHistory(Db& db);

// The rows an import plans, as its preview lists them: line, date, amount,
// kind, card, text and what becomes of the row.
Table planTable(const import::Plan& plan);

QByteArray render(const Table& table, Format format);

// The table as the list export writes a workbook (one sheet named `sheetName`),
// to `path`, readable by its owner only; what went wrong, if anything.
std::optional<QString> writeWorkbook(const Table& table, const QString& sheetName, const QString& path);

}  // namespace cli
