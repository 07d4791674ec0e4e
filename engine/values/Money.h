#pragma once
// Exact amounts of money: a 64-bit count of 1/10,000 yuan, the same
// fixed point the ledger has always stored. No amount is ever a float.

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

class QLocale;

// An amount that no longer fits in 64 bits. Arithmetic on Money throws this
// rather than wrap around, so that a sum gone wrong is never stored.
class MoneyOverflow : public std::overflow_error {
public:
    MoneyOverflow() : std::overflow_error("amount out of range") {}
};

class Money {
public:
    static constexpr std::int64_t kScale = 10000;  // units per yuan

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t units) { return Money(units); }
    static constexpr Money fromYuan(std::int64_t yuan) { return Money(checkedMul(yuan, kScale)); }

    constexpr std::int64_t units() const { return m_units; }
    constexpr bool isZero() const { return m_units == 0; }
    constexpr bool isNegative() const { return m_units < 0; }

    // Shortest decimal form: "150", "150.5", "-0.01"; no group separators.
    QString toString() const;

    // Reads a typed amount with the shared number parser (by default in the
    // Chinese (China) locale); nothing when the text is not a number or does
    // not fit. Digits beyond the fourth decimal
    // place are rounded half to even.
    static std::optional<Money> parse(const QString& text);
    static std::optional<Money> parse(const QString& text, const QLocale& locale);

    // The largest amount a user may type, either sign: 10^12 yuan. Sums of
    // such amounts over a lifetime of rows stay far inside 64 bits.
    static constexpr std::int64_t kMaxTypedYuan = 1'000'000'000'000;
    // Reads an amount the user typed: a number (as parse) within
    // ±kMaxTypedYuan; nothing otherwise, so that the field's own "not a
    // number" message covers it.
    static std::optional<Money> parseAmount(const QString& text);

    // Divides exactly and rounds the quotient to whole fen (two places),
    // half to even; used for per-period and per-day amounts. divisor != 0.
    Money dividedRoundedToFen(std::int64_t divisor) const;

    // Each of these throws MoneyOverflow when the result does not fit.
    constexpr Money operator-() const { return Money(checkedSub(0, m_units)); }
    constexpr Money operator+(Money o) const { return Money(checkedAdd(m_units, o.m_units)); }
    constexpr Money operator-(Money o) const { return Money(checkedSub(m_units, o.m_units)); }
    constexpr Money operator*(std::int64_t factor) const { return Money(checkedMul(m_units, factor)); }
    constexpr Money& operator+=(Money o) { return *this = *this + o; }
    constexpr Money& operator-=(Money o) { return *this = *this - o; }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(std::int64_t units) : m_units(units) {}

    static constexpr std::int64_t checkedAdd(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_add_overflow(a, b, &r))
            throw MoneyOverflow();
        return r;
    }
    static constexpr std::int64_t checkedSub(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_sub_overflow(a, b, &r))
            throw MoneyOverflow();
        return r;
    }
    static constexpr std::int64_t checkedMul(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_mul_overflow(a, b, &r))
            throw MoneyOverflow();
        return r;
    }
    std::int64_t m_units = 0;
};
