// Excel workbooks (.xlsx): a zip of XML parts, read with minizip (the zip
// library libxlsxwriter, which writes the Excel export, is built on, so that
// one program holds a single copy of its functions) and Qt's streaming XML
// reader. Only the first worksheet is read, with the shared
// strings and the cell styles it needs to tell dates from numbers. Nothing is
// unpacked when the archive says it holds more than kMaxUnpackedBytes, and the
// bytes actually unpacked are counted too, in case the archive lies.

#include "import/ReaderSupport.h"
#include "import/SourceTable.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <QTime>
#include <QXmlStreamReader>
#include <cmath>
#include <cstring>
#include <minizip/unzip.h>
#include <optional>

namespace import {
namespace {

using detail::refusal;

constexpr int kMaxParts = 10000;
// What a real workbook never comes near, and a forged one could ask for from
// its 128 MB: millions of empty strings, styles or relationships, each of
// which costs more to keep than its few bytes in the file.
constexpr qsizetype kMaxStrings = 2'000'000;
constexpr qsizetype kMaxListed = 100'000;

enum class Failure { None, Damaged, TooLarge, Cancelled, TooManyRows, TooManyColumns };

// The archive read from memory: minizip asks for its bytes through these.
struct Memory {
    const QByteArray* bytes = nullptr;
    ZPOS64_T pos = 0;
};

voidpf ZCALLBACK memoryOpen(voidpf opaque, const void*, int)
{
    return opaque;
}

uLong ZCALLBACK memoryRead(voidpf, voidpf stream, void* buf, uLong size)
{
    auto& m = *static_cast<Memory*>(stream);
    const auto total = static_cast<ZPOS64_T>(m.bytes->size());
    const ZPOS64_T n = m.pos >= total ? 0 : std::min<ZPOS64_T>(size, total - m.pos);
    std::memcpy(buf, m.bytes->constData() + m.pos, n);
    m.pos += n;
    return static_cast<uLong>(n);
}

uLong ZCALLBACK memoryWrite(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK memoryTell(voidpf, voidpf stream)
{
    return static_cast<Memory*>(stream)->pos;
}

long ZCALLBACK memorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto& m = *static_cast<Memory*>(stream);
    const auto total = static_cast<ZPOS64_T>(m.bytes->size());
    ZPOS64_T base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = m.pos;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = total;
    if (offset > total || base > total - offset)
        return -1;
    m.pos = base + offset;
    return 0;
}

int ZCALLBACK memoryClose(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK memoryError(voidpf, voidpf)
{
    return 0;
}

// One XML part of the archive, unpacked as it is parsed, 64 KB at a time,
// each chunk charged to the budget every part of the workbook shares.
class Part {
public:
    Part(unzFile zip, std::int64_t& budget) : zip_(zip), budget_(budget) {}
    ~Part()
    {
        if (open_)
            unzCloseCurrentFile(zip_);
    }

    bool open(std::int64_t declared)
    {
        declared_ = declared;
        open_ = unzOpenCurrentFile(zip_) == UNZ_OK;
        return open_;
    }

    std::int64_t unpacked() const { return unpacked_; }
    std::int64_t declared() const { return declared_; }

    // The next token; Invalid at the end of a part that broke off, when the
    // budget ran out, or on malformed XML.
    QXmlStreamReader::TokenType next()
    {
        for (;;) {
            const auto token = xml_.readNext();
            if (token != QXmlStreamReader::Invalid || xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError
                || ended_)
                return token;
            const int n = unzReadCurrentFile(zip_, chunk_.data(), static_cast<unsigned>(chunk_.size()));
            if (n < 0) {
                broken_ = true;
                return QXmlStreamReader::Invalid;
            }
            if (n == 0) {
                ended_ = true;
                continue;
            }
            unpacked_ += n;
            budget_ -= n;
            if (budget_ < 0) {
                overBudget_ = true;
                return QXmlStreamReader::Invalid;
            }
            xml_.addData(QByteArray(chunk_.constData(), n));
        }
    }

    QXmlStreamReader& xml() { return xml_; }

    // Why reading stopped short, once next() gave Invalid, or after the last
    // token (a damaged archive's checksum is told when the part is closed).
    Failure failure()
    {
        if (overBudget_)
            return Failure::TooLarge;
        if (broken_ || xml_.hasError())
            return Failure::Damaged;
        open_ = false;
        return unzCloseCurrentFile(zip_) == UNZ_OK ? Failure::None : Failure::Damaged;
    }

private:
    unzFile zip_;
    std::int64_t& budget_;
    QXmlStreamReader xml_;
    QByteArray chunk_ = QByteArray(64 * 1024, Qt::Uninitialized);
    std::int64_t declared_ = 0;
    std::int64_t unpacked_ = 0;
    bool open_ = false;
    bool ended_ = false;
    bool broken_ = false;
    bool overBudget_ = false;
};

QString attribute(const QXmlStreamReader& xml, QLatin1StringView name)
{
    return xml.attributes().value(name).toString();
}

// The relationship id of a <sheet>, whatever prefix the file gives the
// relationships' namespace (r:id in most files).
QString relationshipId(const QXmlStreamReader& xml)
{
    for (const auto& a : xml.attributes())
        if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
            return a.value().toString();
    return {};
}

struct Relationship {
    QString type;    // the last word of its type: "worksheet", "sharedStrings", "officeDocument"…
    QString target;  // a path in the archive
};

// How a number styled as a date or a time is given.
enum class DateKind : std::uint8_t { None, Date, DateTime, Time };

// The built-in number formats that show a date or a time: the international
// ones and those of a Chinese Excel (年月日, 时分秒).
DateKind builtInDateKind(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) || id == 57 || id == 58)
        return DateKind::Date;
    if (id == 22)
        return DateKind::DateTime;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 || id == 56)
        return DateKind::Time;
    return DateKind::None;
}

