// Reading statement files into tables of texts: text in each encoding and
// separator, workbooks written by libxlsxwriter, OFX files, and every kind of
// bad input refused with its reason. Every file is made here.

#include "TestSupport.h"
#include "import/SourceTable.h"
#include "import/StatementImport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <optional>
#include <xlsxwriter.h>

using namespace import;

namespace {

// One expected row of a read table: the line it is reported at and its cells, compared as a whole
// by the defaulted equality so that a wrong line number fails just as a wrong cell does.
struct Row {
    int line;
    QStringList cells;
    bool operator==(const Row&) const = default;
};

// Found by GoogleTest through argument-dependent lookup, so a failed comparison prints each row as
// "line: [a|b|c]" instead of raw bytes.
void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.line << ": [" << row.cells.join(QStringLiteral("|")).toStdString() << "]";
}

// Keeps only the line and cells of each SourceRow, in the table's order, so expectations can be
// written as plain Row lists.
std::vector<Row> rowsOf(const SourceTable& table)
{
    std::vector<Row> rows;
    for (const SourceRow& r : table.rows)
        rows.push_back(Row{r.line, r.cells});
    return rows;
}

// On a refusal this records a non-fatal failure carrying the reader's message and returns an empty
// table, so the test goes on and its later row checks fail too.
SourceTable tableOf(const ReadResult& result)
{
    if (const auto* error = std::get_if<ReadError>(&result)) {
        ADD_FAILURE() << "refused: " << error->message.toStdString();
        return {};
    }
    return std::get<SourceTable>(result);
}

// The mirror of tableOf: a table that was read when a refusal was expected fails with its row
// count, and the empty string returned can never equal an expected message.
QString refusalOf(const ReadResult& result)
{
    if (const auto* error = std::get_if<ReadError>(&result))
        return error->message;
    ADD_FAILURE() << "read, with " << std::get<SourceTable>(result).rows.size() << " rows";
    return {};
}

// Encodes through Qt by encoding name; an unknown name is flagged with that name so a case that
// quietly produced wrong bytes is not mistaken for a reader fault.
QByteArray encoded(const QString& text, const char* encoding)
{
    QStringEncoder encoder(encoding);
    EXPECT_TRUE(encoder.isValid()) << encoding;
    return encoder.encode(text);
}

// Returns the path even when opening failed (after flagging it), so the caller's check of the
// reader still runs; the QFile destructor flushes and closes before the reader opens the file.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Writes a zip with minizip into `path`: each part's content, then, when
// `filler` is given, one more part of that many blanks between two texts.
struct Filler {
    QString name;
    QByteArray before;
    // Counted in bytes but written in whole 1 MiB chunks, so the part holds at least this many
    // blanks: asking for 3 still writes 1048576.
    std::int64_t blanks = 0;
    QByteArray after;
};

