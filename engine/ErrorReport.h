#pragma once

#include <QString>
#include <stdexcept>

class Prompter;

// Every error code of the program: each reports a row that should exist and
// does not. The first five go through reportError (fatal or not, as named);
// the others are whole messages shown as they stand.
namespace errorcode {
inline QString spendingNoStatement()
{
    return QStringLiteral("XF_0_CM1_01");
}  // fatal
inline QString spendingNoCard()
{
    return QStringLiteral("XF_0_CM1_02");
}  // fatal
inline QString instalmentCard()
{
    return QStringLiteral("FF_0_CM1_01");
}  // fatal
inline QString instalmentDamaged()
{
    return QStringLiteral("FF_0_CM1_01  数据库可能被破坏！");
}  // not fatal
inline QString instalmentContact()
{
    return QStringLiteral("FF_0_CM1_02  请联系客服告知错误号！");
}  // not fatal
inline QString creditCardMissing()
{
    return QStringLiteral("系统错误！错误号MOD_EDITZHANG_01");
}  // then the program ends
inline QString spendingCardNumber()
{
    return QStringLiteral("卡号错误，错误号为XF_001！");
}
inline QString instalmentCardNumber()
{
    return QStringLiteral("卡号错误！错误号FF_001");
}
inline QString repaymentCardNumber()
{
    return QStringLiteral("卡号错误！系统数据库可能被改过！错误号BQ_0_CM1_01");
}
}  // namespace errorcode

// The message of an error code, as the user sees it.
QString errorReportText(const QString& code, bool fatal);

// A row that must be there is not: the file was damaged or changed by hand,
// and the operation cannot go on. The operation that meets it throws this;
// its transaction rolls back as the exception leaves it. What follows is the
// program's to decide: the windows show text() and end, paydove prints it.
class FatalError : public std::runtime_error {
public:
    explicit FatalError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    // The whole report, as the user reads it.
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// Shows the report of an error code with the OK button and the title
// "Paydove". A fatal one is not shown here: it is thrown as a FatalError
// carrying the report's text.
void reportError(Prompter& prompter, const QString& code, bool fatal);

// Why the database refused, in words for the user: a full disk, a read-only
// file or folder, a damaged file, a file held by the other program, a wrong
// key. Empty when sqlite's code says nothing a user can act on.
QString databaseReason(const std::exception& error);

// The same followed by sqlite's own message in brackets, for whoever helps
// the user; sqlite's message alone when there is no reason to give.
QString databaseProblem(const std::exception& error);

// Tells the user that the database refused an operation (a disk that is full,
// a file another program holds too long) or that an amount went out of range.
// What the operation wrote was rolled back; the message says so in Chinese,
// and the exception's own text goes only into the message's details.
void reportDatabaseError(Prompter& prompter, const std::exception& error);
