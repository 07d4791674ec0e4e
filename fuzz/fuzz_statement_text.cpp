// The text statement reader, on any bytes: it reads them or refuses them with
// a sentence naming the file, and what it reads holds to the table's shape.

#include "FuzzInput.h"
#include "import/SourceTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const import::ReadResult result = import::readText(bytes, QStringLiteral("账单.csv"));
    if (const auto* error = std::get_if<import::ReadError>(&result)) {
        FUZZ_CHECK(error->message.startsWith(QStringLiteral("无法导入“账单.csv”：")));
        FUZZ_CHECK(error->message.endsWith(QStringLiteral("。")));
        return 0;
    }
    const auto& table = std::get<import::SourceTable>(result);
    FUZZ_CHECK(!table.rows.empty());
    FUZZ_CHECK(static_cast<qsizetype>(table.rows.size()) <= import::kMaxRows);
    FUZZ_CHECK(!table.encoding.isEmpty());
    int previous = 0;
    for (const import::SourceRow& row : table.rows) {
        // Rows in the file's order, each on a later line than the one before.
        FUZZ_CHECK(row.line > previous);
        previous = row.line;
        FUZZ_CHECK(!row.cells.isEmpty() && row.cells.size() <= import::kMaxColumns);
        bool blank = true;
        for (const QString& cell : row.cells) {
            FUZZ_CHECK(cell == cell.trimmed());
            blank = blank && cell.isEmpty();
        }
        FUZZ_CHECK(!blank);
    }
    return 0;
}
