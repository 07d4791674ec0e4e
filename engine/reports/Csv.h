#pragma once
// Lists written as CSV files that spreadsheet programs open: the list export
// of the ledger's windows and `paydove list --csv` write the same bytes.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace reports {

// One field of a CSV line. Quoted (RFC 4180: inner quotes doubled) when it
// holds a comma, a quote or a line break. Amounts become plain decimals
// ("1,234.5" is written 1234.5). A text that a spreadsheet would run as a
// formula (it begins with = + - @, a tab or a carriage return and is not a
// number) gets a leading apostrophe, so that opening the file runs nothing.
QString csvField(const QString& cell);

// `rows` lines of `cols` cells each, `cell(row, col)` giving a cell's text:
// UTF-8 with a byte order mark, lines ending in CR LF.
QByteArray csvText(int rows, int cols, const std::function<QString(int row, int col)>& cell);

}  // namespace reports
