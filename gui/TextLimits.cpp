#include "TextLimits.h"

#include "values/ShownText.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace {

// What QLineEdit takes when nobody said otherwise.
constexpr int kUnlimited = 32767;

// Typing stops at the box's length. A stored text that is already longer
// (written by an older build or the command line) is shown and saved whole:
// QLineEdit's own maximum would cut it short as it is loaded, and the save
// would then lose the rest without a word. It can be shortened, not made
// longer.
class LengthValidator final : public QValidator {
public:
    LengthValidator(QLineEdit* box, int length) : QValidator(box), m_length(length), m_allowed(length)
    {
        // Told after every change, typed or loaded.
        connect(box, &QLineEdit::textChanged, this,
                [this](const QString& text) { m_allowed = std::max<qsizetype>(m_length, text.size()); });
    }

    State validate(QString& input, int&) const override { return input.size() <= m_allowed ? Acceptable : Invalid; }

private:
    qsizetype m_length;
    qsizetype m_allowed;
};

void limitNote(QPlainTextEdit* box)
{
    // The same for a note box: a typed or pasted text that makes it longer
    // than its length is taken back. A stored note is loaded whole: loading
    // clears the box's undo history, typing fills it, and only typing is held
    // to the length.
    auto last = std::make_shared<QString>(box->toPlainText());
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, last] {
        const QString text = box->toPlainText();
        const bool typed = box->document()->isUndoAvailable();
        if (typed && text.size() > shown::kNoteLength && text.size() > last->size()) {
            const QSignalBlocker quiet(box);
            box->setPlainText(*last);
            box->moveCursor(QTextCursor::End);
            return;
        }
        *last = text;
    });
}

}  // namespace

void setTextLength(QLineEdit* box, int length)
{
    box->setProperty("paydoveTextLength", length);
}

void limitTextLengths(QWidget& window)
{
    for (QLineEdit* box : window.findChildren<QLineEdit*>()) {
        // A box with a validator or a length of its own keeps them.
        if (box->validator() || box->maxLength() != kUnlimited || box->property("paydoveLength").isValid())
            continue;
        const QVariant own = box->property("paydoveTextLength");
        box->setValidator(new LengthValidator(box, own.isValid() ? own.toInt() : shown::kLineLength));
        box->setProperty("paydoveLength", true);
    }
    for (QPlainTextEdit* box : window.findChildren<QPlainTextEdit*>()) {
        if (box->property("paydoveLength").isValid() || box->isReadOnly())
            continue;
        box->setProperty("paydoveLength", true);
        limitNote(box);
    }
}
