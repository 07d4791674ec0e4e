#pragma once
// The fuzzers' bytes as a text: as UTF-8 when the first byte is even, else
// as UTF-16, so that every QChar (lone surrogates included) can be reached.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

inline QString fuzzText(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return QString();
    const auto* bytes = reinterpret_cast<const char*>(data + 1);
    const auto n = static_cast<qsizetype>(size - 1);
    if (data[0] % 2 == 0)
        return QString::fromUtf8(bytes, n);
    QString text(n / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < n / 2; ++i)
        text[i] = QChar(static_cast<char16_t>(data[1 + 2 * i] | (data[2 + 2 * i] << 8)));
    return text;
}

// A property that must hold for every input; a failure stops the fuzzer with
// the input saved.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            std::abort();                                                                                              \
    } while (false)
