// Text statements (CSV, TXT, and the ".xls" downloads that are really text):
// the encoding found from the bytes, the separator from how the lines split,
// then every line that is not blank kept as a row, preamble and summary lines
// included; the heading matcher decides which rows are data.

#include "import/ReaderSupport.h"
#include "import/SourceTable.h"

#include <QStringDecoder>
#include <array>
#include <map>

namespace import {
namespace {

using detail::refusal;

struct Decoded {
    QString text;
    QString encoding;
};

// UTF-16 without a byte order mark: the digits, separators and line breaks
// of a statement are ASCII, so one byte of each such pair is zero, always on
// the same side, while the other side almost never is.
QString utf16ByZeros(const QByteArray& bytes)
{
    const qsizetype pairs = std::min<qsizetype>(bytes.size(), 64 * 1024) / 2;
    if (pairs == 0)
        return {};
    qsizetype zeroFirst = 0, zeroSecond = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        zeroFirst += bytes[2 * i] == '\0';
        zeroSecond += bytes[2 * i + 1] == '\0';
    }
    if (zeroSecond * 4 >= pairs && zeroFirst * 50 <= pairs)
        return QStringLiteral("UTF-16LE");
    if (zeroFirst * 4 >= pairs && zeroSecond * 50 <= pairs)
        return QStringLiteral("UTF-16BE");
    return {};
}

Decoded decode(const QByteArray& bytes)
{
    QByteArrayView body(bytes);
    QString encoding;
    QStringConverter::Encoding kind = QStringConverter::Utf8;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        body = body.sliced(3);
        encoding = QStringLiteral("UTF-8");
    } else if (bytes.startsWith("\xFF\xFE")) {
        body = body.sliced(2);
        encoding = QStringLiteral("UTF-16LE");
        kind = QStringConverter::Utf16LE;
    } else if (bytes.startsWith("\xFE\xFF")) {
        body = body.sliced(2);
        encoding = QStringLiteral("UTF-16BE");
        kind = QStringConverter::Utf16BE;
    } else if (const QString utf16 = utf16ByZeros(bytes); !utf16.isEmpty()) {
        encoding = utf16;
        kind = utf16 == QLatin1String("UTF-16LE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
    }
    if (!encoding.isEmpty()) {
        QStringDecoder decoder(kind, QStringConverter::Flag::Stateless);
        return {decoder.decode(body), encoding};
    }
    // No mark: UTF-8 only when every byte sequence is valid UTF-8 (plain
    // ASCII is too); otherwise the Chinese national encoding, of which GBK
    // and GB2312 are parts.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError())
        return {text, QStringLiteral("UTF-8")};
    QStringDecoder gb("GB18030", QStringConverter::Flag::Stateless);
    return {gb.decode(body), QStringLiteral("GB18030")};
}

// Binary data read as text: a NUL, or more than one character in twenty a
// control character or one the decoder could not read. A real statement has
// none of these.
bool looksBinary(const QString& text)
{
    qsizetype odd = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0)
            return true;
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || (u >= 0x7F && u < 0xA0) || u == 0xFFFD)
            ++odd;
    }
    return odd * 20 > text.size();
}

enum class Step { Row, End, TooWide };

// Splits the text into records: fields apart by `sep`, a field in double
// quotes may hold the separator, line breaks and doubled quotes. A quote
// that is never closed is taken as an ordinary character, so that one stray
// quote does not swallow the rest of the file.
class Splitter {
public:
    Splitter(const QString& text, QChar sep) : text_(text), sep_(sep) {}

    qsizetype position() const { return pos_; }

    // The next record and the line it starts on.
    Step next(QStringList& cells, int& line)
    {
        cells.clear();
        if (pos_ >= text_.size())
            return Step::End;
        line = line_;
        for (;;) {
            if (cells.size() == kMaxColumns)
                return Step::TooWide;
            cells.append(field());
            if (pos_ >= text_.size())
                return Step::Row;
            const QChar c = text_[pos_];
            ++pos_;
            if (c == sep_)
                continue;
            // A line break: \r\n, \n or \r.
            if (c == u'\r' && pos_ < text_.size() && text_[pos_] == u'\n')
                ++pos_;
            ++line_;
            return Step::Row;
        }
    }

private:
    bool endsField(QChar c) const { return c == sep_ || c == u'\n' || c == u'\r'; }

