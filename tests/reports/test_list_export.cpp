// "导出当前列表…": the active list's grid, as the toolbar filter left it,
// written to a CSV file and read back by a CSV reader that follows RFC 4180.

#include "ListExport.h"
#include "ReportsFixture.h"
#include "XlsxSheet.h"
#include "reports/Csv.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A strict reader: fields split at commas, quoted fields may hold commas,
// line breaks and doubled quotes; records end in CR LF.
std::vector<QStringList> parseCsv(const QString& text)
{
    // quoted records whether the reader is inside a quoted field. Inside quotes, a doubled quote
    // adds one quote character and a single quote ends the quoted part.
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            if (ch == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += ch;
            }
        } else if (ch == u'"') {
            // A quote may open a field only at its start; anywhere else it fails the test.
            EXPECT_TRUE(field.isEmpty()) << "a quote inside an unquoted field";
            quoted = true;
        } else if (ch == u',') {
            record << field;
            field.clear();
        } else if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            record << field;
            field.clear();
            records.push_back(record);
            record.clear();
            ++i;
        } else {
            EXPECT_NE(ch, u'\n') << "a bare line break outside quotes";
            field += ch;
        }
    }
    EXPECT_FALSE(quoted);
    // The text must end in CR LF, or the last record would still be held in record and field.
    EXPECT_TRUE(record.isEmpty() && field.isEmpty()) << "the last record has no line end";
    return records;
}

// Adds a card, then sets its name, issuing bank and remark by its 编号 with a separate UPDATE.
void addCard(Ledger& ledger, const QString& name, const QString& number, const QString& bank, const QString& remark,
             Money limit)
{
    const auto id = ledger.addCard(number, QStringLiteral("5"), limit);
    ledger.db().execute(R"(UPDATE card SET "卡名称" = ?1, "发卡行" = ?2, "备注" = ?3 WHERE "编号" = ?4)", name, bank,
                        remark, id);
}

