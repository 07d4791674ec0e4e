// The statement import's reading of a table: the heading row and its columns
// found among any lines, and every cell read as an amount and as a date.
// Lines are split at line feeds, cells at "|" and tabs. A column found lies
// within its heading row; an amount read is written in its shortest form and
// reads back the same; a date read is a valid day.

#include "FuzzInput.h"
#include "import/StatementImport.h"

#include <QRegularExpression>

namespace {

bool within(int column, qsizetype cells)
{
    return column >= -1 && column < cells;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    import::SourceTable table;
    int line = 0;
    static const QRegularExpression separators(QStringLiteral("[|\t]"));
    for (const QString& text : fuzzText(data, size).split(u'\n'))
        table.rows.push_back({++line, text.split(separators)});

    const import::ColumnMap columns = import::findColumns(table);
    if (columns.headingRow >= 0) {
        FUZZ_CHECK(columns.usable());
        const qsizetype cells = table.rows[static_cast<std::size_t>(columns.headingRow)].cells.size();
        for (const int c : {columns.date, columns.postingDate, columns.amount, columns.income, columns.expense,
                            columns.direction, columns.type, columns.card, columns.status})
            FUZZ_CHECK(within(c, cells));
        for (const int c : columns.text)
            FUZZ_CHECK(c >= 0 && c < cells);
        (void)import::layoutKey(table.rows[static_cast<std::size_t>(columns.headingRow)].cells);
    } else {
        FUZZ_CHECK(columns == import::ColumnMap());
    }
    for (const import::SourceRow& row : table.rows) {
        for (const QString& cell : row.cells) {
            if (const auto amount = import::readAmount(cell)) {
                const auto again = import::readAmount(amount->toString());
                FUZZ_CHECK(again && *again == *amount);
            }
            if (const auto day = import::readDate(cell))
                FUZZ_CHECK(day->isValid());
        }
    }
    return 0;
}
