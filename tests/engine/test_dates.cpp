#include "values/Dates.h"

#include <gtest/gtest.h>

namespace {

TEST(Dates, CycleDateFollowsTheBillingDay)
{
    struct Case {
        QDate today;
        int billingDay;
        QDate cycle;
        QDate previous;
    };
    const Case cases[] = {
        {{2024, 3, 20}, 5, {2024, 3, 5}, {2024, 2, 5}},       // after the billing day
        {{2024, 3, 3}, 5, {2024, 2, 5}, {2024, 1, 5}},        // before it: last month's
        {{2024, 3, 5}, 5, {2024, 3, 5}, {2024, 2, 5}},        // on it: stays this month
        {{2024, 5, 5}, 31, {2024, 4, 30}, {2024, 3, 31}},     // 31 May is ahead; April has 30 days
        {{2024, 4, 30}, 31, {2024, 4, 30}, {2024, 3, 31}},    // April's last day is its billing date
        {{2023, 3, 5}, 30, {2023, 2, 28}, {2023, 1, 30}},     // a short February
        {{2024, 3, 1}, 30, {2024, 2, 29}, {2024, 1, 30}},     // a leap February
        {{2024, 1, 10}, 15, {2023, 12, 15}, {2023, 11, 15}},  // across the year
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString() + " day " + std::to_string(c.billingDay));
        const QDate cycle = dates::cycleDate(c.today, c.billingDay);
        EXPECT_EQ(cycle, c.cycle);
        EXPECT_EQ(dates::previousCycleDate(cycle, c.billingDay), c.previous);
    }
}

TEST(Dates, StoredFormOrdersAsTime)
{
    EXPECT_EQ(dates::toDbText(QDate(2024, 6, 5)).toStdString(), "2024-06-05 00:00:00");
    EXPECT_EQ(dates::toDbText(QDateTime(QDate(2024, 6, 5), QTime(13, 4, 9))).toStdString(), "2024-06-05 13:04:09");
    EXPECT_EQ(dates::fromDbText(QStringLiteral("2024-06-05 13:04:09")), QDateTime(QDate(2024, 6, 5), QTime(13, 4, 9)));
    EXPECT_EQ(dates::fromDbText(QStringLiteral("2024-06-05")), QDate(2024, 6, 5).startOfDay());
    EXPECT_FALSE(dates::fromDbText(QStringLiteral("5.6.2024")).has_value());
}

TEST(Dates, ShortDateIsTheChineseForm)
{
    EXPECT_EQ(dates::shortDate(QDate(2024, 6, 5)).toStdString(), "2024/6/5");
    // Written by hand for speed: the same text as China's locale gives, and
    // read back to the same day, on every day of a few years and at the edges.
    const QLocale china(QLocale::Chinese, QLocale::China);
    for (QDate day(1999, 1, 1); day <= QDate(2001, 12, 31); day = day.addDays(1)) {
        ASSERT_EQ(dates::shortDate(day), china.toString(day, QLocale::ShortFormat)) << day.toString().toStdString();
        ASSERT_EQ(dates::fromShortDate(dates::shortDate(day)), day);
    }
    for (const QDate& day : {QDate(999, 12, 31), QDate(1000, 1, 1), QDate(9999, 12, 31), QDate(10000, 1, 1), QDate()})
        EXPECT_EQ(dates::shortDate(day), china.toString(day, QLocale::ShortFormat)) << day.year();
}

TEST(Dates, StoredDayReadsAsQtReadsIt)
{
    // Read by hand for speed: every day of a few years, and days no calendar
    // has, come out as Qt's ISO reader takes them.
    for (QDate day(1999, 1, 1); day <= QDate(2001, 12, 31); day = day.addDays(1)) {
        const QString stored = day.toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
        ASSERT_EQ(dates::dayFromDbText(stored), day) << stored.toStdString();
    }
    for (const char* text : {"2023-02-29", "2024-02-30", "2024-13-01", "2024-00-10", "2024-04-31", "2024-01-00",
                             "0000-01-01", "9999-12-31", "0001-01-01"}) {
        const QDate qt = QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
        EXPECT_EQ(dates::dayFromDbText(QString::fromLatin1(text)), qt.isValid() ? std::optional(qt) : std::nullopt)
            << text;
    }
}

// A run of stored dates as a list shows them, one after another: the day of
// the row before is reused only when this row has the same day, never for a
// row whose text is no date (an empty date after "abc" once showed "abc").
TEST(Dates, ShownDaysFollowEachRow)
{
    dates::ShownDays shown;
    const std::pair<const char*, const char*> rows[] = {
        {"2024-03-05 00:00:00", "2024/3/5"},
        {"2024-03-05 10:00:00", "2024/3/5"},
        {"abc", "abc"},
        {"", ""},
        {"2024-02-30 00:00:00", "2024-02-30 00:00:00"},
        {"2024-03-05", "2024/3/5"},
        {"2023-12-31 00:00:00", "2023/12/31"},
    };
    for (const auto& [stored, wanted] : rows)
        EXPECT_EQ(shown(stored).toStdString(), wanted) << stored;
}

TEST(Dates, DayNumbersOutsideTheMonthClamp)
{
    EXPECT_EQ(dates::dayInMonth(QDate(2024, 2, 10), 31), QDate(2024, 2, 29));
    EXPECT_EQ(dates::dayInMonth(QDate(2024, 2, 10), 0), QDate(2024, 2, 1));
    EXPECT_EQ(dates::dayNumber(QStringLiteral(" 12 ")), 12);
    EXPECT_EQ(dates::dayNumber(QStringLiteral("abc")), 1);
}

}  // namespace