TEST_F(ReportsTest, ExportsTheFilteredListAsCsvWithHostileFields)
{
    const QString bank = QStringLiteral("招商银行");
    // The first card's name holds a comma, and its remark holds quotes and a line break. The next
    // two cards lead with =, @ and + or -, and one has a negative limit.
    addCard(ledger, QStringLiteral("白金,卡"), QStringLiteral("6225880011112222"), bank,
            QStringLiteral("他说\"好\"\n第二行"), yuan("12345.67"));
    addCard(ledger, QStringLiteral("=HYPERLINK(\"http://x\")"), QStringLiteral("6225880033334444"), bank,
            QStringLiteral("@SUM(A1)"), yuan("-0.5"));
    addCard(ledger, QStringLiteral("+1+2"), QStringLiteral("6225880055556666"), bank, QStringLiteral("-2+3"),
            yuan("100"));
    addCard(ledger, QStringLiteral("工行"), QStringLiteral("6222020000001111"), QStringLiteral("工商银行"),
            QStringLiteral("无"), yuan("5000"));

    window->openWindow(QStringLiteral("frmdocument"));
    settle();
    // Filtering by bank leaves the three cards of 招商银行 and drops the fourth.
    window->filterActiveWindow(DropDown::Bank, bank);
    auto* grid = window->activeChild()->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1"));
    ASSERT_EQ(grid->rows(), 4);  // the heading and the three cards of 招商银行

    // No suffix is typed, so the export adds .csv; both the message and the file use the added
    // suffix.
    answerPath = ledger.folder() + QStringLiteral("/卡片");  // no suffix typed
    ledger.prompter().expect(QStringLiteral("列表已导出到“") + ledger.folder() + QStringLiteral("/卡片.csv”。"));
    trigger("mnuFile导出当前列表");
    EXPECT_EQ(askedTitle, QStringLiteral("导出当前列表"));
    EXPECT_EQ(suggestedPath, ledger.folder() + QStringLiteral("/卡片管理.csv"));

    QFile file(answerPath + QStringLiteral(".csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the owner may read or write the file: no group or other bits may be set.
    EXPECT_EQ(
        file.permissions()
            & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
        QFileDevice::Permissions());
    const QByteArray bytes = file.readAll();
    // The file starts with the UTF-8 byte order mark, which mid(3) drops before parsing.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const std::vector<QStringList> records = parseCsv(QString::fromUtf8(bytes.mid(3)));

    // Every cell of the grid comes back as it stands (the amounts are plain
    // decimals already), except that a text a spreadsheet would take for a
    // formula starts with an apostrophe; a negative amount is no formula.
    ASSERT_EQ(records.size(), 4u);
    for (int r = 0; r < grid->rows(); ++r) {
        ASSERT_EQ(records[static_cast<std::size_t>(r)].size(), grid->cols());
        for (int c = 0; c < grid->cols(); ++c) {
            QString expected = grid->textMatrix(r, c);
            // Text starting with =, +, - or @ is expected to get an apostrophe; only the amount
            // -0.5 is exempt. For example, "+1+2" becomes "'+1+2" and "-2+3" becomes "'-2+3".
            const bool formula = !expected.isEmpty() && QStringView(u"=+-@").contains(expected.front());
            if (formula && expected != QStringLiteral("-0.5"))
                expected.prepend(u'\'');
            EXPECT_EQ(records[static_cast<std::size_t>(r)][c], expected) << r << "," << c;
        }
    }
    // Columns 1, 7 and 15 hold the card name, the limit and the remark.
    EXPECT_EQ(records[1][1], QStringLiteral("白金,卡"));
    EXPECT_EQ(records[1][15], QStringLiteral("他说\"好\"\n第二行"));
    EXPECT_EQ(records[1][7], QStringLiteral("12345.67"));
    EXPECT_EQ(records[2][1], QStringLiteral("'=HYPERLINK(\"http://x\")"));
    EXPECT_EQ(records[2][7], QStringLiteral("-0.5"));  // a negative amount stays a number
    EXPECT_EQ(records[3][15], QStringLiteral("'-2+3"));
}

TEST_F(ReportsTest, ListExportFieldsAndRefusals)
{
    struct Case {
        const char* cell;
        const char* field;
    };
    // Group separators are dropped from numbers, and a leading + is dropped from a plain number.
    // Fields holding a comma, a quote or CR LF are quoted with their quotes doubled. A
    // formula-like lead, tab included, gets an apostrophe before any quoting, so "=A1,\"x\""
    // becomes a quoted "'=A1,""x""".
    const Case cases[] = {
        {"plain", "plain"},
        {"1,234,567.5", "1234567.5"},  // group separators go
        {"+12", "12"},
        {"-0.01", "-0.01"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"=1+2", "'=1+2"},
        {"-1+2", "'-1+2"},
        {"@cmd", "'@cmd"},
        {"=A1,\"x\"", "\"'=A1,\"\"x\"\"\""},
        {"\tlead", "'\tlead"},
        {"2024/6/5", "2024/6/5"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reports::csvField(QString::fromUtf8(c.cell)), QString::fromUtf8(c.field)) << c.cell;

    // Without a list window there is nothing to export.
    ledger.prompter().expect(QStringLiteral("请先打开一个列表窗口，再导出当前列表！"));
    // No list window is open yet, so the export only shows the expected message.
    trigger("mnuFile导出当前列表");
    // A cancelled dialog writes nothing and says nothing.
    window->openWindow(QStringLiteral("frmdocument"));
    settle();
    answerPath.clear();
    trigger("mnuFile导出当前列表");
    // The cancelled dialog leaves no CSV in the ledger folder.
    EXPECT_TRUE(QDir(ledger.folder()).entryList({QStringLiteral("*.csv")}).isEmpty());
    // A folder that cannot be written is said so.
    answerPath = ledger.folder() + QStringLiteral("/没有这个文件夹/卡片.csv");
    ledger.prompter().expect({});
    trigger("mnuFile导出当前列表");
    ASSERT_FALSE(ledger.prompter().prompts().empty());
    EXPECT_TRUE(ledger.prompter().prompts().back().text.startsWith(QStringLiteral("导出失败")));
}

TEST_F(ReportsTest, ExportsTheListAsAWorkbookWhenTheNameOrTheChosenFilterAsks)
{
    addCard(ledger, QStringLiteral("白金卡"), QStringLiteral("6225880011112222"), QStringLiteral("招商银行"),
            QStringLiteral("=1+1"), yuan("12345.6"));
    window->openWindow(QStringLiteral("frmdocument"));
    settle();

    struct Case {
        const char* typed;
        const char* filter;  // the dialog's chosen filter; empty: the first, CSV
        const char* written;
    };
    // A typed .xlsx in any case picks a workbook and keeps the name as typed. Without a suffix,
    // choosing the Excel filter adds .xlsx.
    const Case cases[] = {
        {"卡片.xlsx", "", "卡片.xlsx"},
        {"卡片.XLSX", "", "卡片.XLSX"},
        {"卡片", "Excel 工作簿 (*.xlsx)", "卡片.xlsx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        answerPath = ledger.folder() + QStringLiteral("/") + QString::fromUtf8(c.typed);
        answerFilter = QString::fromUtf8(c.filter);
        const QString path = ledger.folder() + QStringLiteral("/") + QString::fromUtf8(c.written);
        // Any file left by an earlier case is removed, so exists() proves that this round wrote
        // it.
        QFile::remove(path);
        ledger.prompter().expect(QStringLiteral("列表已导出到“") + path + QStringLiteral("”。"));
        trigger("mnuFile导出当前列表");

        QFile file(path);
        ASSERT_TRUE(file.exists());
        EXPECT_EQ(
            file.permissions()
                & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
            QFileDevice::Permissions());
        const xlsx::Sheet sheet = xlsx::readSheet(path);
        // The card list's columns: 编号, 卡名称, 卡号 ... 人民币额度 (H) ... 备注 (P).
        EXPECT_TRUE(sheet.at(QStringLiteral("C1")).bold);
        EXPECT_EQ(sheet.at(QStringLiteral("C1")).value, QStringLiteral("卡号"));
        // The 编号 in A2 is stored as a number, while the card number in C2 stays text although it
        // is all digits.
        EXPECT_TRUE(sheet.at(QStringLiteral("A2")).number);
        const xlsx::Cell& number = sheet.at(QStringLiteral("C2"));
        EXPECT_FALSE(number.number);
        EXPECT_EQ(number.value, QStringLiteral("6225880011112222"));
        const xlsx::Cell& limit = sheet.at(QStringLiteral("H2"));
        EXPECT_TRUE(limit.number);
        EXPECT_EQ(limit.value.toDouble(), 12345.6);
        // The limit is stored as a number shown with two decimals, 12345.6 displayed as 12345.60.
        EXPECT_EQ(limit.format, QStringLiteral("0.00"));
        // In the workbook the formula-like remark is kept as plain text without the apostrophe
        // that CSV adds.
        EXPECT_EQ(sheet.at(QStringLiteral("P2")).value, QStringLiteral("=1+1"));
    }
    // No CSV was written beside them.
    EXPECT_TRUE(QDir(ledger.folder()).entryList({QStringLiteral("*.csv")}).isEmpty());
}

}  // namespace
