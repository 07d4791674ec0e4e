#pragma once
// Every message box and question of the program goes through a Prompter, so
// that the program's texts can be checked and its questions answered in tests.

#include <QString>

enum class Buttons { Ok, OkCancel, YesNo };
enum class Answer { Ok, Cancel, Yes, No };

// The title of every message that names none.
inline QString appTitle()
{
    return QStringLiteral("Paydove");
}

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual Answer ask(const QString& text, const QString& title, Buttons buttons) = 0;

    // A message with the OK button.
    void tell(const QString& text, const QString& title = appTitle()) { ask(text, title, Buttons::Ok); }
    // A message with the OK button and the warning icon.
    virtual void warn(const QString& text, const QString& title) { tell(text, title); }

    // A message with the OK button and, behind it, the technical details (a
    // library's own words) for whoever reports the fault. The user reads
    // `text` first; a prompter without a place for details leaves them out.
    virtual void tellWithDetails(const QString& text, const QString& details)
    {
        tell(text);
        (void)details;
    }
};
