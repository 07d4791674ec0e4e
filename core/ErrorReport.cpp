#include "ErrorReport.h"

#include "AppExit.h"
#include "Money.h"
#include "Prompter.h"

QString errorReportText(const QString& code, bool fatal)
{
    // The line break is a lone carriage return, as the reports have always had.
    const QString tail = QStringLiteral("\r请您将此错误号告诉客服，以便改进软件！");
    if (fatal)
        return QStringLiteral("系统错误！错误号： ") + code + QStringLiteral("  程序需要关闭！") + tail;
    return QStringLiteral("系统错误！错误号： ") + code + tail;
}

void ReportError(Prompter& prompter, const QString& code, bool fatal)
{
    prompter.tell(errorReportText(code, fatal));
    if (fatal)
        exitProgram(1);
}

void reportDatabaseError(Prompter& prompter, const std::exception& error)
{
    // The sentence says what happened and what to do; the library's own
    // words go behind it, for whoever reports the fault.
    const QString text = dynamic_cast<const MoneyOverflow*>(&error)
                             ? QStringLiteral("金额超出了可以记帐的范围，本次操作没有保存任何内容。请检查帐目中的金额。")
                             : QStringLiteral("数据库操作失败，本次操作没有保存任何内容。"
                                              "请确认磁盘还有空间、数据文件没有被其他程序占用，然后再试一次。");
    prompter.tellWithDetails(text, QString::fromUtf8(error.what()));
}
