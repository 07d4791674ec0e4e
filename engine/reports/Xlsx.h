#pragma once
// Lists written as Excel workbooks: what a spreadsheet needs to treat each
// column as what it is. A card number stays text (a 16-digit number would
// lose its last digits and show as 6.22588E+15), an amount is a number shown
// with two decimals, a day is a date, the headings are bold and each column
// is as wide as its texts.

#include "lists/ListColumn.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <variant>
#include <vector>

namespace reports {

// The file's bytes, or why none could be made.
using XlsxResult = std::variant<QByteArray, QString>;

// One sheet named `sheetName` (cut to what Excel allows) of `rows` rows of
// `cols` cells, row 0 the headings. `kinds[c]` is column c's kind (Text where
// none is given). A cell that does not read as its column's kind (a remark in
// a date column, a number too long for a spreadsheet to keep exactly) is
// written as the text it is. Texts are never formulas, whatever they begin with.
XlsxResult xlsxWorkbook(const QString& sheetName, int rows, int cols,
                        const std::function<QString(int row, int col)>& cell, const std::vector<ColumnKind>& kinds);

}  // namespace reports
