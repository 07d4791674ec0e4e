#pragma once
// A workbook read back as a spreadsheet reads it: the first sheet's cells
// with their kind (a string or a number), value, number format and whether
// the font is bold. For the tests of what the program writes; the binaries
// that include this link minizip.

#include <QFile>
#include <QString>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>
#include <minizip/unzip.h>
#include <vector>

namespace xlsx {

struct Cell {
    bool number = false;  // a number (dates are numbers with a date format); false: a string
    QString value;        // the number as written, or the string
    QString format;       // the number format's code ("General", "0.00", "yyyy/m/d")
    bool bold = false;
};

struct Sheet {
    std::map<QString, Cell> cells;  // by reference, "A1"
    std::vector<double> widths;     // the columns' widths as set, in order
    bool has(const QString& ref) const { return cells.count(ref) > 0; }
    const Cell& at(const QString& ref) const
    {
        static const Cell none;
        const auto found = cells.find(ref);
        EXPECT_NE(found, cells.end()) << ref.toStdString();
        return found == cells.end() ? none : found->second;
    }
};

inline QByteArray entry(const QString& book, const QString& name)
{
    QByteArray bytes;
    unzFile zip = unzOpen(QFile::encodeName(book).constData());
    if (zip && unzLocateFile(zip, name.toUtf8().constData(), 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char chunk[4096];
        int got = 0;
        while ((got = unzReadCurrentFile(zip, chunk, sizeof chunk)) > 0)
            bytes.append(chunk, got);
        unzCloseCurrentFile(zip);
    } else {
        ADD_FAILURE() << "no " << name.toStdString() << " in " << book.toStdString();
    }
    if (zip)
        unzClose(zip);
    return bytes;
}

inline void expectWellFormed(const QXmlStreamReader& xml, const char* what)
{
    EXPECT_FALSE(xml.hasError()) << what << ": " << xml.errorString().toStdString();
}

// The first sheet of the workbook at `path`.
inline Sheet readSheet(const QString& path)
{
    // Styles: the cell formats (cellXfs) name a font and a number format.
    const std::map<int, QString> builtIn = {{0, QStringLiteral("General")},
                                            {1, QStringLiteral("0")},
                                            {2, QStringLiteral("0.00")},
                                            {14, QStringLiteral("m/d/yyyy")}};
    std::map<int, QString> numFmts = builtIn;
    std::vector<bool> boldFonts;
    std::vector<std::pair<int, int>> xfs;  // numFmtId, fontId
    {
        QXmlStreamReader xml(entry(path, QStringLiteral("xl/styles.xml")));
        QString section;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                const QStringView name = xml.name();
                const auto attrs = xml.attributes();
                if (name == u"fonts" || name == u"cellXfs" || name == u"cellStyleXfs" || name == u"numFmts")
                    section = name.toString();
                else if (name == u"numFmt")
                    numFmts[attrs.value(QLatin1String("numFmtId")).toInt()] =
                        attrs.value(QLatin1String("formatCode")).toString();
                else if (name == u"font" && section == u"fonts")
                    boldFonts.push_back(false);
                else if (name == u"b" && section == u"fonts" && !boldFonts.empty())
                    boldFonts.back() = true;
                else if (name == u"xf" && section == u"cellXfs")
                    xfs.emplace_back(attrs.value(QLatin1String("numFmtId")).toInt(),
                                     attrs.value(QLatin1String("fontId")).toInt());
            }
        }
        expectWellFormed(xml, "styles");
    }

    Sheet sheet;
    QXmlStreamReader xml(entry(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    Cell cell;
    QString type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            const auto attrs = xml.attributes();
            if (name == u"col") {
                for (int c = attrs.value(QLatin1String("min")).toInt(); c <= attrs.value(QLatin1String("max")).toInt();
                     ++c)
                    sheet.widths.push_back(attrs.value(QLatin1String("width")).toDouble());
            } else if (name == u"c") {
                ref = attrs.value(QLatin1String("r")).toString();
                type = attrs.value(QLatin1String("t")).toString();
                cell = Cell{};
                const int style = attrs.value(QLatin1String("s")).toInt();
                const auto [fmt, font] =
                    style < static_cast<int>(xfs.size()) ? xfs[static_cast<std::size_t>(style)] : std::pair{0, 0};
                cell.format = numFmts.count(fmt) ? numFmts[fmt] : QStringLiteral("#%1").arg(fmt);
                cell.bold = font < static_cast<int>(boldFonts.size()) && boldFonts[static_cast<std::size_t>(font)];
                // Shared strings would need the table; the program writes its strings in the cells.
                EXPECT_NE(type, QStringLiteral("s")) << ref.toStdString();
                cell.number = type.isEmpty() || type == u"n";
            } else if (name == u"v" || name == u"t") {
                cell.value += xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == u"c") {
            sheet.cells[ref] = cell;
        }
    }
    expectWellFormed(xml, "sheet");
    return sheet;
}

}  // namespace xlsx
