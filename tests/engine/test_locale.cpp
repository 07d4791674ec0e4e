// Dates and numbers are read, shown and stored as in China whatever the
// desktop's locale: ctest runs these tests again under C.UTF-8 and
// en_US.UTF-8, and each test also sets other default locales itself.

#include "TestSupport.h"
#include "ledger/Statements.h"
#include "values/Dates.h"
#include "values/Money.h"
#include "values/Number.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Runs `check` with the desktop's locale and with English and German set as
// the program's default, then puts the default back.
template <typename Check>
void underEveryLocale(Check check)
{
    const QLocale before;
    for (const QLocale& locale : {QLocale::system(), QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        check();
    }
    QLocale::setDefault(before);
}

TEST(Locale, DatesAndTimesAreWrittenTheChineseWay)
{
    underEveryLocale([] {
        EXPECT_EQ(dates::shortDate(QDate(2026, 12, 13)).toStdString(), "2026/12/13");
        EXPECT_EQ(dates::shortDate(QDate(2024, 6, 5)).toStdString(), "2024/6/5");
        EXPECT_EQ(dates::timeText(QTime(14, 5, 9)).toStdString(), "14:05:09");
        EXPECT_EQ(dates::timeText(QTime(0, 0, 0)).toStdString(), "00:00:00");
    });
}

TEST(Locale, NumbersReadWithPointAndCommaOnly)
{
    underEveryLocale([] {
        const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
            {"1,234.5", 12345000},   {"1234.5", 12345000},
            {"-0.5", -5000},         {"1.234,5", std::nullopt},  // the German way is not a number here
            {"1 234", std::nullopt}, {"1'234", std::nullopt},
        };
        for (const auto& [text, units] : cases) {
            SCOPED_TRACE(text);
            EXPECT_EQ(isNumeric(QString::fromUtf8(text)), units.has_value());
            const std::optional<Money> amount = Money::parse(QString::fromUtf8(text));
            ASSERT_EQ(amount.has_value(), units.has_value());
            if (amount) {
                EXPECT_EQ(amount->units(), *units);
            }
        }
    });
}

TEST(Locale, RecomputationRemarkIsTheSameOnEveryDesktop)
{
    underEveryLocale([] {
        Ledger ledger;
        const std::int64_t card = ledger.addCard(QStringLiteral("1111"), QStringLiteral("5"));
        recomputeStatements(ledger.ctx(), OverdueWarning::Off);
        EXPECT_EQ(ledger.statement(card).remark.toStdString(), "2024/3/20更新");
    });
}

}  // namespace
