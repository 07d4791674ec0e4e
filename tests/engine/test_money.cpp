/*
 * Tests the money value type and the number parser it builds on. Typed text becomes an exact count
 * of ten-thousandths of a yuan, so "150" reads as 1500000 units, and digits past the fourth
 * decimal are rounded half to even. The tests also cover refusing values outside 64 bits, printing
 * the shortest decimal, dividing to whole fen, arithmetic that throws MoneyOverflow instead of
 * wrapping, and the trillion-yuan bound on typed amounts. Each test walks a table of cases, with
 * SCOPED_TRACE naming the failing one.
 */
#include "values/Money.h"
#include "values/Number.h"

#include <QLocale>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

struct ParseCase {
    const char* text;
    bool numeric;
    // Read only when the text parses, so a refused case's 0 is never compared.
    std::int64_t units;  // when numeric and representable
};

TEST(Money, ParsesTypedAmountsExactly)
{
    // Worked example: "1,234.5" has valid grouping, and 1234.5 × 10000 gives 12345000. In
    // "0.00015" the digit after the fourth decimal is exactly 5 and the kept digit 1 is odd, so it
    // rounds up to 2 units.
    const ParseCase cases[] = {
        {"150", true, 1500000},
        {"  150.5 ", true, 1505000},
        {"-0.01", true, -100},
        {"+3", true, 30000},
        {"1,234.5", true, 12345000},
        // Group separators stand only between groups of three digits of the
        // whole part: "1,2,3" is a list, not 123.
        {"12,34", false, 0},
        {"1,2,3", false, 0},
        {"1,23", false, 0},
        {"1234,567", false, 0},
        {"12,345,6", false, 0},
        {"1,234,567.89", true, 12345678900},
        {"-12,345", true, -123450000},
        {"1.234,5", false, 0},
        {".5", true, 5000},
        {"5.", true, 50000},
        {"1e3", true, 10000000},
        {"1.5E-2", true, 150},
        {"0.00005", true, 0},  // half to even: 0.0000|5 rounds down to 0
        {"0.00015", true, 2},  // 0.0001|5 rounds up to the even 0.0002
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
    // The locale is passed explicitly, so these results do not follow the process's default
    // locale.
    const QLocale zh(QLocale::Chinese, QLocale::China);
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        // The two parsers agree on every case here because each numeric case also fits in an
        // amount.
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
    // parseNumber accepts these while Money refuses them: "922337203685477.5808" is one unit above
    // INT64_MAX, 9223372036854775807 units.
    for (const char* text : {"922337203685477.5808", "1e30", "-99999999999999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(parseNumber(QString::fromUtf8(text), zh).has_value());
        EXPECT_FALSE(Money::parse(QString::fromUtf8(text), zh).has_value());
    }
    // A huge negative exponent rounds to zero units instead of being refused.
    EXPECT_EQ(Money::parse(QStringLiteral("1e-99999999999"), zh)->units(), 0);
}

TEST(Money, RatesReadAsDoubles)
{
    const QLocale zh(QLocale::Chinese, QLocale::China);
    EXPECT_DOUBLE_EQ(parseNumber(QStringLiteral("0.05"), zh)->toDouble(), 0.05);
    // Grouping and an exponent combine: -1200.5 × 10^-2 gives -12.005.
    EXPECT_DOUBLE_EQ(parseNumber(QStringLiteral("-1,200.5e-2"), zh)->toDouble(), -12.005);
}

TEST(Money, ShowsShortestDecimalForm)
{
    // Trailing zeros are dropped. INT64_MIN prints in full even though its negation does not fit.
    const std::pair<std::int64_t, const char*> cases[] = {
        {1500000, "150"},
        {1505000, "150.5"},
        {-100, "-0.01"},
        {0, "0"},
        {1, "0.0001"},
        {-12345678, "-1234.5678"},
        {INT64_MIN, "-922337203685477.5808"},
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
    // A fen is 0.01 yuan. Worked example: 1000.5 / 12 = 83.375 is a tie, and half to even picks
    // 83.38 because 8 is even.
    const Case cases[] = {
        {"100", 3, "33.33"},   {"200", 3, "66.67"},   {"0.05", 2, "0.02"},  // 0.025 -> 0.02 (even)
        {"0.15", 2, "0.08"},                                                // 0.075 -> 0.08 (even)
        {"-0.05", 2, "-0.02"}, {"-200", 3, "-66.67"}, {"1000.5", 12, "83.38"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const Money m = *Money::parse(QString::fromUtf8(c.amount), QLocale(QLocale::Chinese, QLocale::China));
        EXPECT_EQ(m.dividedRoundedToFen(c.divisor).toString().toStdString(), c.expected);
    }
}

TEST(Money, ArithmeticThrowsRatherThanWraps)
{
    constexpr std::int64_t kMax = INT64_MAX;
    constexpr std::int64_t kMin = INT64_MIN;
    const Money max = Money::fromUnits(kMax);
    const Money min = Money::fromUnits(kMin);
    const Money one = Money::fromUnits(1);
    struct Case {
        const char* what;
        // Wrapping each case in a function defers the computation, so EXPECT_THROW can run it
        // inside its own check.
        std::function<Money()> run;
        std::optional<std::int64_t> units;  // nothing: throws MoneyOverflow
    };
    // INT64_MIN's magnitude exceeds INT64_MAX's by one, so min + max gives -1, while negating min
    // or subtracting it from zero overflows.
    const Case cases[] = {
        {"max + 0", [&] { return max + Money(); }, kMax},
        {"max + 1", [&] { return max + one; }, std::nullopt},
        {"min + max", [&] { return min + max; }, -1},
        {"min + -1", [&] { return min + -one; }, std::nullopt},
        {"min - 1", [&] { return min - one; }, std::nullopt},
        {"max - -1", [&] { return max - -one; }, std::nullopt},
        {"0 - max", [&] { return Money() - max; }, -kMax},
        {"0 - min", [&] { return Money() - min; }, std::nullopt},
        {"-min", [&] { return -min; }, std::nullopt},
        {"-max", [&] { return -max; }, -kMax},
        {"max += 1",
         [&] {
             Money m = max;
             m += one;
             return m;
         },
         std::nullopt},
        {"min -= 1",
         [&] {
             Money m = min;
             m -= one;
             return m;
         },
         std::nullopt},
        {"max * 1", [&] { return max * 1; }, kMax},
        {"max * -1", [&] { return max * -1; }, -kMax},
        {"min * -1", [&] { return min * -1; }, std::nullopt},
        {"(max / 2 + 1) * 2", [&] { return Money::fromUnits(kMax / 2 + 1) * 2; }, std::nullopt},
        {"922337203685477 yuan", [] { return Money::fromYuan(922337203685477); }, 9223372036854770000},
        {"922337203685478 yuan", [] { return Money::fromYuan(922337203685478); }, std::nullopt},
        {"-922337203685478 yuan", [] { return Money::fromYuan(-922337203685478); }, std::nullopt},
        // The limit case that once wrapped: a limit lowered from the largest
        // amount to its negative.
        {"limit change", [] { return Money::fromYuan(922337203685477) - Money::fromYuan(-922337203685477); },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.units) {
            EXPECT_EQ(c.run().units(), *c.units);
        } else {
            EXPECT_THROW(c.run(), MoneyOverflow);
        }
    }
    // Still usable in constant expressions.
    static_assert((Money::fromYuan(2) + Money::fromUnits(5) - Money::fromYuan(1)).units() == 10005);
    static_assert((Money::fromYuan(3) * 4).units() == 120000);
}

TEST(Money, TypedAmountsStayWithinATrillionYuan)
{
    // parseAmount takes no locale and accepts magnitudes up to 10^12 yuan inclusive.
    // "922337203685477" would fit in Money but is over this bound, while 999999999999.9999 yuan
    // gives 9999999999999999 units.
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"1000000000000", 1'000'000'000'000 * Money::kScale},
        {"-1000000000000", -1'000'000'000'000 * Money::kScale},
        {"1e12", 1'000'000'000'000 * Money::kScale},
        {"1,000,000,000,000.00", 1'000'000'000'000 * Money::kScale},
        {"999999999999.9999", 9'999'999'999'999'999},
        {"1000000000000.0001", std::nullopt},
        {"-1000000000000.0001", std::nullopt},
        {"1.0000000000001e12", std::nullopt},
        {"922337203685477", std::nullopt},
        {"-922337203685477", std::nullopt},
        {"1e30", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto& [text, units] : cases) {
        SCOPED_TRACE(text);
        const std::optional<Money> amount = Money::parseAmount(QString::fromUtf8(text));
        ASSERT_EQ(amount.has_value(), units.has_value());
        if (amount) {
            EXPECT_EQ(amount->units(), *units);
        }
    }
}

}  // namespace