// A format of the file's own: a date when its codes (outside quoted text,
// escaped characters and [colour] or [$-locale] parts) name a year, month or
// day; a time when they name hours or seconds alone.
DateKind customDateKind(const QString& code)
{
    bool year = false, month = false, day = false, hour = false, second = false;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (quoted) {
            quoted = c != u'"';
            continue;
        }
        if (c == u'"') {
            quoted = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;  // the next character is shown as it is
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i);
            if (end < 0)
                break;
            const QString inside = code.sliced(i + 1, end - i - 1).toLower();
            hour = hour || inside == QLatin1String("h") || inside == QLatin1String("hh");
            second = second || inside == QLatin1String("s") || inside == QLatin1String("ss");
            i = end;
        } else if (c == u';') {
            break;  // only the first section, for positive numbers
        } else {
            year = year || c == u'y' || c == u'e';
            month = month || c == u'm';
            day = day || c == u'd';
            hour = hour || c == u'h';
            second = second || c == u's';
        }
    }
    if (year || day)
        return hour || second ? DateKind::DateTime : DateKind::Date;
    if (hour || second)
        return DateKind::Time;
    return month ? DateKind::Date : DateKind::None;
}

// A serial day number as the date (and time) it stands for.
std::optional<QString> serialDate(const QString& value, DateKind kind, bool from1904)
{
    bool ok = false;
    const double serial = value.toDouble(&ok);
    if (!ok || !std::isfinite(serial) || serial < 0 || serial > 2958465)  // 9999-12-31
        return std::nullopt;
    auto days = static_cast<std::int64_t>(std::floor(serial));
    auto seconds = static_cast<std::int64_t>(std::llround((serial - static_cast<double>(days)) * 86400.0));
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    const QTime time = QTime(0, 0).addSecs(static_cast<int>(seconds));
    if (kind == DateKind::Time)
        return time.toString(QStringLiteral("HH:mm:ss"));
    // Excel counts 1900 as a leap year, as Lotus 1-2-3 did: from 1 March
    // 1900 on, day 0 is 30 December 1899.
    QDate date;
    if (from1904)
        date = QDate(1904, 1, 1).addDays(days);
    else
        date = days < 61 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
    if (kind == DateKind::DateTime || seconds != 0)
        return date.toString(QStringLiteral("yyyy-MM-dd ")) + time.toString(QStringLiteral("HH:mm:ss"));
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// A number as the sheet stores it ("1234.5699999999999", "1E-3") written as
// Excel shows it: at most 15 significant digits, no exponent, no trailing
// zeros. Rounded as decimal text, so that no amount passes through binary
// floating point here. Whole numbers keep every digit (a card number typed as
// a number). Anything else is left as it is.
QString plainNumber(const QString& value)
{
    qsizetype i = 0;
    const qsizetype n = value.size();
    const bool negative = i < n && value[i] == u'-';
    if (negative)
        ++i;
    QString digits;
    qsizetype intDigits = 0;
    while (i < n && value[i].isDigit() && value[i].unicode() < 0x80)
        digits += value[i++];
    intDigits = digits.size();
    if (i < n && value[i] == u'.') {
        ++i;
        while (i < n && value[i].isDigit() && value[i].unicode() < 0x80)
            digits += value[i++];
    }
    if (digits.isEmpty())
        return value;
    int exponent = 0;
    if (i < n && (value[i] == u'e' || value[i] == u'E')) {
        ++i;
        bool ok = false;
        exponent = value.sliced(i).toInt(&ok);
        if (!ok || exponent < -30 || exponent > 30)
            return value;
        i = n;
    }
    if (i != n)
        return value;

    // digits × 10^(point − size): `point` is where the decimal point falls.
    qsizetype point = intDigits + exponent;
    qsizetype first = 0;
    while (first < digits.size() - 1 && digits[first] == u'0')
        ++first;
    digits.remove(0, first);
    point -= first;
    // Whole when nothing but zeros comes after the point.
    bool whole = true;
    for (qsizetype k = std::max<qsizetype>(point, 0); k < digits.size(); ++k)
        whole = whole && digits[k] == u'0';
    if (!whole && digits.size() > 15) {
        const bool up = digits[15] >= u'5';
        digits.truncate(15);
        for (qsizetype k = 14; up && k >= 0; --k) {
            if (digits[k] == u'9') {
                digits[k] = u'0';
                if (k == 0) {
                    digits.prepend(u'1');
                    ++point;
                }
            } else {
                digits[k] = QChar(digits[k].unicode() + 1);
                break;
            }
        }
    }
    QString integer, fraction;
    if (point <= 0) {
        integer = QStringLiteral("0");
        fraction = QString(-point, u'0') + digits;
    } else if (point >= digits.size()) {
        integer = digits + QString(point - digits.size(), u'0');
    } else {
        integer = digits.first(point);
        fraction = digits.sliced(point);
    }
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    while (integer.size() > 1 && integer.startsWith(u'0'))
        integer.remove(0, 1);
    QString text = fraction.isEmpty() ? integer : integer + u'.' + fraction;
    if (negative && text != QLatin1String("0"))
        text.prepend(u'-');
    return text;
}

// "C5" → column 3 (counted from 1); 0 when the reference names none. Capped,
// so that a long run of letters cannot overflow.
int columnOf(QStringView ref)
{
    int column = 0;
    for (const QChar c : ref) {
        const char16_t u = c.toUpper().unicode();
        if (u < 'A' || u > 'Z')
            break;
        column = std::min(column * 26 + (u - 'A' + 1), 1 << 20);
    }
    return column;
}

// An archive path relative to the part that names it ("worksheets/sheet1.xml"
// from "xl/workbook.xml"), or absolute ("/xl/worksheets/sheet1.xml").
QString resolve(const QString& from, const QString& target)
{
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.sliced(1));
    const qsizetype slash = from.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : from.first(slash + 1);
    return QDir::cleanPath(folder + target);
}

