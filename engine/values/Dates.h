#pragma once
// Dates as the ledger keeps them. The file stores every date as ISO text
// "YYYY-MM-DD HH:MM:SS", so that ordering by text is ordering by time.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace dates {

// "2024-03-05 00:00:00" for a date at midnight.
QString toDbText(const QDate& date);
QString toDbText(const QDateTime& dateTime);
// Reads the stored form (a date alone is taken at midnight); nothing for
// any other text.
std::optional<QDateTime> fromDbText(const QString& text);

// Whether a stored text begins with the fixed "YYYY-MM-DD" form (digits and
// the two dashes in their places); only such a text compares with another
// stored date as time. For std::string_view and QStringView alike.
template <typename Text>
bool startsWithStoredDay(const Text& text)
{
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-')
        return false;
    for (const int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        const auto c = text[i];
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// The day of a stored date, read from its fixed "YYYY-MM-DD" start. Lists
// use this: it does not consult the time zone, which a QDateTime does for
// every value.
std::optional<QDate> dayFromDbText(QStringView text);

// The short date form of China, whatever the desktop's locale: 2024/6/5.
QString shortDate(const QDate& date);

// The day a stored text's first ten bytes name, if they name one (its
// UTF-8 bytes as the file holds them): every text of the same first ten bytes
// then shows as that day.
std::optional<QDate> storedDay(std::string_view stored);

// Stored dates as the lists show them: the short form of the stored day, or
// a text that is no stored date as it stands. A decade of rows has a few
// thousand distinct days, and rows read by date mostly share the day of the
// row before: each day is turned into its text once, and the day of the row
// before is known again without a lookup.
class ShownDays {
public:
    QString operator()(std::string_view stored);

private:
    std::unordered_map<std::string, QString> m_texts;
    std::string m_lastDay;
    QString m_lastText;
};

// A day in that form read back (what the lists show, the editors take in);
// an invalid date for any other text.
QDate fromShortDate(const QString& text);

// The time form of China with seconds (14:05:09), without the time zone
// that Qt's long form carries.
QString timeText(const QTime& time);

// A day of the month (a billing day, a due day) in the month of `anyDayOfMonth`.
// A day the month lacks (29 to 31) is its last day; below 1 counts as 1.
QDate dayInMonth(const QDate& anyDayOfMonth, int day);

// A stored day-of-month text ("1" to "31") as a number; 1 for a text
// that is no whole number.
int dayNumber(const QString& text);

// The billing date of the cycle that `today` falls in: this month's billing
// day, or last month's while this month's is still ahead. On the billing day
// itself it is today.
QDate cycleDate(const QDate& today, int billingDay);
// The billing date one cycle earlier.
QDate previousCycleDate(const QDate& cycle, int billingDay);

}  // namespace dates
