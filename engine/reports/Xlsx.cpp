#include "Xlsx.h"

#include "Dates.h"
#include "Money.h"
#include "TextWidth.h"

#include <QBuffer>
#include <QRegularExpression>
#include <algorithm>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

// The workbook is written here rather than through libxlsxwriter: that
// library zips through the system's minizip, and QuaZip (which the import
// reads workbooks with) exports its own changed copy of minizip's functions
// under the same names. A program with both sends one library's calls into
// the other's copy and crashes, whichever comes first. A workbook of one
// sheet is six small XML files in a zip, written with QuaZip as well.

namespace reports {

namespace {

// Excel's own limits: a cell holds at most 32,767 characters, a number keeps
// 15 significant digits, a sheet's name at most 31 characters without
// []:*?/\ and not beginning or ending with an apostrophe.
constexpr qsizetype kMaxCellText = 32767;
constexpr int kMaxExactDigits = 15;
constexpr qsizetype kMaxSheetName = 31;
// Wider than this a column is hard to read; the cell shows the rest.
constexpr int kMaxWidth = 60;

// The cell formats of styles.xml, by their index.
enum Style { Plain = 0, Heading = 1, AmountStyle = 2, DateStyle = 3 };

QString sheetNameFor(const QString& wanted)
{
    QString name = wanted;
    name.remove(QRegularExpression(QStringLiteral(R"([\[\]:*?/\\])")));
    name = name.left(kMaxSheetName).trimmed();
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    while (name.endsWith(u'\''))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

// A whole number a spreadsheet keeps exactly: an optional minus and at most
// 15 digits, no leading zero (a leading zero is part of a text: 0123).
bool isExactWholeNumber(const QString& text)
{
    static const QRegularExpression whole(QStringLiteral(R"(^-?(0|[1-9]\d{0,%1})$)").arg(kMaxExactDigits - 1));
    return whole.match(text).hasMatch();
}

// Text as XML holds it. Characters XML cannot carry (control characters)
// are written as the workbook's own escape _xHHHH_, and a text that holds
// such an escape literally has its underscore escaped, so that it reads back
// as it was.
QString xmlText(const QString& text)
{
    static const QRegularExpression literalEscape(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    QString in = text;
    in.replace(literalEscape, QStringLiteral("_x005F_\\1"));
    QString out;
    out.reserve(in.size());
    for (const QChar ch : in) {
        switch (ch.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        default:
            if ((ch.unicode() < 0x20 && ch != u'\t' && ch != u'\n' && ch != u'\r') || ch.unicode() == 0xFFFE
                || ch.unicode() == 0xFFFF)
                out += QStringLiteral("_x%1_").arg(QString::number(ch.unicode(), 16).toUpper().rightJustified(4, u'0'));
            else
                out += ch;
        }
    }
    return out;
}

// A column's letters: A … Z, AA, AB …
QString columnName(int col)
{
    QString name;
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

// How many characters the cell takes in its column. An amount gains the
// decimals the sheet shows (at most ".00" more than its shortest form).
int shownWidth(const QString& text, ColumnKind kind)
{
    const int width = displayWidth(text);
    return kind == ColumnKind::Amount && !text.isEmpty() ? width + 3 : width;
}

QString stringCell(const QString& ref, const QString& text, Style style)
{
    return QStringLiteral("<c r=\"%1\"%2 t=\"inlineStr\"><is><t xml:space=\"preserve\">%3</t></is></c>")
        .arg(ref, style == Plain ? QString() : QStringLiteral(" s=\"%1\"").arg(style),
             xmlText(text.left(kMaxCellText)));
}

QString numberCell(const QString& ref, const QString& value, Style style)
{
    return QStringLiteral("<c r=\"%1\"%2><v>%3</v></c>")
        .arg(ref, style == Plain ? QString() : QStringLiteral(" s=\"%1\"").arg(style), value);
}

// One data cell as its column's kind has it, or as text when it does not
// read as that kind.
QString dataCell(const QString& ref, const QString& text, ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Amount:
        // The amount's exact decimal form: a spreadsheet reads it as its own
        // number; nothing here turns it into a double.
        if (const auto amount = Money::parse(text))
            return numberCell(ref, amount->toString(), AmountStyle);
        break;
    case ColumnKind::Date:
        // A date is the count of days since the spreadsheet's day zero.
        if (const QDate day = dates::fromShortDate(text); day.isValid() && day.year() >= 1900)
            return numberCell(ref, QString::number(QDate(1899, 12, 30).daysTo(day)), DateStyle);
        break;
    case ColumnKind::Number:
        if (isExactWholeNumber(text))
            return numberCell(ref, text, Plain);
        break;
    case ColumnKind::Text:
        break;
    }
    return stringCell(ref, text, Plain);
}

const char kContentTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
    R"(</Types>)";

const char kPackageRels[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";

const char kWorkbookRels[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";

// The four cell formats of Style: plain, bold headings, amounts with two
// decimals (the built-in format 2, "0.00"), days as 2024/6/5.
const char kStyles[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy/m/d"/></numFmts>)"
    R"(<fonts count="2"><font><sz val="11"/><name val="Calibri"/><family val="2"/></font>)"
    R"(<font><b/><sz val="11"/><name val="Calibri"/><family val="2"/></font></fonts>)"
    R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
    R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
    R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
    R"(<cellXfs count="4"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
    R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>)"
    R"(<xf numFmtId="2" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)"
    R"(<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>)"
    R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
    R"(</styleSheet>)";

class ZipWriter {
public:
    explicit ZipWriter(QBuffer& buffer) : m_zip(&buffer) { m_ok = m_zip.open(QuaZip::mdCreate); }

    // Opens the next member; write() then adds to it.
    bool begin(const QString& name)
    {
        if (!m_ok)
            return false;
        m_file.setZip(&m_zip);
        m_ok = m_file.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
        return m_ok;
    }
    void write(const QByteArray& bytes)
    {
        if (m_ok)
            m_ok = m_file.write(bytes) == bytes.size();
    }
    void end()
    {
        m_file.close();
        m_ok = m_ok && m_file.getZipError() == UNZ_OK;
    }
    bool add(const QString& name, const QByteArray& bytes)
    {
        if (begin(name)) {
            write(bytes);
            end();
        }
        return m_ok;
    }
    bool finish()
    {
        m_zip.close();
        return m_ok && m_zip.getZipError() == UNZ_OK;
    }
    bool ok() const { return m_ok; }

private:
    QuaZip m_zip;
    QuaZipFile m_file;
    bool m_ok = false;
};

}  // namespace

XlsxResult xlsxWorkbook(const QString& sheetName, int rows, int cols,
                        const std::function<QString(int row, int col)>& cell, const std::vector<ColumnKind>& kinds)
{
    const auto kindOf = [&kinds](int c) {
        return c < static_cast<int>(kinds.size()) ? kinds[static_cast<std::size_t>(c)] : ColumnKind::Text;
    };
    std::vector<int> widths(static_cast<std::size_t>(std::max(0, cols)), 0);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            int& width = widths[static_cast<std::size_t>(c)];
            width = std::max(width, shownWidth(cell(r, c), r == 0 ? ColumnKind::Text : kindOf(c)));
        }
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    ZipWriter zip(buffer);
    zip.add(QStringLiteral("[Content_Types].xml"), kContentTypes);
    zip.add(QStringLiteral("_rels/.rels"), kPackageRels);
    zip.add(QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels);
    zip.add(QStringLiteral("xl/styles.xml"), kStyles);
    zip.add(QStringLiteral("xl/workbook.xml"),
            QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                           R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
                           R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                           R"(<sheets><sheet name="%1" sheetId="1" r:id="rId1"/></sheets></workbook>)")
                .arg(xmlText(sheetNameFor(sheetName)))
                .toUtf8());

    // The sheet goes into the zip a few rows at a time: a list of 200,000
    // rows is never held whole as XML.
    if (zip.begin(QStringLiteral("xl/worksheets/sheet1.xml"))) {
        QString part =
            QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                           R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)");
        if (cols > 0) {
            part += QStringLiteral("<cols>");
            for (int c = 0; c < cols; ++c) {
                // Room for the margins beside the text.
                const int width = std::min(widths[static_cast<std::size_t>(c)] + 2, kMaxWidth);
                part += QStringLiteral(R"(<col min="%1" max="%1" width="%2" customWidth="1"/>)").arg(c + 1).arg(width);
            }
            part += QStringLiteral("</cols>");
        }
        part += QStringLiteral("<sheetData>");
        constexpr qsizetype kChunk = 1 << 16;
        for (int r = 0; r < rows && zip.ok(); ++r) {
            part += QStringLiteral(R"(<row r="%1">)").arg(r + 1);
            for (int c = 0; c < cols; ++c) {
                const QString text = cell(r, c);
                if (text.isEmpty())
                    continue;
                const QString ref = columnName(c) + QString::number(r + 1);
                part += r == 0 ? stringCell(ref, text, Heading) : dataCell(ref, text, kindOf(c));
            }
            part += QStringLiteral("</row>");
            if (part.size() > kChunk) {
                zip.write(part.toUtf8());
                part.clear();
            }
        }
        part += QStringLiteral("</sheetData></worksheet>");
        zip.write(part.toUtf8());
        zip.end();
    }
    if (!zip.finish())
        return QStringLiteral("无法生成 Excel 文件。");
    return bytes;
}

}  // namespace reports