// Builds the archive on disk in a temporary directory, because minizip writes to a path, then
// returns its bytes; the directory is removed when the function returns, after readAll.
QByteArray zipOf(const QList<QPair<QString, QByteArray>>& parts, const std::optional<Filler>& filler = std::nullopt)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("z.zip")));
    zipFile zip = zipOpen64(path.constData(), APPEND_STATUS_CREATE);
    EXPECT_NE(zip, nullptr);
    auto add = [&](const QString& name) {
        zip_fileinfo info{};
        // Each entry gets a zeroed zip_fileinfo and default deflate; the last 0 asks for no zip64
        // extras, so the entry's sizes stay in the 32-bit header fields that withDeclaredSizes
        // rewrites.
        EXPECT_EQ(zipOpenNewFileInZip64(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
    };
    auto write = [&](const QByteArray& bytes) {
        EXPECT_EQ(zipWriteInFileInZip(zip, bytes.constData(), static_cast<unsigned>(bytes.size())), ZIP_OK);
    };
    for (const auto& [name, content] : parts) {
        add(name);
        write(content);
        // Each entry is closed before the next is opened, which is when minizip settles its CRC
        // and sizes.
        zipCloseFileInZip(zip);
    }
    if (filler) {
        add(filler->name);
        write(filler->before);
        const QByteArray blanks(1024 * 1024, ' ');
        // Stops once `written` reaches `blanks`; for kMaxUnpackedBytes + 1 this writes one chunk
        // more than the limit's whole MiBs, so the part is always past the limit.
        for (std::int64_t written = 0; written < filler->blanks; written += blanks.size())
            write(blanks);
        write(filler->after);
        zipCloseFileInZip(zip);
    }
    // Closing writes the central directory; without it the returned bytes would not open as an
    // archive.
    EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
    QFile file(QFile::decodeName(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The parts of a workbook around a sheet: the package's and the workbook's
// relationships and the workbook naming `sheets`.
QList<QPair<QString, QByteArray>> workbookParts(const QByteArray& sheets)
{
    // The `sheets` text goes straight inside <sheets>, so an empty argument gives a workbook that
    // names no sheet, and a caller that names one must add xl/worksheets/sheet1.xml itself.
    const QByteArray workbook =
        "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
        + sheets + "</sheets></workbook>";
    return {
        {QStringLiteral("_rels/.rels"),
         "<?xml version=\"1.0\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"xl/workbook.xml\"/></Relationships>"},
        {QStringLiteral("xl/workbook.xml"), workbook},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<?xml version=\"1.0\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
    };
}

// A statement as a wallet gives it: lines before the headings, a field with
// the separator, a doubled quote and a line break inside, a blank line, and
// the summary after the rows.
QString walletBill(QChar sep)
{
    // QString::arg replaces every %1, so the separator lands between all fields and also inside
    // the quoted "午餐%1两份", which must stay one cell.
    const QString s(sep);
    return QStringLiteral("支付宝交易记录明细查询\r\n"
                          "账号:[example@example.com]\r\n"
                          "\r\n"
                          "交易时间%1金额（元）%1商品名称%1支付方式\r\n"
                          "2026-12-03 12:30:01%1-88.50%1\"午餐%1两份\"%1招商银行信用卡(1234)\r\n"
                          "  2026-12-04 09:00:00 %1 \"1,200.00\" %1\"说\"\"明\"\"\r\n第二行\"%1余额宝\r\n"
                          "%1%1%1\r\n"
                          "共2笔记录\r\n")
        .arg(s);
}

std::vector<Row> walletRows(QChar sep)
{
    return {
        {1, {QStringLiteral("支付宝交易记录明细查询")}},
        {2, {QStringLiteral("账号:[example@example.com]")}},
        {4,
         {QStringLiteral("交易时间"), QStringLiteral("金额（元）"), QStringLiteral("商品名称"),
          QStringLiteral("支付方式")}},
        {5,
         {QStringLiteral("2026-12-03 12:30:01"), QStringLiteral("-88.50"),
          QStringLiteral("午餐") + sep + QStringLiteral("两份"), QStringLiteral("招商银行信用卡(1234)")}},
        {6,
         {QStringLiteral("2026-12-04 09:00:00"), QStringLiteral("1,200.00"), QStringLiteral("说\"明\"\n第二行"),
          QStringLiteral("余额宝")}},
        {9, {QStringLiteral("共2笔记录")}},
    };
}

// Five encodings times three separators gives fifteen reads of the same statement, each of which
// must report the encoding it detected as well as the same rows.
TEST(TextReader, ReadsEachEncodingAndSeparator)
{
    struct Case {
        const char* name;
        // Captureless lambdas convert to this plain function pointer, which lets the cases sit in
        // a const array.
        QByteArray (*bytes)(const QString&);
        const char* encoding;
    };
    // GBK bytes are expected to be reported as "GB18030"; UTF-16BE without a BOM must be
    // recognised from the bytes alone.
    const Case cases[] = {
        {"UTF-8", [](const QString& t) -> QByteArray { return t.toUtf8(); }, "UTF-8"},
        {"UTF-8 with BOM", [](const QString& t) -> QByteArray { return "\xEF\xBB\xBF" + t.toUtf8(); }, "UTF-8"},
        {"GBK", [](const QString& t) -> QByteArray { return encoded(t, "GBK"); }, "GB18030"},
        {"UTF-16LE with BOM", [](const QString& t) -> QByteArray { return "\xFF\xFE" + encoded(t, "UTF-16LE"); },
         "UTF-16LE"},
        {"UTF-16BE without BOM", [](const QString& t) -> QByteArray { return encoded(t, "UTF-16BE"); }, "UTF-16BE"},
    };
    for (const Case& c : cases) {
        for (const QChar sep : {QChar(u','), QChar(u'\t'), QChar(u';')}) {
            SCOPED_TRACE(std::string(c.name) + " separated by '" + QString(sep).toStdString() + "'");
            const SourceTable table = tableOf(readText(c.bytes(walletBill(sep)), QStringLiteral("账单.csv")));
            EXPECT_EQ(table.encoding, QString::fromLatin1(c.encoding));
            EXPECT_EQ(table.format, SourceFormat::Text);
            EXPECT_EQ(table.fileName, QStringLiteral("账单.csv"));
            EXPECT_EQ(rowsOf(table), walletRows(sep));
        }
    }
}

// Each case gives raw bytes and the rows they must split into under the name x.csv.
TEST(TextReader, SplitsFieldsAndLines)
{
    struct Case {
        const char* what;
        QByteArray text;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {"line ends of every kind",
         "a,b\nc,d\re,f\r\ng,h",
         {{1, {"a", "b"}}, {2, {"c", "d"}}, {3, {"e", "f"}}, {4, {"g", "h"}}}},
        {"a quote never closed is an ordinary character", "a,\"b\nc,d\n", {{1, {"a", "\"b"}}, {2, {"c", "d"}}}},
        {"a quote inside a field stays", "a,5\" long,c\nd,e,f", {{1, {"a", "5\" long", "c"}}, {2, {"d", "e", "f"}}}},
        {"text after the closing quote is kept", "\"a\" b,c\n1,2", {{1, {"a b", "c"}}, {2, {"1", "2"}}}},
        {"a spreadsheet's =\"…\" gives its text",
         "卡号,金额\n=\"6225880112345678\",\"=\"\"0012\"\"\"",
         {{1, {"卡号", "金额"}}, {2, {"6225880112345678", "0012"}}}},
        {"an empty cell keeps its place; a line of separators is blank",
         "a,,c\n,,\n\n  \nx,y,z",
         {{1, {"a", "", "c"}}, {5, {"x", "y", "z"}}}},
        {"the separator that splits lines alike wins over one in the text",
         "日期;金额;备注\n2026-12-01;10,50;a,b,c\n2026-12-02;3;d",
         {{1, {"日期", "金额", "备注"}}, {2, {"2026-12-01", "10,50", "a,b,c"}}, {3, {"2026-12-02", "3", "d"}}}},
        {"blanks, tabs and ideographic spaces trimmed", "\t a \u3000,\u00a0b\n", {{1, {"a", "b"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rowsOf(tableOf(readText(c.text, QStringLiteral("x.csv")))), c.rows);
    }
}

// Each input is built just past a limit: `wide` is "a" plus kMaxColumns more, so kMaxColumns + 1
// columns, and `tall` is kMaxRows + 1 lines.
TEST(TextReader, RefusesWhatIsNotAStatementText)
{
    QByteArray wide = "a";
    for (int i = 0; i < kMaxColumns; ++i)
        wide += ",a";
    QByteArray tall;
    for (int i = 0; i <= kMaxRows; ++i)
        tall += "1,2\n";
    QByteArray binary;
    // 4096 bytes spread over the whole byte range, so no text encoding can account for them.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919 + 13) % 256);
    QByteArray controls;
    // Eighty \x01 bytes among 320 "ab" pairs: 80 of 720 bytes, about one in nine, are control
    // characters.
    for (int i = 0; i < 400; ++i)
        controls += (i % 5 == 0) ? "\x01" : "ab";
    const struct {
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {QByteArray(), "文件是空的"},
        {"\r\n\n  \n,,\n", "文件是空的"},
        {QByteArray("日期,金额\0\0\0\0\n", 15), "文件内容不是文字，也不是 Excel 工作簿或 OFX 文件"},
        {binary, "文件内容不是文字，也不是 Excel 工作簿或 OFX 文件"},
        {controls, "文件内容不是文字，也不是 Excel 工作簿或 OFX 文件"},
        {QByteArray(kMaxFileBytes + 1, 'a'), "文件太大（超过 32 MB），不像是一份账单"},
        {wide, "列数太多（超过 256 列）"},
        {tall, "行数太多（超过 200000 行）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // Every refusal is wrapped the same way: the file name in quotes, a colon, the reason and
        // a closing full stop.
        EXPECT_EQ(refusalOf(readText(c.bytes, QStringLiteral("坏.csv"))),
                  QStringLiteral("无法导入“坏.csv”：%1。").arg(QString::fromUtf8(c.reason)));
    }
}

TEST(TextReader, TellsProgressAndStopsWhenCancelled)
{
    // 14 bytes of headings and 20000 lines of 17 bytes each make 340014 bytes, which every
    // progress call must report as the total.
    QByteArray text = "日期,金额\n";
    for (int i = 0; i < 20000; ++i)
        text += "2026-12-01,12.50\n";
    std::vector<std::pair<std::int64_t, std::int64_t>> told;
    const SourceTable table =
        tableOf(readText(text, QStringLiteral("长.csv"), [&](std::int64_t done, std::int64_t total) {
            told.emplace_back(done, total);
            return true;
        }));
    EXPECT_EQ(table.rows.size(), 20001u);
    // Progress must come several times, never go backwards, and end at the total, so a caller's
    // bar reaches its end.
    ASSERT_GE(told.size(), 4u);
    for (std::size_t i = 0; i < told.size(); ++i) {
        EXPECT_EQ(told[i].second, text.size());
        if (i > 0) {
            EXPECT_GE(told[i].first, told[i - 1].first);
        }
    }
    EXPECT_EQ(told.back().first, text.size());

    // Cancelled at once, or half way through.
    for (const int answerFalseAt : {0, 2}) {
        int asked = 0;
        EXPECT_EQ(refusalOf(readText(text, QStringLiteral("长.csv"),
                                     [&](std::int64_t, std::int64_t) { return asked++ < answerFalseAt; })),
                  QStringLiteral("已取消导入“长.csv”。"));
        // The reader asks exactly once more after the last true, so it stops at the first false
        // instead of reading on.
        EXPECT_EQ(asked, answerFalseAt + 1);
    }
}

// A bank's workbook: a title row, the headings, rows with dates, amounts,
// shared and rich strings, an empty cell in the middle, a total; and a second
// sheet, which is not read.
void writeWorkbook(const QString& path, bool constantMemory)
{
    // constant_memory makes libxlsxwriter stream each row as it is finished and store strings
    // inline instead of in a shared table; in that mode rows must be written in order, which the
    // code below keeps (0, 2, 3, 4, 6).
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    ASSERT_NE(workbook, nullptr);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "账单明细");
    lxw_format* day = workbook_add_format(workbook);
    // A custom date format with quoted characters; the reader must still give the plain date
    // 2026-12-03, not the displayed text.
    format_set_num_format(day, "yyyy\"年\"m\"月\"d\"日\"");
    lxw_format* builtInDay = workbook_add_format(workbook);
    // A built-in number format chosen by index rather than by format string; the expected cell is
    // 2024-02-29.
    format_set_num_format_index(builtInDay, 14);
    lxw_format* moment = workbook_add_format(workbook);
    format_set_num_format(moment, "yyyy-mm-dd hh:mm:ss");
    lxw_format* money = workbook_add_format(workbook);
    // A grouped money format with a red negative branch; the expected cell is the bare number
    // 1234.57, with no grouping.
    format_set_num_format(money, "#,##0.00_);[Red](#,##0.00)");
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);

    worksheet_write_string(sheet, 0, 0, "招商银行信用卡对账单", nullptr);
    const char* headings[] = {"交易日期", "记账时间", "交易摘要", "人民币金额", "卡号末四位"};
    for (lxw_col_t c = 0; c < 5; ++c)
        worksheet_write_string(sheet, 2, c, headings[c], bold);
    lxw_datetime first{2026, 12, 3, 0, 0, 0};
    lxw_datetime firstBooked{2026, 12, 4, 8, 15, 30};
    worksheet_write_datetime(sheet, 3, 0, &first, day);
    worksheet_write_datetime(sheet, 3, 1, &firstBooked, moment);
    worksheet_write_string(sheet, 3, 2, "  超市购物 ", nullptr);
    worksheet_write_number(sheet, 3, 3, 1234.57, money);
    worksheet_write_string(sheet, 3, 4, "1234", nullptr);
    lxw_datetime second{2024, 2, 29, 0, 0, 0};
    worksheet_write_datetime(sheet, 4, 0, &second, builtInDay);
    // Column B left empty: the cells after it keep their places.
    if (!constantMemory) {
        lxw_format* red = workbook_add_format(workbook);
        format_set_font_color(red, LXW_COLOR_RED);
        lxw_rich_string_tuple plain{nullptr, const_cast<char*>("退款：")};
        lxw_rich_string_tuple coloured{red, const_cast<char*>("咖啡")};
        lxw_rich_string_tuple* runs[] = {&plain, &coloured, nullptr};
        worksheet_write_rich_string(sheet, 4, 2, runs, nullptr);
    } else {
        worksheet_write_string(sheet, 4, 2, "退款：咖啡", nullptr);
    }
    // The stored double is 0.30000000000000004; the expected cell is "0.3".
    worksheet_write_number(sheet, 4, 3, 0.1 + 0.2, nullptr);
    // Below 2^53, so the card number is held exactly and must come out in full, not in exponent
    // form.
    worksheet_write_number(sheet, 4, 4, 6225880112345678.0, nullptr);
    // Row 5 is left empty and disappears from the table; the total row has cells only in A and D,
    // and its expected cells fill the gap with empty strings but stop at D.
    worksheet_write_string(sheet, 6, 0, "合计", nullptr);
    worksheet_write_number(sheet, 6, 3, -20.5, nullptr);

    lxw_worksheet* other = workbook_add_worksheet(workbook, "说明");
    worksheet_write_string(other, 0, 0, "不读这一页", nullptr);
    // ASSERT in a void function only returns from it; the calling test then fails on reading the
    // file.
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
}

// The whole way, as 导入账单… and paydove import take it: the workbook read,
// its columns found by their headings, its rows planned onto the cards they
// name and written.
TEST(ExcelReader, AWorkbooksRowsGoIntoTheLedgerOnTheCardsTheyName)
{
    Ledger ledger;
    const std::int64_t byLastFour = ledger.addCard(QStringLiteral("6225880100001234"), QStringLiteral("5"));
    const std::int64_t byNumber = ledger.addCard(QStringLiteral("6225880112345678"), QStringLiteral("5"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("对账单.xlsx"));
    writeWorkbook(path, false);
    const SourceTable table = tableOf(readStatementFile(path));
    const ColumnMap columns = findColumns(table);
    ASSERT_TRUE(columns.usable());

    const Plan plan = planImport(ledger.db(), table, columns);
    // Only the two dated rows are planned; the title, the headings and the total are not.
    ASSERT_EQ(plan.rows.size(), 2u);
    EXPECT_EQ(plan.rows[0].line, 4);
    EXPECT_EQ(plan.rows[0].date, QDate(2026, 12, 3));
    EXPECT_EQ(plan.rows[0].amount, yuan("1234.57"));
    EXPECT_EQ(plan.rows[0].kind, RowKind::Spending);
    EXPECT_EQ(plan.rows[0].cardId, byLastFour);
    EXPECT_EQ(plan.rows[1].date, QDate(2024, 2, 29));
    EXPECT_EQ(plan.rows[1].amount, yuan("0.3"));
    EXPECT_EQ(plan.rows[1].cardId, byNumber);

    const ImportOutcome done = importPlan(ledger.ctx(), plan);
    ASSERT_TRUE(done.written) << done.refusal.toStdString();
    // Ordered by date descending, so the first result is the 2026 row, which must carry its
    // description trimmed of blanks.
    Statement spent = ledger.db().prepare(
        R"(SELECT "卡号id", "消费日期", "消费金额", "备注" FROM cardliushui ORDER BY "消费日期" DESC)");
    ASSERT_TRUE(spent.next());
    EXPECT_EQ(spent.text(0), QString::number(byLastFour));
    EXPECT_EQ(spent.text(1), QStringLiteral("2026-12-03 00:00:00"));
    EXPECT_EQ(spent.money(2), yuan("1234.57"));
    EXPECT_EQ(spent.text(3), QStringLiteral("超市购物"));
}

TEST(ExcelReader, ReadsTheFirstSheetOfAWorkbook)
{
    // Line numbers are sheet rows counted from 1; empty rows 2 and 6 are absent, and the second
    // sheet adds nothing.
    const std::vector<Row> expected = {
        {1, {"招商银行信用卡对账单"}},
        {3, {"交易日期", "记账时间", "交易摘要", "人民币金额", "卡号末四位"}},
        {4, {"2026-12-03", "2026-12-04 08:15:30", "超市购物", "1234.57", "1234"}},
        {5, {"2024-02-29", "", "退款：咖啡", "0.3", "6225880112345678"}},
        {7, {"合计", "", "", "-20.5"}},
    };
    for (const bool constantMemory : {false, true}) {
        SCOPED_TRACE(constantMemory ? "inline strings" : "shared strings");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("账单.xlsx"));
        writeWorkbook(path, constantMemory);
        const SourceTable table = tableOf(readStatementFile(path));
        EXPECT_EQ(table.format, SourceFormat::Excel);
        EXPECT_EQ(table.fileName, QStringLiteral("账单.xlsx"));
        EXPECT_EQ(rowsOf(table), expected);
    }
}

TEST(ExcelReader, RefusesDamagedAndForeignWorkbooks)
{
    QTemporaryDir dir;
    writeWorkbook(dir.filePath(QStringLiteral("good.xlsx")), false);
    QFile good(dir.filePath(QStringLiteral("good.xlsx")));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray workbook = good.readAll();
    // XOR with 0x5A over 64 bytes starting a third of the way in changes every one of them,
    // whatever they held.
    QByteArray flipped = workbook;
    // A byte in the middle of the compressed parts: a checksum or the
    // inflation fails.
    for (qsizetype i = flipped.size() / 3; i < flipped.size() / 3 + 64; ++i)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);

    const struct {
        const char* what;
        QString name;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"cut short", QStringLiteral("半个.xlsx"), workbook.left(workbook.size() / 2),
         QStringLiteral("Excel 文件已损坏或不完整")},
        {"bytes changed", QStringLiteral("改过.xlsx"), flipped, QStringLiteral("Excel 文件已损坏或不完整")},
        {"named .xlsx, holding text", QStringLiteral("假的.xlsx"), "not a workbook at all",
         QStringLiteral("Excel 文件已损坏或不完整")},
        {"a zip of something else", QStringLiteral("别的.xlsx"), zipOf({{QStringLiteral("readme.txt"), "hello"}}),
         QStringLiteral("这个压缩文件不是 Excel 工作簿（.xlsx）")},
        {"a workbook without a worksheet", QStringLiteral("空的.xlsx"), zipOf(workbookParts("")),
         QStringLiteral("Excel 文件中没有工作表")},
        {"a sheet whose XML breaks off", QStringLiteral("断了.xlsx"),
         zipOf(workbookParts("<sheet name=\"a\" sheetId=\"1\" r:id=\"rId1\"/>")
               << qMakePair(QStringLiteral("xl/worksheets/sheet1.xml"),
                            QByteArray("<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x"))),
         QStringLiteral("Excel 文件已损坏或不完整")},
        {"an old .xls", QStringLiteral("旧账单.xls"),
         QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + QByteArray(4096, '\0'),
         QStringLiteral("这是旧版 Excel 文件（.xls），请在 Excel 中另存为 .xlsx 或 CSV 后再导入")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusalOf(readStatementFile(writeFile(dir, c.name, c.bytes))),
                  QStringLiteral("无法导入“%1”：%2。").arg(c.name, c.reason));
    }
}

// A sheet of valid XML that unpacks to more than the limit: blanks between
// two rows, which deflate squeezes to almost nothing.
QByteArray zipBomb()
{
    // The only row after the blanks is row 2, so the sheet is valid XML once fully unpacked, and
    // only its size gets it refused.
    return zipOf(workbookParts("<sheet name=\"a\" sheetId=\"1\" r:id=\"rId1\"/>"),
                 Filler{QStringLiteral("xl/worksheets/sheet1.xml"),
                        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>日期</t></is></c></row>",
                        kMaxUnpackedBytes + 1, "<row r=\"2\"><c r=\"A2\"><v>1</v></c></row></sheetData></worksheet>"});
}

// Sets the uncompressed size every header of the archive declares for its
// entries (local and central) to `size`, as a forged archive would.
QByteArray withDeclaredSizes(QByteArray zip, quint32 size)
{
    // Writes `size` as four little-endian bytes: 4096 becomes 00 10 00 00.
    auto put = [&](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            zip[at + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    };
    // Searching on from four bytes after each signature finds every local header in turn; 22 and
    // 24 are where the zip format keeps the uncompressed size in local and in central headers.
    for (qsizetype at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 4))
        put(at + 22);
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4))
        put(at + 24);
    return zip;
}

TEST(ExcelReader, RefusesAZipBombQuickly)
{
    QTemporaryDir dir;
    const QByteArray bomb = zipBomb();
    // Deflate squeezes the blanks so far that the whole archive stays under 2 MiB.
    ASSERT_LT(bomb.size(), 2 * 1024 * 1024);

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(refusalOf(readStatementFile(writeFile(dir, QStringLiteral("炸弹.xlsx"), bomb))),
              QStringLiteral("无法导入“炸弹.xlsx”：Excel 文件解压后太大（超过 128 MB），不像是一份账单。"));
    // 200 ms is far too little to inflate more than 128 MB, so the refusal must come from the
    // sizes the archive declares, before unpacking.
    EXPECT_LT(timer.elapsed(), 200);

    // The same archive claiming small parts passes the first check; the
    // unpacking then stops where the claim ends, and the sheet, cut short
    // there, is refused as damaged.
    timer.restart();
    EXPECT_EQ(refusalOf(readStatementFile(writeFile(dir, QStringLiteral("谎报.xlsx"), withDeclaredSizes(bomb, 4096)))),
              QStringLiteral("无法导入“谎报.xlsx”：Excel 文件已损坏或不完整。"));
    // Here the sizes claimed are small, so the check passes; reading must stop at 4096 bytes
    // rather than trust the data, and the cut-off XML is then refused as damaged.
    EXPECT_LT(timer.elapsed(), 2000);
}

// A credit card statement as OFX 1 (SGML, with its header) and as OFX 2
// (XML): a purchase with the day it was made, at the ends of Beijing's day
// (the day it names is kept on a machine in any time zone), a refund without
// the day it was made, a payment.
QByteArray ofxStatement(bool xml)
{
    // The SGML form leaves most elements unclosed; DTUSER sits one second before midnight at +8,
    // so a reader that converted it to local time would move it to another day.
    const QByteArray body = "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>20261210120000"
                            "<LANGUAGE>CHI</SONRS></SIGNONMSGSRSV1>"
                            "<CREDITCARDMSGSRSV1><CCSTMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>"
                            "<CCSTMTRS><CURDEF>CNY<CCACCTFROM><ACCTID>6225880112345678</CCACCTFROM>"
                            "<BANKTRANLIST><DTSTART>20261101<DTEND>20261130"
                            "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261104000000[+8:CST]<DTUSER>20261103235959.000[+8:CST]"
                            "<TRNAMT>-88.50<FITID>A1"
                            "<NAME>Supermarket<MEMO>Groceries</STMTTRN>"
                            "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20261112<TRNAMT>20.05<FITID>A2<NAME>Refund</STMTTRN>"
                            "<STMTTRN><TRNTYPE>PAYMENT<DTPOSTED>20261125120000<TRNAMT>1500.00<FITID>A3<NAME>Payment"
                            "<MEMO>Thank you</STMTTRN>"
                            "</BANKTRANLIST><LEDGERBAL><BALAMT>-100.00<DTASOF>20261130</LEDGERBAL></CCSTMTRS>"
                            "</CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>";
    if (!xml)
        return "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\n"
               "CHARSET:1252\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
               + body;
    // OFX 2 closes every element.
    QByteArray closed = body;
    for (const char* tag :
         {"CODE", "SEVERITY", "DTSERVER", "LANGUAGE", "TRNUID", "CURDEF", "ACCTID", "DTSTART", "DTEND", "TRNTYPE",
          "DTPOSTED", "DTUSER", "TRNAMT", "FITID", "NAME", "MEMO", "BALAMT", "DTASOF"}) {
        const QByteArray open = QByteArray("<") + tag + ">";
        // For each tag, a closing tag goes in before the next '<': "<TRNAMT>-88.50<FITID>" becomes
        // "<TRNAMT>-88.50</TRNAMT><FITID>"; the inserted text begins with "</", so the search
        // never finds it as an opening tag again.
        for (qsizetype at = closed.indexOf(open); at >= 0; at = closed.indexOf(open, at + 1)) {
            const qsizetype end = closed.indexOf('<', at + open.size());
            closed.insert(end, QByteArray("</") + tag + ">");
        }
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" "
           "OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>\n"
           + closed;
}

TEST(OfxReader, ReadsTransactionsUnderKnownHeadings)
{
    const std::vector<Row> expected = {
        {0, {"交易日期", "入账日期", "交易金额", "摘要", "备注", "卡号"}},
        {1, {"2026-11-03", "2026-11-04", "-88.5", "Supermarket", "Groceries", "6225880112345678"}},
        {2, {"2026-11-12", "2026-11-12", "20.05", "Refund", "", "6225880112345678"}},
        {3, {"2026-11-25", "2026-11-25", "1500", "Payment", "Thank you", "6225880112345678"}},
    };
    QTemporaryDir dir;
    for (const bool xml : {false, true}) {
        SCOPED_TRACE(xml ? "OFX 2" : "OFX 1");
        const SourceTable table = tableOf(readStatementFile(
            writeFile(dir, xml ? QStringLiteral("s.qfx") : QStringLiteral("s.ofx"), ofxStatement(xml))));
        EXPECT_EQ(table.format, SourceFormat::Ofx);
        EXPECT_EQ(rowsOf(table), expected);
    }
}

TEST(ReadStatementFile, RefusesFilesItCannotRead)
{
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("大.csv"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Resizing a new file extends it without writing data; at 50 MiB it passes the 32 MB
        // limit, which must be refused from the size alone.
        ASSERT_TRUE(file.resize(50LL * 1024 * 1024));  // sparse: costs no disk
    }
    // A directory named like a statement must be told apart from a missing file.
    QDir(dir.path()).mkdir(QStringLiteral("目录.csv"));
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {dir.filePath(QStringLiteral("没有.csv")), QStringLiteral("无法导入“没有.csv”：找不到这个文件。")},
        {dir.filePath(QStringLiteral("目录.csv")), QStringLiteral("无法导入“目录.csv”：这不是一个文件。")},
        {writeFile(dir, QStringLiteral("空.csv"), QByteArray()), QStringLiteral("无法导入“空.csv”：文件是空的。")},
        {big, QStringLiteral("无法导入“大.csv”：文件太大（超过 32 MB），不像是一份账单。")},
        {writeFile(dir, QStringLiteral("坏.ofx"), "OFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n<OFX><garbage"),
         QStringLiteral("无法导入“坏.ofx”：OFX 文件已损坏或不完整。")},
        {writeFile(dir, QStringLiteral("图.png"),
                   QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) + QByteArray(512, '\x01')),
         QStringLiteral("无法导入“图.png”：文件内容不是文字，也不是 Excel 工作簿或 OFX 文件。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(refusalOf(readStatementFile(c.path)), c.message);
    }

    // A text file with a bank's ".xls" name is read as the text it is.
    const SourceTable text = tableOf(readStatementFile(
        writeFile(dir, QStringLiteral("下载.xls"), encoded(QStringLiteral("日期\t金额\n2026-12-01\t5"), "GBK"))));
    EXPECT_EQ(rowsOf(text), (std::vector<Row>{{1, {"日期", "金额"}}, {2, {"2026-12-01", "5"}}}));
}

}  // namespace
