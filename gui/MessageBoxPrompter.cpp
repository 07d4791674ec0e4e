/*
 * Shows every prompt as a modal QMessageBox over m_parent. ask, warn and tellWithDetails all pass
 * through show, which sets the icon, the buttons and the default one, then turns the pressed
 * button back into an Answer.
 */
#include "MessageBoxPrompter.h"

#include <QMessageBox>

Answer MessageBoxPrompter::ask(const QString& text, const QString& title, Buttons buttons)
{
    return show(text, title, buttons, QMessageBox::NoIcon);
}

void MessageBoxPrompter::warn(const QString& text, const QString& title)
{
    show(text, title, Buttons::Ok, QMessageBox::Warning);
}

void MessageBoxPrompter::tellWithDetails(const QString& text, const QString& details)
{
    show(text, appTitle(), Buttons::Ok, QMessageBox::NoIcon, details);
}

Answer MessageBoxPrompter::show(const QString& text, const QString& title, Buttons buttons, int icon,
                                const QString& details)
{
    QMessageBox box(m_parent);
    // The icon arrives as a plain int and is cast back, so callers must pass a QMessageBox::Icon
    // value.
    box.setIcon(static_cast<QMessageBox::Icon>(icon));
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.setWindowTitle(title);
    // Plain text shows characters that look like markup exactly as written.
    box.setTextFormat(Qt::PlainText);
    // Some messages break their line with a lone carriage return, which a
    // Qt label does not show as a break.
    QString shown = text;
    // "\r\n" is replaced first, so a Windows line end becomes one break rather than two.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    box.setText(shown);
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    }
    // exec blocks until the box closes and returns the StandardButton that was pressed.
    const int pressed = box.exec();
    switch (pressed) {
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Ok:
        return Answer::Ok;
    default:
        // Closed with Escape or the title bar: the box's way out.
        return buttons == Buttons::YesNo ? Answer::No : buttons == Buttons::OkCancel ? Answer::Cancel : Answer::Ok;
    }
}
