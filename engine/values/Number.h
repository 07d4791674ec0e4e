#pragma once
// The one answer to "does this text read as a number?". Every numeric check
// of the program goes through here, so that a text accepted in one window is
// accepted in all of them.
//
// Accepted: surrounding blanks, an optional sign, digits that may carry group
// separators between them, at most one decimal point, an optional exponent
// (e or E, optional sign, digits). At least one digit before the exponent.

#include <QString>
#include <cstdint>
#include <optional>

class QLocale;

// A number exactly as typed: sign * digits * 10^exponent.
struct ParsedNumber {
    bool negative = false;
    QString digits;  // significant decimal digits, no leading zeros ("" means zero)
    std::int64_t exponent = 0;

    bool isZero() const { return digits.isEmpty(); }
    // Scaled to `places` decimal places and rounded half to even; nothing
    // when the result does not fit in 64 bits.
    std::optional<std::int64_t> toScaledInteger(int places) const;
    double toDouble() const;
};

// Uses the decimal point and group separator of `locale`.
std::optional<ParsedNumber> parseNumber(const QString& text, const QLocale& locale);
// The same with the Chinese (China) locale (decimal point ".", group
// separator ","), whatever the desktop's locale is.
std::optional<ParsedNumber> parseNumber(const QString& text);
bool isNumeric(const QString& text);
