/*
 * Builds the credit-card repayment reminder from statements that still have an amount owing. Each
 * query appends the shared kDueRows clause, which joins cardzhang statement rows to their card. As
 * a result, anyAmountDue, dueCards and dueAmounts all see the same set of rows, and the last two
 * list it in statement id order. dueCards turns every column into display text, while dueAmounts
 * keeps the amount as money and the due day as a date. reminderNeeded recomputes statements first,
 * then asks whether anything is due.
 */
#include "reminder/DueCards.h"

#include "ledger/Statements.h"
#include "seams/Clock.h"
#include "seams/Context.h"
#include "seams/Prompter.h"
#include "store/Db.h"
#include "values/Dates.h"

#include <string>

namespace reminder {

const QStringList& headings()
{
    // Built once on first call, in the order in which dueCards fills each row's columns.
    static const QStringList names = {
        QStringLiteral("发卡行"),       QStringLiteral("卡名称"),           QStringLiteral("持卡人"),
        QStringLiteral("卡号"),         QStringLiteral("帐单日"),           QStringLiteral("最后还款日"),
        QStringLiteral("本期应还金额"), QStringLiteral("是否关联自动还款"), QStringLiteral("备注"),
    };
    return names;
}

QString dueDateText(const QDate& today, const QString& dueDay)
{
    // A due day earlier than today's day of the month falls in next month; the same day or later
    // stays in this month. Worked: on the 20th, a due day "05" gives next month's year-month
    // followed by "05", while "25" stays in this month.
    const QDate month = dates::dayNumber(dueDay) < today.day() ? today.addMonths(1) : today;
    // The stored day text is appended as it stands, not reformatted.
    return month.toString(QStringLiteral("yyyy-MM-")) + dueDay;
}

QDate dueDate(const QDate& today, const QString& dueDay)
{
    const int day = dates::dayNumber(dueDay);
    // The same month choice, but the day goes through dates::dayInMonth to make a QDate.
    return dates::dayInMonth(day < today.day() ? today.addMonths(1) : today, day);
}

namespace {
// A statement row names its card by the card's id, written as text: it is
// matched against the id alone, never against a card number that happens to
// read the same.
const std::string kDueRows =
    R"( FROM cardzhang z JOIN card c ON CAST(c."编号" AS TEXT) = z."卡号id" WHERE z."待还款金额" > 0)";
}  // namespace

bool anyAmountDue(Db& db)
{
    // LIMIT 1 lets the query stop at the first statement that still owes.
    Statement st = db.prepare("SELECT 1" + kDueRows + " LIMIT 1");
    return st.next();
}

std::vector<DueCard> dueCards(Db& db, const QDate& today)
{
    Statement st = db.prepare(R"(SELECT c."发卡行", c."卡名称", c."持卡人", c."卡号", c."帐单日", c."最后还款日",)"
                              R"( z."待还款金额", c."是否关联自动还款", z."备注")"
                              + kDueRows + R"( ORDER BY z."编号")");
    std::vector<DueCard> rows;
    while (st.next()) {
        DueCard row;
        // Columns 0 to 4 pass through as text; column 5 becomes the due date and column 6 the
        // formatted amount.
        for (int c = 0; c < 5; ++c)
            row[static_cast<std::size_t>(c)] = st.text(c);
        row[5] = dueDateText(today, st.text(5));
        row[6] = st.money(6).toString();
        row[7] = st.text(7);
        row[8] = st.text(8);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<DueAmount> dueAmounts(Db& db, const QDate& today)
{
    Statement st = db.prepare(R"(SELECT c."卡名称", c."发卡行", c."卡号", z."待还款金额", c."最后还款日")" + kDueRows
                              + R"( ORDER BY z."编号")");
    std::vector<DueAmount> rows;
    while (st.next())
        rows.push_back({st.text(0), st.text(1), st.text(2), st.money(3), dueDate(today, st.text(4))});
    return rows;
}

Run runFromEnvironment()
{
    // Only whether the variable is set counts, not its value.
    return qEnvironmentVariableIsSet(kOnDemandVariable) ? Run::OnDemand : Run::AtLogon;
}

bool reminderNeeded(Context& ctx, Run run)
{
    // Because of &&, anyAmountDue runs only after recomputeStatements returns true. At logon,
    // nothing is said when no reminder is needed.
    const bool needed = recomputeStatements(ctx, OverdueWarning::On) && anyAmountDue(ctx.db);
    if (!needed && run == Run::OnDemand)
        ctx.prompter.tell(QStringLiteral("近期没有需要还款的信用卡。"), QStringLiteral("还款提醒"));
    return needed;
}

}  // namespace reminder
