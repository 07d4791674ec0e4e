// The one number parser: any text, in the C and the China locale. Whatever it
// accepts scales without overflow or is refused, and reads back the same from
// its own digits.

#include "FuzzInput.h"
#include "values/Number.h"

#include <QLocale>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzzText(data, size);
    static const QLocale c = QLocale::c();
    static const QLocale china(QLocale::Chinese, QLocale::China);
    for (const QLocale* locale : {&c, &china}) {
        const auto parsed = parseNumber(text, *locale);
        if (!parsed)
            continue;
        FUZZ_CHECK(parsed->digits.isEmpty() || (parsed->digits.front() != u'0' && parsed->digits.back() != u'0'));
        FUZZ_CHECK(!(parsed->isZero() && parsed->negative));
        for (int places : {0, 2, 4}) {
            const auto scaled = parsed->toScaledInteger(places);
            (void)scaled;
        }
        (void)parsed->toDouble();
        // The normal form reads back as the same number.
        const QString normal = (parsed->negative ? QStringLiteral("-") : QString())
                               + (parsed->isZero() ? QStringLiteral("0") : parsed->digits) + u'e'
                               + QString::number(parsed->exponent);
        const auto again = parseNumber(normal, QLocale::c());
        FUZZ_CHECK(again && again->digits == parsed->digits && again->negative == parsed->negative);
        // The exponent is capped when read, so only compare exponents the text could state.
        if (parsed->exponent > -50000 && parsed->exponent < 50000)
            FUZZ_CHECK(again->exponent == parsed->exponent);
    }
    return 0;
}
