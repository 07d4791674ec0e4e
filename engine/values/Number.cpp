#include "values/Number.h"

#include "values/Locale.h"

#include <QLocale>
#include <limits>

namespace {

// Exponents this large already overflow or vanish; capping keeps the
// arithmetic below from overflowing itself.
constexpr std::int64_t kExponentCap = 100000;

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QChar singleChar(const QString& s, QChar fallback)
{
    return s.size() == 1 ? s.at(0) : fallback;
}

}  // namespace

std::optional<ParsedNumber> parseNumber(const QString& text, const QLocale& locale)
{
    const QChar point = singleChar(locale.decimalPoint(), u'.');
    const QChar group = singleChar(locale.groupSeparator(), u',');
    const QString s = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = s.size();

    ParsedNumber out;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        out.negative = s[i] == u'-';
        ++i;
    }

    QString mantissa;  // all digits of the mantissa, in order
    qsizetype fractionDigits = 0;
    bool seenPoint = false;
    bool anyDigit = false;
    // Group separators stand between groups of three digits of the whole
    // part, the first group one to three digits: "1,234" but never "1,2,3",
    // which is a list someone typed, not 123.
    bool grouped = false;
    qsizetype groupDigits = 0;  // digits of the whole part since the last separator
    const auto groupsFit = [&] { return !grouped || groupDigits == 3; };
    for (; i < n; ++i) {
        const QChar c = s[i];
        if (isAsciiDigit(c)) {
            mantissa.append(c);
            anyDigit = true;
            if (seenPoint)
                ++fractionDigits;
            else
                ++groupDigits;
        } else if (c == point && !seenPoint) {
            if (!groupsFit())
                return std::nullopt;
            seenPoint = true;
        } else if (c == group && !seenPoint && i > 0 && isAsciiDigit(s[i - 1]) && i + 1 < n && isAsciiDigit(s[i + 1])) {
            if (grouped ? groupDigits != 3 : groupDigits > 3)
                return std::nullopt;
            grouped = true;
            groupDigits = 0;
        } else {
            break;
        }
    }
    if (!anyDigit || (!seenPoint && !groupsFit()))
        return std::nullopt;

    std::int64_t exponent = 0;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (s[i] == u'+' || s[i] == u'-')) {
            negativeExponent = s[i] == u'-';
            ++i;
        }
        if (i >= n || !isAsciiDigit(s[i]))
            return std::nullopt;
        for (; i < n && isAsciiDigit(s[i]); ++i)
            exponent = std::min(kExponentCap, exponent * 10 + (s[i].unicode() - u'0'));
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != n)
        return std::nullopt;

    // Normalise: no leading zeros, no trailing zeros (moved into the exponent).
    qsizetype first = 0;
    while (first < mantissa.size() && mantissa[first] == u'0')
        ++first;
    qsizetype last = mantissa.size();
    while (last > first && mantissa[last - 1] == u'0')
        --last;
    out.digits = mantissa.mid(first, last - first);
    out.exponent = out.digits.isEmpty() ? 0 : exponent - fractionDigits + (mantissa.size() - last);
    if (out.digits.isEmpty())
        out.negative = false;
    return out;
}

std::optional<ParsedNumber> parseNumber(const QString& text)
{
    return parseNumber(text, chinaLocale());
}

bool isNumeric(const QString& text)
{
    return parseNumber(text).has_value();
}

std::optional<std::int64_t> ParsedNumber::toScaledInteger(int places) const
{
    if (digits.isEmpty())
        return 0;
    const std::int64_t shift = exponent + places;
    QString whole = digits;
    bool roundUp = false;
    if (shift >= 0) {
        if (digits.size() + shift > 19)
            return std::nullopt;
        whole += QString(static_cast<qsizetype>(shift), u'0');
    } else {
        const std::int64_t cut = -shift;
        if (cut > digits.size()) {
            // Everything lies below the last kept place: only 0.5 and above rounds up,
            // and a value with fewer digits than the cut is below 0.5 of that place.
            return 0;
        }
        whole = digits.left(digits.size() - cut);
        const QString dropped = digits.right(cut);
        const QChar firstDropped = dropped.at(0);
        const bool restNonZero = dropped.size() > 1;  // digits have no trailing zeros
        if (firstDropped > u'5' || (firstDropped == u'5' && restNonZero)) {
            roundUp = true;
        } else if (firstDropped == u'5') {
            const QChar lastKept = whole.isEmpty() ? u'0' : whole.back();
            roundUp = (lastKept.unicode() - u'0') % 2 == 1;
        }
        if (whole.size() > 19)
            return std::nullopt;
    }
    // Accumulate with overflow checks (19 digits may still exceed int64).
    std::uint64_t value = 0;
    for (QChar c : whole) {
        const std::uint64_t d = c.unicode() - u'0';
        if (value > (std::numeric_limits<std::uint64_t>::max() - d) / 10)
            return std::nullopt;
        value = value * 10 + d;
    }
    if (roundUp)
        ++value;
    // A negative value reaches one further than a positive one: the most
    // negative amount must read back from its own text.
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    if (value > limit)
        return std::nullopt;
    return static_cast<std::int64_t>(negative ? 0 - value : value);
}

double ParsedNumber::toDouble() const
{
    if (digits.isEmpty())
        return 0.0;
    const QString text = (negative ? QStringLiteral("-") : QString()) + digits + u'e' + QString::number(exponent);
    return text.toDouble();  // QString::toDouble always uses the C locale
}
