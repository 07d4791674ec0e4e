/*
 * Keeps every message box text, in terminal form, as the command's messages, and answers questions
 * on the user's behalf only when --yes was given, noting which answer it gave.
 */
#include "TerminalPrompter.h"

QString TerminalPrompter::forTerminal(const QString& text)
{
    QString out = text;
    // CR LF is replaced first so it becomes one line feed, not two; any lone CR left is then a
    // line feed.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

Answer TerminalPrompter::ask(const QString& text, const QString& title, Buttons buttons)
{
    (void)title;
    // An OK-only box asks nothing, so it is kept and answered Ok with or without --yes.
    if (buttons == Buttons::Ok) {
        m_messages << forTerminal(text);
        return Answer::Ok;
    }
    if (!m_answerYes)
        throw Unanswered{forTerminal(text)};
    const bool yesNo = buttons == Buttons::YesNo;
    // The question is kept with a note of the answer --yes gave: 是 for Yes/No, 确定 for any other
    // buttons.
    m_messages << forTerminal(text) + (yesNo ? QStringLiteral("\n（--yes：是）") : QStringLiteral("\n（--yes：确定）"));
    return yesNo ? Answer::Yes : Answer::Ok;
}

void TerminalPrompter::tellWithDetails(const QString& text, const QString& details)
{
    QString message = forTerminal(text);
    // Details follow on a new line in parentheses, and only when there are any.
    if (!details.isEmpty())
        message += QStringLiteral("\n（详细信息：") + forTerminal(details) + QStringLiteral("）");
    m_messages << message;
}
