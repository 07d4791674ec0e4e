#include "values/Money.h"

#include "values/Number.h"

#include "values/Locale.h"

#include <QLocale>
#include <cstdlib>

QString Money::toString() const
{
    const std::uint64_t magnitude =
        m_units < 0 ? 0 - static_cast<std::uint64_t>(m_units) : static_cast<std::uint64_t>(m_units);
    std::uint64_t whole = magnitude / kScale;
    std::uint64_t fraction = magnitude % kScale;
    // Written backwards into one buffer: lists show an amount on every row,
    // and building it from pieces cost several allocations each.
    char16_t out[32];
    int start = 32;
    if (fraction != 0) {
        int places = 4;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --places;
        }
        for (; places > 0; --places) {
            out[--start] = static_cast<char16_t>(u'0' + fraction % 10);
            fraction /= 10;
        }
        out[--start] = u'.';
    }
    do {
        out[--start] = static_cast<char16_t>(u'0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (m_units < 0)
        out[--start] = u'-';
    return QString::fromUtf16(out + start, 32 - start);
}

std::optional<Money> Money::parse(const QString& text, const QLocale& locale)
{
    const auto number = parseNumber(text, locale);
    if (!number)
        return std::nullopt;
    const auto units = number->toScaledInteger(4);
    if (!units)
        return std::nullopt;
    return Money(*units);
}

std::optional<Money> Money::parse(const QString& text)
{
    return parse(text, chinaLocale());
}

std::optional<Money> Money::parseAmount(const QString& text)
{
    const auto amount = parse(text);
    if (!amount)
        return std::nullopt;
    constexpr std::int64_t kMax = kMaxTypedYuan * kScale;
    if (amount->m_units > kMax || amount->m_units < -kMax)
        return std::nullopt;
    return amount;
}

Money Money::dividedRoundedToFen(std::int64_t divisor) const
{
    // Work in fen (100 units) so that the rounding is to two decimal places.
    constexpr std::int64_t kUnitsPerFen = kScale / 100;
    const std::int64_t d = checkedMul(divisor, kUnitsPerFen);
    std::int64_t q = m_units / d;
    std::int64_t r = m_units % d;
    if (r != 0) {
        // Compare 2|r| with |d| to round half to even, away from the truncated quotient.
        const std::int64_t twiceR = 2 * (r < 0 ? -r : r);
        const std::int64_t absD = d < 0 ? -d : d;
        const bool negativeQuotient = (m_units < 0) != (d < 0);
        if (twiceR > absD || (twiceR == absD && (q % 2 != 0)))
            q += negativeQuotient ? -1 : 1;
    }
    return Money(q * kUnitsPerFen);
}
