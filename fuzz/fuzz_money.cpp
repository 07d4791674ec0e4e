// Money parsing and formatting: an amount that parses writes a text that
// parses back to the same amount; any 64-bit amount survives the round trip;
// a typed amount is within its bounds or refused.

#include "FuzzInput.h"
#include "values/Money.h"

#include <QLocale>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QLocale c = QLocale::c();
    if (size >= 8) {
        std::int64_t units = 0;
        std::memcpy(&units, data, sizeof units);
        const Money m = Money::fromUnits(units);
        const auto back = Money::parse(m.toString(), c);
        FUZZ_CHECK(back && *back == m);
    }
    const QString text = fuzzText(data, size);
    if (const auto m = Money::parse(text, c)) {
        const auto back = Money::parse(m->toString(), c);
        FUZZ_CHECK(back && *back == *m);
        FUZZ_CHECK(!m->toString().contains(u'e'));
    }
    if (const auto typed = Money::parseAmount(text)) {
        constexpr std::int64_t kMax = Money::kMaxTypedYuan * Money::kScale;
        FUZZ_CHECK(typed->units() <= kMax && typed->units() >= -kMax);
        // The sum of two typed amounts and a division to fen stay exact.
        const Money twice = *typed + *typed;
        (void)twice.dividedRoundedToFen(3);
        (void)typed->dividedRoundedToFen(-7);
    }
    return 0;
}
