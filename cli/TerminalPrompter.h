#pragma once
// The engine's messages and questions on a terminal. A message is kept and
// printed when the command ends: on standard output after a save that went
// through, on standard error after a refusal or a failure, and always on
// standard error beside a command whose standard output is data (due, list).
//
// A question has no one to answer it: with --yes it is answered Yes (or OK);
// without, ask() throws Unanswered. The exception leaves the operation the way
// any failure does, so that a Transaction it passes rolls back and nothing
// the operation began is written.

#include "seams/Prompter.h"

#include <QString>
#include <QStringList>

class TerminalPrompter final : public Prompter {
public:
    // A question that was not answered: the command ends having written nothing.
    struct Unanswered {
        QString question;
    };

    explicit TerminalPrompter(bool answerYes) : m_answerYes(answerYes) {}

    Answer ask(const QString& text, const QString& title, Buttons buttons) override;
    void tellWithDetails(const QString& text, const QString& details) override;

    // The messages so far, oldest first, each as a terminal shows it.
    const QStringList& messages() const { return m_messages; }
    // Adds a message of the command line's own.
    void note(const QString& text) { m_messages << forTerminal(text); }

    // A message box's text for a terminal: the line breaks the boxes take
    // (a lone carriage return, CR LF) become plain line feeds.
    static QString forTerminal(const QString& text);

private:
    bool m_answerYes;
    QStringList m_messages;
};
