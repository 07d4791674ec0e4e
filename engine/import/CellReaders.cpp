// The cell readers: an amount and a date as statements and bills write them.

#include "import/HeadingWords.h"
#include "import/StatementImport.h"

#include <QRegularExpression>

namespace import {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Digits with group separators only between groups of three ("1,234,567"),
// or digits alone; "1,2,3" is no amount but a list.
bool wellGrouped(QStringView whole)
{
    const auto groups = whole.split(u',');
    if (groups.size() == 1)
        return !whole.isEmpty();
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const qsizetype size = groups[i].size();
        if (i == 0 ? (size < 1 || size > 3) : size != 3)
            return false;
    }
    return true;
}

}  // namespace

std::optional<Money> readAmount(const QString& text)
{
    QString t = plainForms(text).trimmed();
    bool negative = false;
    bool signed_ = false;
    const auto takeSign = [&](QChar c) {
        if (signed_)
            return false;
        signed_ = true;
        negative = c != u'+';
        return true;
    };
    // Parentheses around an amount mean negative, as in accounting.
    if (t.startsWith(u'(') && t.endsWith(u')')) {
        t = t.mid(1, t.size() - 2).trimmed();
        signed_ = negative = true;
    }
    const auto isMinus = [](QChar c) { return c == u'-' || c == u'\u2212'; };
    // The sign and the currency, in whichever order and either end.
    bool changed = true;
    while (changed && !t.isEmpty()) {
        changed = false;
        if (t.startsWith(u'¥') || t.startsWith(u'\uFFE5') || t.startsWith(QLatin1String("RMB"))
            || t.startsWith(QLatin1String("CNY"))) {
            t = t.mid(t.front() == u'R' || t.front() == u'C' ? 3 : 1).trimmed();
            changed = true;
        } else if (t.endsWith(u'元')) {
            t = t.chopped(1).trimmed();
            changed = true;
        } else if (t.front() == u'+' || isMinus(t.front())) {
            if (!takeSign(isMinus(t.front()) ? u'-' : u'+'))
                return std::nullopt;
            t = t.mid(1).trimmed();
            changed = true;
        } else if (t.back() == u'+' || isMinus(t.back())) {
            if (!takeSign(isMinus(t.back()) ? u'-' : u'+'))
                return std::nullopt;
            t = t.chopped(1).trimmed();
            changed = true;
        }
    }
    if (t.isEmpty())
        return std::nullopt;
    const qsizetype point = t.indexOf(u'.');
    const QStringView whole = QStringView(t).left(point < 0 ? t.size() : point);
    const QStringView fraction = point < 0 ? QStringView() : QStringView(t).mid(point + 1);
    if (point >= 0 && fraction.isEmpty() && whole.isEmpty())
        return std::nullopt;
    for (const QChar c : whole) {
        if (!isDigit(c) && c != u',')
            return std::nullopt;
    }
    for (const QChar c : fraction) {
        if (!isDigit(c))
            return std::nullopt;
    }
    if (!whole.isEmpty() && !wellGrouped(whole))
        return std::nullopt;
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    // The plain digits go to the one number parser of the program: exact,
    // with the typed amounts' limit.
    QString plain = negative ? QStringLiteral("-") : QString();
    plain += whole.toString().remove(u',');
    if (plain.isEmpty() || plain == QLatin1String("-"))
        plain += u'0';
    if (!fraction.isEmpty())
        plain += u'.' + fraction.toString();
    return Money::parseAmount(plain);
}

std::optional<QDate> readDate(const QString& text)
{
    const QString t = plainForms(text).trimmed();
    // Year, month and day with a separator, each with a time or none.
    static const QRegularExpression separated(QStringLiteral(
        R"(^(\d{4})\s*([-/.年])\s*(\d{1,2})\s*([-/.月])\s*(\d{1,2})\s*日?(?:(?:\s+|T)\d{1,2}[:：]\d{1,2}(?:[:：]\d{1,2}(?:\.\d+)?)?)?$)"));
    // 20261203, with a time (142210, 14:22:10) or none.
    static const QRegularExpression compact(
        QStringLiteral(R"(^(\d{4})(\d{2})(\d{2})(?:\s*(?:\d{6}|\d{1,2}:\d{2}(?::\d{2})?))?$)"));
    // A day as a spreadsheet counts it, from 1899-12-30: from 1954 to 2119.
    static const QRegularExpression serial(QStringLiteral(R"(^([2-7]\d{4})(?:\.\d+)?$)"));

    if (const auto m = separated.match(t); m.hasMatch()) {
        // 年 goes with 月, and a dash with a dash: 2026-12/3 is no date.
        const QString first = m.captured(2);
        const QString second = m.captured(4);
        if ((first == u"年") != (second == u"月") || (first != u"年" && first != second))
            return std::nullopt;
        const QDate d(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(5).toInt());
        return d.isValid() ? std::optional(d) : std::nullopt;
    }
    if (const auto m = compact.match(t); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        return d.isValid() ? std::optional(d) : std::nullopt;
    }
    if (const auto m = serial.match(t); m.hasMatch())
        return QDate(1899, 12, 30).addDays(m.captured(1).toInt());
    return std::nullopt;
}

}  // namespace import
