#include "values/Dates.h"

#include "values/Locale.h"

#include <QLocale>
#include <algorithm>

namespace dates {

namespace {
const QString kDbFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

QString toDbText(const QDate& date)
{
    return date.toString(u"yyyy-MM-dd") + QStringLiteral(" 00:00:00");
}

QString toDbText(const QDateTime& dateTime)
{
    return dateTime.toString(kDbFormat);
}

std::optional<QDateTime> fromDbText(const QString& text)
{
    QDateTime parsed = QDateTime::fromString(text, kDbFormat);
    if (!parsed.isValid()) {
        const QDate day = QDate::fromString(text, u"yyyy-MM-dd");
        if (!day.isValid())
            return std::nullopt;
        parsed = day.startOfDay();
    }
    return parsed;
}

std::optional<QDate> dayFromDbText(QStringView text)
{
    // Qt's ISO reader lets other separators pass ("2024%02-29").
    if (!startsWithStoredDay(text))
        return std::nullopt;
    // The digits are checked above; read them here rather than through
    // QDate's text reader, which lists would call for every row.
    const auto digits = [&](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i)
            value = value * 10 + (text[i].unicode() - u'0');
        return value;
    };
    const QDate day(digits(0, 4), digits(5, 2), digits(8, 2));
    if (!day.isValid())
        return std::nullopt;
    return day;
}

QString shortDate(const QDate& date)
{
    // China's short form is year/month/day without leading zeros. Lists show
    // thousands of dates, and QLocale parses its format text for every one,
    // so years of four digits are written here; others go through QLocale.
    const int year = date.year();
    if (!date.isValid() || year < 1000 || year > 9999)
        return chinaLocale().toString(date, QLocale::ShortFormat);
    char16_t out[10];
    int n = 0;
    out[n++] = static_cast<char16_t>(u'0' + year / 1000);
    out[n++] = static_cast<char16_t>(u'0' + year / 100 % 10);
    out[n++] = static_cast<char16_t>(u'0' + year / 10 % 10);
    out[n++] = static_cast<char16_t>(u'0' + year % 10);
    for (const int part : {date.month(), date.day()}) {
        out[n++] = u'/';
        if (part >= 10)
            out[n++] = static_cast<char16_t>(u'0' + part / 10);
        out[n++] = static_cast<char16_t>(u'0' + part % 10);
    }
    return QString::fromUtf16(out, n);
}

std::optional<QDate> storedDay(std::string_view stored)
{
    const std::string_view day = stored.substr(0, 10);
    return dayFromDbText(QString::fromUtf8(day.data(), static_cast<qsizetype>(day.size())));
}

QString ShownDays::operator()(std::string_view stored)
{
    const std::string_view day = stored.substr(0, 10);
    if (!m_lastDay.empty() && day == m_lastDay)
        return m_lastText;
    auto found = m_texts.find(std::string(day));
    if (found == m_texts.end()) {
        const auto parsed = storedDay(stored);
        // A text that is no stored date is shown as it stands.
        if (!parsed)
            return QString::fromUtf8(stored.data(), static_cast<qsizetype>(stored.size()));
        found = m_texts.emplace(std::string(day), shortDate(*parsed)).first;
    }
    m_lastDay = found->first;
    m_lastText = found->second;
    return m_lastText;
}

QDate fromShortDate(const QString& text)
{
    return chinaLocale().toDate(text, QLocale::ShortFormat);
}

QString timeText(const QTime& time)
{
    const QLocale china = chinaLocale();
    QString format = china.timeFormat(QLocale::LongFormat);
    format.remove(u't');
    return china.toString(time, format.trimmed());
}

QDate dayInMonth(const QDate& anyDayOfMonth, int day)
{
    const QDate first(anyDayOfMonth.year(), anyDayOfMonth.month(), 1);
    return first.addDays(std::clamp(day, 1, first.daysInMonth()) - 1);
}

int dayNumber(const QString& text)
{
    bool ok = false;
    const int day = text.trimmed().toInt(&ok);
    return ok ? day : 1;
}

QDate cycleDate(const QDate& today, int billingDay)
{
    const QDate thisMonth = dayInMonth(today, billingDay);
    if (today < thisMonth)
        return previousCycleDate(thisMonth, billingDay);
    return thisMonth;
}

QDate previousCycleDate(const QDate& cycle, int billingDay)
{
    return dayInMonth(cycle.addMonths(-1), billingDay);
}

}  // namespace dates
