/*
 * Turns error codes and database failures into the messages the user reads. reportError either
 * shows a code's report through the prompter or throws it as a FatalError. databaseReason maps a
 * DbError's code to a sentence the user can act on, and databaseProblem and reportDatabaseError
 * put that sentence before the exception's own what() text.
 */
#include "ErrorReport.h"

#include "seams/Prompter.h"
#include "store/Db.h"
#include "values/Money.h"

QString errorReportText(const QString& code, bool fatal)
{
    // The line break is a lone carriage return, as the reports have always had.
    const QString tail = QStringLiteral("\r请您将此错误号告诉客服，以便改进软件！");
    // Only the fatal form adds the notice that the program must close, between the code and the
    // shared tail.
    if (fatal)
        return QStringLiteral("系统错误！错误号： ") + code + QStringLiteral("  程序需要关闭！") + tail;
    return QStringLiteral("系统错误！错误号： ") + code + tail;
}

void reportError(Prompter& prompter, const QString& code, bool fatal)
{
    // Nothing is shown for a fatal code; whoever catches the FatalError decides how its text
    // reaches the user.
    if (fatal)
        throw FatalError(errorReportText(code, true));
    prompter.tell(errorReportText(code, false));
}

QString databaseReason(const std::exception& error)
{
    const auto* db = dynamic_cast<const DbError*>(&error);
    QString reason;
    // An exception that is not a DbError switches on 0, and like any unlisted code it falls to
    // default and leaves the reason empty.
    switch (db ? db->code() : 0) {
    case 3:   // SQLITE_PERM
    case 23:  // SQLITE_AUTH
        reason = QStringLiteral("没有访问数据文件的权限。");
        break;
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
        reason = QStringLiteral("数据文件正被另一个程序占用，请稍后再试。");
        break;
    case 8:  // SQLITE_READONLY
        reason = QStringLiteral("数据文件或它所在的文件夹是只读的，无法保存修改。");
        break;
    case 10:  // SQLITE_IOERR
        reason = QStringLiteral("读写数据文件时出错，磁盘可能已满或已损坏。");
        break;
    case 11:  // SQLITE_CORRUPT
        reason = QStringLiteral("数据文件已损坏或不完整。");
        break;
    case 13:  // SQLITE_FULL
        reason = QStringLiteral("磁盘已满。");
        break;
    case 14:  // SQLITE_CANTOPEN
        reason = QStringLiteral("无法打开数据文件，或无法在它所在的文件夹中建立日志文件，请检查文件和文件夹的权限。");
        break;
    case 26:  // SQLITE_NOTADB
        reason = QStringLiteral("它不是 Paydove 的数据文件，或者数据库密钥不对。");
        break;
    default:
        break;
    }
    return reason;
}

QString databaseProblem(const std::exception& error)
{
    const QString detail = QString::fromUtf8(error.what());
    const QString reason = databaseReason(error);
    // With a reason R and sqlite text T the result is R（T）; with no reason it is T alone.
    return reason.isEmpty() ? detail : reason + QStringLiteral("（") + detail + QStringLiteral("）");
}

void reportDatabaseError(Prompter& prompter, const std::exception& error)
{
    // The sentence says what happened and what to do; the library's own
    // words go behind it, for whoever reports the fault.
    QString text;
    if (dynamic_cast<const MoneyOverflow*>(&error)) {
        text = QStringLiteral("金额超出了可以记帐的范围，本次操作没有保存任何内容。请检查帐目中的金额。");
    } else {
        const QString reason = databaseReason(error);
        text = QStringLiteral("数据库操作失败，本次操作没有保存任何内容。")
               + (reason.isEmpty() ? QStringLiteral("请确认磁盘还有空间、数据文件没有被其他程序占用，然后再试一次。")
                                   : reason);
    }
    prompter.tellWithDetails(text, QString::fromUtf8(error.what()));
}
