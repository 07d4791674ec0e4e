// Lists written as Excel workbooks, read back as a spreadsheet reads them:
// each cell's kind, value and number format, bold headings, column widths.

#include "XlsxSheet.h"
#include "reports/Xlsx.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <variant>

namespace {

struct CellCase {
    ColumnKind kind;
    QString text;
    bool number;  // written as a number; false: as a string
    QString value;
    QString format;
};

QString excelDay(const QDate& day)
{
    return QString::number(QDate(1899, 12, 30).daysTo(day));
}

xlsx::Sheet writeAndRead(const QTemporaryDir& dir, int rows, int cols, const std::function<QString(int, int)>& cell,
                         const std::vector<ColumnKind>& kinds)
{
    const reports::XlsxResult book = reports::xlsxWorkbook(QStringLiteral("消费记录"), rows, cols, cell, kinds);
    const auto* bytes = std::get_if<QByteArray>(&book);
    if (!bytes) {
        ADD_FAILURE() << std::get<QString>(book).toStdString();
        return {};
    }
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*bytes);
    file.close();
    return xlsx::readSheet(path);
}

QString ref(int col, int row)
{
    return QChar(u'A' + col) + QString::number(row + 1);
}

}  // namespace

TEST(Xlsx, EachColumnKeepsItsKind)
{
    const QString general = QStringLiteral("General");
    const QString twoDecimals = QStringLiteral("0.00");
    const QString day = QStringLiteral("yyyy/m/d");
    const std::vector<CellCase> cases = {
        // A card number is text, never 6.22588E+15; so are leading zeros.
        {ColumnKind::Text, QStringLiteral("6225880011112222"), false, QStringLiteral("6225880011112222"), general},
        {ColumnKind::Text, QStringLiteral("0123"), false, QStringLiteral("0123"), general},
        // A text is never run as a formula, and needs no apostrophe for that.
        {ColumnKind::Text, QStringLiteral("=HYPERLINK(\"http://x\")"), false,
         QStringLiteral("=HYPERLINK(\"http://x\")"), general},
        {ColumnKind::Amount, QStringLiteral("12345.67"), true, QStringLiteral("12345.67"), twoDecimals},
        {ColumnKind::Amount, QStringLiteral("-0.5"), true, QStringLiteral("-0.5"), twoDecimals},
        {ColumnKind::Amount, QStringLiteral("150"), true, QStringLiteral("150"), twoDecimals},
        {ColumnKind::Amount, QStringLiteral("0.0001"), true, QStringLiteral("1E-4"), twoDecimals},
        {ColumnKind::Amount, QStringLiteral("未知"), false, QStringLiteral("未知"), general},
        {ColumnKind::Date, QStringLiteral("2024/6/5"), true, excelDay(QDate(2024, 6, 5)), day},
        {ColumnKind::Date, QStringLiteral("2026/12/31"), true, excelDay(QDate(2026, 12, 31)), day},
        {ColumnKind::Date, QStringLiteral("2024-06-05 旧"), false, QStringLiteral("2024-06-05 旧"), general},
        {ColumnKind::Number, QStringLiteral("42"), true, QStringLiteral("42"), general},
        {ColumnKind::Number, QStringLiteral("-7"), true, QStringLiteral("-7"), general},
        // Past 15 digits a spreadsheet loses the last ones; a leading zero is text.
        {ColumnKind::Number, QStringLiteral("1234567890123456"), false, QStringLiteral("1234567890123456"), general},
        {ColumnKind::Number, QStringLiteral("007"), false, QStringLiteral("007"), general},
    };
    std::vector<ColumnKind> kinds;
    for (const CellCase& c : cases)
        kinds.push_back(c.kind);
    QTemporaryDir dir;
    const xlsx::Sheet sheet = writeAndRead(
        dir, 2, static_cast<int>(cases.size()),
        [&cases](int r, int c) {
            return r == 0 ? QStringLiteral("列%1").arg(c) : cases[static_cast<std::size_t>(c)].text;
        },
        kinds);
    for (int c = 0; c < static_cast<int>(cases.size()); ++c) {
        const CellCase& expected = cases[static_cast<std::size_t>(c)];
        SCOPED_TRACE(expected.text.toStdString());
        const xlsx::Cell& heading = sheet.at(ref(c, 0));
        EXPECT_FALSE(heading.number);
        EXPECT_TRUE(heading.bold);
        EXPECT_EQ(heading.value, QStringLiteral("列%1").arg(c));
        const xlsx::Cell& cell = sheet.at(ref(c, 1));
        EXPECT_EQ(cell.number, expected.number);
        EXPECT_EQ(cell.format, expected.format);
        EXPECT_FALSE(cell.bold);
        if (expected.number)
            EXPECT_EQ(cell.value.toDouble(), expected.value.toDouble()) << cell.value.toStdString();
        else
            EXPECT_EQ(cell.value, expected.value);
    }
}

TEST(Xlsx, ColumnsAreSizedToTheirTextsAndEmptyCellsStayEmpty)
{
    // Row 0 the headings; a wide Chinese remark, a card number, an amount
    // whose two decimals need room, and a column of short texts under a long
    // heading. Control characters in a remark leave the sheet well formed.
    const std::vector<std::vector<QString>> cells = {
        {QStringLiteral("备注"), QStringLiteral("卡号"), QStringLiteral("金额"), QStringLiteral("是否还款很长的标题")},
        {QStringLiteral("超市购物，周末"), QStringLiteral("6225880011112222"), QStringLiteral("5"),
         QStringLiteral("是")},
        {QStringLiteral("a\x01\x1f"
                        "b"),
         QString(), QStringLiteral("12345.6"), QStringLiteral("否")},
    };
    const std::vector<ColumnKind> kinds = {ColumnKind::Text, ColumnKind::Text, ColumnKind::Amount};
    QTemporaryDir dir;
    const xlsx::Sheet sheet = writeAndRead(
        dir, 3, 4, [&cells](int r, int c) { return cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]; },
        kinds);
    // Characters of Chinese count twice; two more for the margins (the file
    // adds a fraction of its own for the cell's padding).
    ASSERT_EQ(sheet.widths.size(), 4u);
    EXPECT_EQ(static_cast<int>(sheet.widths[0]), 16);  // 超市购物，周末: 7 wide characters
    EXPECT_EQ(static_cast<int>(sheet.widths[1]), 18);  // 16 digits
    EXPECT_EQ(static_cast<int>(sheet.widths[2]), 12);  // 12345.60
    EXPECT_EQ(static_cast<int>(sheet.widths[3]), 20);  // the heading is the widest
    EXPECT_FALSE(sheet.has(QStringLiteral("B3")));
    EXPECT_TRUE(sheet.at(QStringLiteral("A3")).value.startsWith(u'a'));
    EXPECT_TRUE(sheet.at(QStringLiteral("A3")).value.endsWith(u'b'));
    // A column the kinds do not reach is text.
    EXPECT_FALSE(sheet.at(QStringLiteral("D2")).number);
}