// The folder's _rels file of a part: "xl/_rels/workbook.xml.rels".
QString relsOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.first(slash + 1) + QStringLiteral("_rels/") + part.sliced(slash + 1) + QStringLiteral(".rels");
}

class Workbook {
public:
    Workbook(const QByteArray& bytes, const QString& fileName, const Progress& progress)
        : memory_{&bytes, 0}, fileName_(fileName), ticker_(progress, 2000)
    {
    }
    ~Workbook()
    {
        if (zip_)
            unzClose(zip_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    ReadResult read()
    {
        zlib_filefunc64_def io{memoryOpen, memoryRead,  memoryWrite, memoryTell,
                               memorySeek, memoryClose, memoryError, &memory_};
        zip_ = unzOpen2_64("workbook", &io);
        unz_global_info64 global{};
        if (!zip_ || unzGetGlobalInfo64(zip_, &global) != UNZ_OK)
            return damaged();
        // A workbook has a dozen parts; hundreds of thousands of tiny ones
        // would only cost time to list.
        if (global.number_entry > kMaxParts)
            return damaged();
        // The sizes the archive declares, added up before anything is unpacked.
        std::int64_t declared = 0;
        for (int step = unzGoToFirstFile(zip_); step == UNZ_OK; step = unzGoToNextFile(zip_)) {
            unz_file_info64 info{};
            if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
                return damaged();
            declared += static_cast<std::int64_t>(std::min<ZPOS64_T>(info.uncompressed_size, kMaxUnpackedBytes + 1));
            if (declared > kMaxUnpackedBytes)
                return fail(Failure::TooLarge);
        }
        if (!ticker_.ask(0, 1))
            return detail::cancelled(fileName_);

        QString workbook = QStringLiteral("xl/workbook.xml");
        const auto rootRels = relationships(QStringLiteral("_rels/.rels"), QString());
        if (!rootRels)
            return fail(failure_);
        for (const Relationship& r : *rootRels)
            if (r.type == QLatin1String("officeDocument"))
                workbook = r.target;
        if (!has(workbook))
            return refusal(fileName_, QStringLiteral("这个压缩文件不是 Excel 工作簿（.xlsx）"));

        const auto sheetIds = sheets(workbook);
        if (!sheetIds)
            return fail(failure_);
        const auto rels = relationships(relsOf(workbook), workbook);
        if (!rels)
            return fail(failure_);
        QString sheet, strings, styles;
        for (const QString& id : *sheetIds) {
            const Relationship r = rels->value(id);
            if (r.type == QLatin1String("worksheet") && has(r.target)) {
                sheet = r.target;
                break;
            }
        }
        if (sheet.isEmpty())
            return refusal(fileName_, QStringLiteral("Excel 文件中没有工作表"));
        for (const Relationship& r : *rels) {
            if (r.type == QLatin1String("sharedStrings"))
                strings = r.target;
            else if (r.type == QLatin1String("styles"))
                styles = r.target;
        }
        if (!strings.isEmpty() && has(strings) && !readStrings(strings))
            return fail(failure_);
        if (!styles.isEmpty() && has(styles) && !readStyles(styles))
            return fail(failure_);

        SourceTable table;
        table.fileName = fileName_;
        table.format = SourceFormat::Excel;
        if (!readSheet(sheet, table))
            return fail(failure_);
        if (table.rows.empty())
            return refusal(fileName_, QStringLiteral("Excel 文件的第一个工作表是空的"));
        if (!ticker_.ask(1, 1))
            return detail::cancelled(fileName_);
        return table;
    }

private:
    ReadError damaged() { return refusal(fileName_, QStringLiteral("Excel 文件已损坏或不完整")); }

    ReadError fail(Failure failure)
    {
        switch (failure) {
        case Failure::TooLarge:
            return refusal(fileName_, QStringLiteral("Excel 文件解压后太大（超过 %1 MB），不像是一份账单")
                                          .arg(kMaxUnpackedBytes / (1024 * 1024)));
        case Failure::Cancelled:
            return detail::cancelled(fileName_);
        case Failure::TooManyRows:
            return refusal(fileName_, detail::tooManyRows());
        case Failure::TooManyColumns:
            return refusal(fileName_, detail::tooManyColumns());
        case Failure::None:
        case Failure::Damaged:
            break;
        }
        return damaged();
    }

    // Makes the part current; names are compared without case, as Excel does.
    bool has(const QString& name)
    {
        constexpr int kIgnoreCase = 2;
        return unzLocateFile(zip_, name.toUtf8().constData(), kIgnoreCase) == UNZ_OK;
    }

    std::int64_t declaredSize()
    {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return 0;
        return static_cast<std::int64_t>(std::min<ZPOS64_T>(info.uncompressed_size, kMaxUnpackedBytes));
    }

    // Runs `onToken` over every token of a part; false (failure_ set) when the
    // part is missing, damaged, over the budget, or `onToken` says stop.
    template <typename OnToken>
    bool parse(const QString& name, OnToken&& onToken)
    {
        if (!has(name)) {
            failure_ = Failure::Damaged;
            return false;
        }
        Part part(zip_, budget_);
        if (!part.open(declaredSize())) {
            failure_ = Failure::Damaged;
            return false;
        }
        for (;;) {
            const auto token = part.next();
            if (token == QXmlStreamReader::Invalid) {
                failure_ = part.failure();
                if (failure_ == Failure::None)
                    failure_ = Failure::Damaged;
                return false;
            }
            if (token == QXmlStreamReader::EndDocument)
                break;
            if (!onToken(part)) {
                if (failure_ == Failure::None)
                    failure_ = Failure::Damaged;
                return false;
            }
        }
        failure_ = part.failure();
        return failure_ == Failure::None;
    }

    std::optional<QHash<QString, Relationship>> relationships(const QString& name, const QString& from)
    {
        QHash<QString, Relationship> found;
        if (!has(name))
            return found;  // a workbook may do without; the defaults stand
        const bool ok = parse(name, [&](Part& part) {
            QXmlStreamReader& xml = part.xml();
            if (found.size() > kMaxListed)
                return false;
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
                const QString type = attribute(xml, QLatin1String("Type"));
                found.insert(attribute(xml, QLatin1String("Id")),
                             Relationship{type.sliced(type.lastIndexOf(u'/') + 1),
                                          resolve(from, attribute(xml, QLatin1String("Target")))});
            }
            return true;
        });
        if (!ok)
            return std::nullopt;
        return found;
    }

    // The relationship ids of the workbook's sheets, in its order.
    std::optional<QStringList> sheets(const QString& workbook)
    {
        QStringList ids;
        const bool ok = parse(workbook, [&](Part& part) {
            QXmlStreamReader& xml = part.xml();
            if (!xml.isStartElement())
                return true;
            if (ids.size() > kMaxListed)
                return false;
            if (xml.name() == QLatin1String("sheet"))
                ids.append(relationshipId(xml));
            else if (xml.name() == QLatin1String("workbookPr")) {
                const QString v = attribute(xml, QLatin1String("date1904"));
                from1904_ = v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            }
            return true;
        });
        if (!ok)
            return std::nullopt;
        return ids;
    }

    // A string item's text: its <t>, or the <t> of each rich-text run,
    // without the phonetic guide (<rPh>) some East Asian files add.
    struct TextCollector {
        bool inText = false;
        int phonetic = 0;
        QString text;

        void take(QXmlStreamReader& xml)
        {
            if (xml.isStartElement()) {
                if (xml.name() == QLatin1String("rPh"))
                    ++phonetic;
                else if (xml.name() == QLatin1String("t"))
                    inText = phonetic == 0;
            } else if (xml.isEndElement()) {
                if (xml.name() == QLatin1String("rPh"))
                    --phonetic;
                else if (xml.name() == QLatin1String("t"))
                    inText = false;
            } else if (xml.isCharacters() && inText) {
                text += xml.text();
            }
        }
    };

    bool readStrings(const QString& name)
    {
        bool inItem = false;
        TextCollector item;
        return parse(name, [&](Part& part) {
            QXmlStreamReader& xml = part.xml();
            if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
                inItem = true;
                item = TextCollector();
            } else if (xml.isEndElement() && xml.name() == QLatin1String("si")) {
                inItem = false;
                if (strings_.size() == kMaxStrings) {
                    failure_ = Failure::TooLarge;
                    return false;
                }
                strings_.append(item.text);
            } else if (inItem) {
                item.take(xml);
            }
            return true;
        });
    }