    QString field()
    {
        qsizetype p = pos_;
        while (p < text_.size() && (text_[p] == u' ' || (text_[p] == u'\t' && sep_ != u'\t')))
            ++p;
        QString cell;
        if (p < text_.size() && text_[p] == u'"' && quoted(p + 1, cell)) {
            // Anything after the closing quote up to the separator belongs
            // to the field too (a lenient reading of a careless writer).
            const qsizetype start = pos_;
            while (pos_ < text_.size() && !endsField(text_[pos_]))
                ++pos_;
            cell += QStringView(text_).sliced(start, pos_ - start);
        } else {
            const qsizetype start = pos_;
            while (pos_ < text_.size() && !endsField(text_[pos_]))
                ++pos_;
            cell = text_.sliced(start, pos_ - start);
        }
        return clean(cell);
    }

    // Reads a quoted field from just after its opening quote; false (and
    // nothing moved) when the quote is never closed.
    bool quoted(qsizetype p, QString& cell)
    {
        int breaks = 0;
        while (p < text_.size()) {
            const QChar c = text_[p];
            if (c == u'"') {
                if (p + 1 < text_.size() && text_[p + 1] == u'"') {
                    cell += u'"';
                    p += 2;
                    continue;
                }
                pos_ = p + 1;
                line_ += breaks;
                return true;
            }
            if (c == u'\r' || c == u'\n') {
                if (c == u'\r' && p + 1 < text_.size() && text_[p + 1] == u'\n')
                    ++p;
                ++breaks;
                cell += u'\n';
            } else {
                cell += c;
            }
            ++p;
        }
        cell.clear();
        return false;
    }

    // Trimmed; a spreadsheet's ="0123" (written so that a number keeps its
    // leading zeros and all its digits) gives its text.
    static QString clean(const QString& cell)
    {
        QString t = cell.trimmed();
        if (t.size() >= 3 && t.startsWith(QLatin1String("=\"")) && t.endsWith(u'"'))
            t = t.sliced(2, t.size() - 3).trimmed();
        return t;
    }

    const QString& text_;
    QChar sep_;
    qsizetype pos_ = 0;
    int line_ = 1;
};

bool blank(const QStringList& cells)
{
    for (const QString& cell : cells)
        if (!cell.isEmpty())
            return false;
    return true;
}

// The separator that splits the most of the first records into the same
// number of fields, more than one; comma first when they tie.
QChar findSeparator(const QString& text)
{
    constexpr int kSample = 200;
    QChar best = u',';
    int bestScore = 0;
    for (const QChar sep : {QChar(u','), QChar(u'\t'), QChar(u';')}) {
        Splitter splitter(text, sep);
        std::map<qsizetype, int> byWidth;
        QStringList cells;
        int line = 0;
        for (int n = 0; n < kSample;) {
            const Step step = splitter.next(cells, line);
            if (step == Step::End)
                break;
            if (step == Step::TooWide || blank(cells))
                continue;
            ++n;
            if (cells.size() > 1)
                ++byWidth[cells.size()];
        }
        int score = 0;
        for (const auto& [width, count] : byWidth)
            score = std::max(score, count);
        if (score > bestScore) {
            bestScore = score;
            best = sep;
        }
    }
    return best;
}

}  // namespace

ReadResult readText(const QByteArray& bytes, const QString& fileName, const Progress& progress)
{
    if (bytes.isEmpty())
        return refusal(fileName, detail::emptyFile());
    if (bytes.size() > kMaxFileBytes)
        return refusal(fileName, detail::tooLarge());
    detail::ProgressTicker ticker(progress, 4096);
    if (!ticker.ask(0, bytes.size()))
        return detail::cancelled(fileName);

    const Decoded decoded = decode(bytes);
    if (looksBinary(decoded.text))
        return refusal(fileName, QStringLiteral("文件内容不是文字，也不是 Excel 工作簿或 OFX 文件"));

    SourceTable table;
    table.fileName = fileName;
    table.format = SourceFormat::Text;
    table.encoding = decoded.encoding;

    const QString& text = decoded.text;
    const qsizetype total = text.size();
    Splitter splitter(text, findSeparator(text));
    QStringList cells;
    int line = 0;
    for (;;) {
        const Step step = splitter.next(cells, line);
        if (step == Step::End)
            break;
        if (step == Step::TooWide)
            return refusal(fileName, detail::tooManyColumns());
        // The share read, scaled to the file's bytes as the caller knows them.
        if (!ticker.step(splitter.position() * bytes.size() / std::max<qsizetype>(total, 1), bytes.size()))
            return detail::cancelled(fileName);
        if (blank(cells))
            continue;
        if (static_cast<qsizetype>(table.rows.size()) == kMaxRows)
            return refusal(fileName, detail::tooManyRows());
        table.rows.push_back(SourceRow{line, cells});
    }
    if (table.rows.empty())
        return refusal(fileName, detail::emptyFile());
    if (!ticker.ask(bytes.size(), bytes.size()))
        return detail::cancelled(fileName);
    return table;
}

}  // namespace import
