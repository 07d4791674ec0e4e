// The date readers: the stored form, the day at the start of a stored date,
// and the short form the lists show. A date read back is written in the
// stored form and reads back the same.

#include "FuzzInput.h"
#include "values/Dates.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzzText(data, size);
    if (const auto when = dates::fromDbText(text)) {
        FUZZ_CHECK(when->isValid());
        const QString stored = dates::toDbText(*when);
        const auto again = dates::fromDbText(stored);
        FUZZ_CHECK(again && *again == *when);
    }
    if (const auto day = dates::dayFromDbText(text)) {
        FUZZ_CHECK(day->isValid());
        FUZZ_CHECK(dates::toDbText(*day).left(10) == text.left(10));
        (void)dates::cycleDate(*day, dates::dayNumber(text.mid(8, 2)));
        (void)dates::dayInMonth(*day, dates::dayNumber(text));
    }
    const QDate shown = dates::fromShortDate(text);
    if (shown.isValid())
        FUZZ_CHECK(dates::fromShortDate(dates::shortDate(shown)) == shown);
    return 0;
}