    // Which cell styles show a date or a time: <cellXfs> lists the styles a
    // cell's s="N" counts in, each naming its number format.
    bool readStyles(const QString& name)
    {
        QHash<int, DateKind> custom;
        bool inCellXfs = false;
        return parse(name, [&](Part& part) {
            QXmlStreamReader& xml = part.xml();
            if (custom.size() > kMaxListed || styles_.size() > kMaxListed)
                return false;
            if (xml.isStartElement()) {
                if (xml.name() == QLatin1String("numFmt")) {
                    custom.insert(attribute(xml, QLatin1String("numFmtId")).toInt(),
                                  customDateKind(attribute(xml, QLatin1String("formatCode"))));
                } else if (xml.name() == QLatin1String("cellXfs")) {
                    inCellXfs = true;
                } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                    const int id = attribute(xml, QLatin1String("numFmtId")).toInt();
                    styles_.append(custom.contains(id) ? custom.value(id) : builtInDateKind(id));
                }
            } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            }
            return true;
        });
    }

    bool readSheet(const QString& name, SourceTable& table)
    {
        int rowNumber = 0;
        QStringList cells;
        int column = 0;  // the current cell's, from 1
        QString type;
        DateKind dateKind = DateKind::None;
        bool inValue = false, inInline = false;
        QString value;
        TextCollector inlineText;

        return parse(name, [&](Part& part) {
            QXmlStreamReader& xml = part.xml();
            if (xml.isStartElement()) {
                const auto tag = xml.name();
                if (tag == QLatin1String("row")) {
                    const int r = attribute(xml, QLatin1String("r")).toInt();
                    rowNumber = r > 0 ? r : rowNumber + 1;
                    cells.clear();
                    column = 0;
                } else if (tag == QLatin1String("c")) {
                    const int c = columnOf(attribute(xml, QLatin1String("r")));
                    column = c > 0 ? c : column + 1;
                    type = attribute(xml, QLatin1String("t"));
                    const int style = attribute(xml, QLatin1String("s")).toInt();
                    dateKind = style >= 0 && style < styles_.size() ? styles_[style] : DateKind::None;
                    value.clear();
                    inlineText = TextCollector();
                } else if (tag == QLatin1String("v")) {
                    inValue = true;
                } else if (tag == QLatin1String("is")) {
                    inInline = true;
                } else if (inInline) {
                    inlineText.take(xml);
                }
            } else if (xml.isEndElement()) {
                const auto tag = xml.name();
                if (tag == QLatin1String("v")) {
                    inValue = false;
                } else if (tag == QLatin1String("is")) {
                    inInline = false;
                } else if (inInline) {
                    inlineText.take(xml);
                } else if (tag == QLatin1String("c")) {
                    const QString text = cellText(type, dateKind, value, inlineText.text).trimmed();
                    if (text.isEmpty())
                        return true;
                    if (column > kMaxColumns) {
                        failure_ = Failure::TooManyColumns;
                        return false;
                    }
                    while (cells.size() < column)
                        cells.append(QString());
                    cells[column - 1] = text;
                } else if (tag == QLatin1String("row")) {
                    if (!ticker_.step(part.unpacked(), std::max(part.declared(), part.unpacked()))) {
                        failure_ = Failure::Cancelled;
                        return false;
                    }
                    if (cells.isEmpty())
                        return true;
                    if (static_cast<qsizetype>(table.rows.size()) == kMaxRows) {
                        failure_ = Failure::TooManyRows;
                        return false;
                    }
                    table.rows.push_back(SourceRow{rowNumber, cells});
                    cells.clear();
                }
            } else if (xml.isCharacters()) {
                if (inValue)
                    value += xml.text();
                else if (inInline)
                    inlineText.take(xml);
            }
            return true;
        });
    }

    // A cell's text by its type: a shared string, an inline string, a
    // formula's text, a truth value, an error, a date, or a number.
    QString cellText(const QString& type, DateKind dateKind, const QString& value, const QString& inlineText) const
    {
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int index = value.trimmed().toInt(&ok);
            return ok && index >= 0 && index < strings_.size() ? strings_[index] : QString();
        }
        if (type == QLatin1String("inlineStr"))
            return inlineText;
        if (type == QLatin1String("str") || type == QLatin1String("e"))
            return value;
        if (type == QLatin1String("b"))
            return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (type == QLatin1String("d")) {
            // An ISO date and time; midnight is left out.
            QString text = value.trimmed().replace(u'T', u' ');
            if (text.endsWith(QLatin1String(" 00:00:00")))
                text.chop(9);
            return text;
        }
        if (dateKind != DateKind::None)
            if (const auto date = serialDate(value, dateKind, from1904_))
                return *date;
        return plainNumber(value.trimmed());
    }

    Memory memory_;
    unzFile zip_ = nullptr;
    QString fileName_;
    detail::ProgressTicker ticker_;
    std::int64_t budget_ = kMaxUnpackedBytes;
    Failure failure_ = Failure::None;
    QStringList strings_;
    QList<DateKind> styles_;
    bool from1904_ = false;
};

}  // namespace

namespace detail {

ReadResult readWorkbook(const QByteArray& bytes, const QString& fileName, const Progress& progress)
{
    Workbook workbook(bytes, fileName, progress);
    return workbook.read();
}

}  // namespace detail
}  // namespace import
