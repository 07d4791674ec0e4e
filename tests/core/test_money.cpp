/*
 * Tests how typed text becomes a Money amount. parseNumber reads text under a locale and reports
 * whether it is a number, while Money::parse turns it into a signed 64-bit count of
 * ten-thousandths (150 is 1500000 units), rounding extra places half to even and refusing values
 * that don't fit. Money::toString prints the shortest decimal form, and dividedRoundedToFen
 * divides and rounds to two places, also half to even. Both parsers are run on the same texts, so
 * they must agree on what counts as a number.
 */
#include "Money.h"
#include "Number.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// numeric is what both parseNumber and Money::parse must report for text; units is checked only
// when Money::parse succeeds.
struct ParseCase {
    const char* text;
    bool numeric;
    std::int64_t units;  // when numeric and representable
};

TEST(Money, ParsesTypedAmountsExactly)
{
    // Units are ten-thousandths: "1,234.5" is 1234.5 × 10000 = 12345000, "1.5E-2" is 0.015 × 10000
    // = 150, and the last accepted text is exactly INT64_MAX units.
    const ParseCase cases[] = {
        {"150", true, 1500000},
        {"  150.5 ", true, 1505000},
        {"-0.01", true, -100},
        {"+3", true, 30000},
        {"1,234.5", true, 12345000},
        {"12,34", true, 12340000},         // separators only between digits of the whole part
        {".5", true, 5000},
        {"5.", true, 50000},
        {"1e3", true, 10000000},
        {"1.5E-2", true, 150},
        {"0.00005", true, 0},             // half to even: 0.0000|5 rounds down to 0
        {"0.00015", true, 2},             // 0.0001|5 rounds up to the even 0.0002
        {"0.000151", true, 2},
        {"-2.00025", true, -20002},
        {"922337203685477.5807", true, INT64_MAX},
        {"", false, 0},
        {"   ", false, 0},
        {".", false, 0},
        {"-", false, 0},
        {"1.2.3", false, 0},
        {",12", false, 0},
        {"12,", false, 0},
        {"1,,2", false, 0},
        {"12,3.4,5", false, 0},
        {"e5", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"12a", false, 0},
        {"+-1", false, 0},
        {"１２", false, 0},  // full-width digits are not a typed amount
    };
    // The Chinese (China) locale reads ',' as the group separator and '.' as the decimal point, as
    // these cases assume.
    const QLocale zh(QLocale::Chinese, QLocale::China);
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        // parseNumber must accept exactly the texts that Money::parse accepts in this table.
        EXPECT_EQ(parseNumber(text, zh).has_value(), c.numeric);
        const auto money = Money::parse(text, zh);
        ASSERT_EQ(money.has_value(), c.numeric);
        if (money) {
            EXPECT_EQ(money->units(), c.units);
        }
    }
}

TEST(Money, NumbersTooLargeForAnAmountAreRefusedNotWrapped)
{
    const QLocale zh(QLocale::Chinese, QLocale::China);
    // Each text is a valid number outside the int64 range of units; the first is one unit past
    // INT64_MAX.
    for (const char* text : {"922337203685477.5808", "1e30", "-99999999999999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(parseNumber(QString::fromUtf8(text), zh).has_value());
        EXPECT_FALSE(Money::parse(QString::fromUtf8(text), zh).has_value());
    }
    // An exponent this small underflows to 0 units instead of being refused.
    EXPECT_EQ(Money::parse(QStringLiteral("1e-99999999999"), zh)->units(), 0);
}

TEST(Money, RatesReadAsDoubles)
{
    const QLocale zh(QLocale::Chinese, QLocale::China);
    EXPECT_DOUBLE_EQ(parseNumber(QStringLiteral("0.05"), zh)->toDouble(), 0.05);
    // "-1,200.5e-2" reads as -1200.5 × 0.01 = -12.005.
    EXPECT_DOUBLE_EQ(parseNumber(QStringLiteral("-1,200.5e-2"), zh)->toDouble(), -12.005);
}

TEST(Money, ShowsShortestDecimalForm)
{
    // INT64_MIN, whose magnitude is one unit above INT64_MAX, must still print as its exact
    // negative value.
    const std::pair<std::int64_t, const char*> cases[] = {
        {1500000, "150"}, {1505000, "150.5"}, {-100, "-0.01"}, {0, "0"},
        {1, "0.0001"},    {-12345678, "-1234.5678"}, {INT64_MIN, "-922337203685477.5808"},
    };
    for (const auto& [units, text] : cases)
        EXPECT_EQ(Money::fromUnits(units).toString().toStdString(), text);
}

TEST(Money, DividesToWholeFenHalfToEven)
{
    struct Case {
        const char* amount;
        std::int64_t divisor;
        const char* expected;
    };
    // 100 / 3 = 33.333… gives 33.33, while 1000.5 / 12 = 83.375 lies exactly halfway and rounds to
    // the even 83.38.
    const Case cases[] = {
        {"100", 3, "33.33"},
        {"200", 3, "66.67"},
        {"0.05", 2, "0.02"},   // 0.025 -> 0.02 (even)
        {"0.15", 2, "0.08"},   // 0.075 -> 0.08 (even)
        {"-0.05", 2, "-0.02"},
        {"-200", 3, "-66.67"},
        {"1000.5", 12, "83.38"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const Money m = *Money::parse(QString::fromUtf8(c.amount), QLocale(QLocale::Chinese, QLocale::China));
        EXPECT_EQ(m.dividedRoundedToFen(c.divisor).toString().toStdString(), c.expected);
    }
}

}  // namespace
