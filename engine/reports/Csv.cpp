/*
 * Turns table cells into CSV bytes. csvField decides per cell: a cell that isShownNumber accepts
 * is written as a bare decimal, and any other text may get an apostrophe and quotes. csvText joins
 * the fields with commas and CR LF and prefixes a UTF-8 byte order mark.
 */
#include "reports/Csv.h"

#include <QRegularExpression>

namespace reports {

namespace {

// A number as the lists show it: digits with an optional sign, group
// separators between groups of three and a decimal part.
bool isShownNumber(const QString& text)
{
    // Accepts "1,234.5", "-12" and "+7", but rejects "1,23" and "12,345,67", whose commas do not
    // split off groups of three digits.
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d{1,3}(,\d{3})+|\d+)(\.\d+)?$)"));
    return number.match(text).hasMatch();
}

}  // namespace

QString csvField(const QString& cell)
{
    QString field = cell;
    // Numbers return before the formula test, so "-12" keeps no apostrophe, and "+1,234.5" becomes
    // 1234.5.
    if (isShownNumber(field)) {
        field.remove(QLatin1Char(','));
        if (field.startsWith(QLatin1Char('+')))
            field.remove(0, 1);
        return field;
    }
    // The apostrophe goes in before quoting, so "=a,b" comes out as "'=a,b" inside quotes.
    if (!field.isEmpty() && QStringView(u"=+-@\t\r").contains(field.front()))
        field.prepend(QLatin1Char('\''));
    if (field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) || field.contains(QLatin1Char('\n'))
        || field.contains(QLatin1Char('\r'))) {
        field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        field = QLatin1Char('"') + field + QLatin1Char('"');
    }
    return field;
}

QByteArray csvText(int rows, int cols, const std::function<QString(int row, int col)>& cell)
{
    QString text;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (c > 0)
                text += QLatin1Char(',');
            text += csvField(cell(r, c));
        }
        text += QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

}  // namespace reports
