// Inputs the fuzzers found, kept as ordinary cases so that the faults stay
// mended without a fuzz run.

#include "cards/CardGroups.h"
#include "cards/ExportOps.h"
#include "values/Dates.h"
#include "values/Money.h"
#include "values/Number.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <limits>

TEST(FuzzFindings, EveryAmountReadsBackFromItsOwnText)
{
    for (const std::int64_t units : {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                                     std::int64_t{-1}, std::int64_t{0}}) {
        const Money m = Money::fromUnits(units);
        EXPECT_EQ(Money::parse(m.toString(), QLocale::c()), m) << m.toString().toStdString();
    }
    // One unit beyond either end is still no amount.
    EXPECT_FALSE(Money::parse(QStringLiteral("-922337203685477.5809"), QLocale::c()).has_value());
    EXPECT_FALSE(Money::parse(QStringLiteral("922337203685477.5808"), QLocale::c()).has_value());
}

TEST(FuzzFindings, AStoredDayNeedsItsDashes)
{
    for (const char* text : {"2024%02-29", "2024-02/29", "2024 02 29", "+024-02-29"})
        EXPECT_FALSE(dates::dayFromDbText(QString::fromUtf8(text)).has_value()) << text;
    EXPECT_EQ(dates::dayFromDbText(u"2024-02-29 10:00:00"), QDate(2024, 2, 29));
}

TEST(FuzzFindings, AnExportNameQtWouldTakeForAPathStaysInTheFolder)
{
    // QDir takes ":name" for a resource path and would not put it in the folder.
    EXPECT_EQ(cards::exportFilePath(QStringLiteral("/home/u/out"), QStringLiteral(":lrcas\uFFFD")),
              QStringLiteral("/home/u/out/:lrcas\uFFFD.txt"));
    EXPECT_EQ(cards::exportFilePath(QStringLiteral("/home/u/out/"), QStringLiteral("cards")),
              QStringLiteral("/home/u/out/cards.txt"));
}
