/*
 * Sets tab order and first focus from a window's focus chain, and adds Enter as a key for buttons.
 * firstInChain walks nextInFocusChain from the window itself and keeps only controls that takesTab
 * accepts. enterPresses attaches a filter that clicks the button only for an unmodified Enter.
 */
#include "Keyboard.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace keyboard {

namespace {

class EnterPresses final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // Keypad Enter carries KeypadModifier, which is stripped so that it counts as unmodified.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        auto* button = qobject_cast<QPushButton*>(watched);
        if (mods != Qt::NoModifier || !button || button->autoDefault() || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
};

}  // namespace

void setTabOrder(const QList<QWidget*>& order)
{
    // Each call links one pair of neighbours; an order of fewer than two widgets changes nothing.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

bool takesTab(const QWidget* w, const QWidget* window)
{
    return w && w != window && window->isAncestorOf(w) && w->isVisibleTo(window) && w->isEnabled()
           && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy();
}

QWidget* firstInChain(QWidget* window)
{
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (takesTab(w, window))
            return w;
    }
    return nullptr;
}

void focusFirst(QWidget* window)
{
    if (QWidget* first = firstInChain(window))
        first->setFocus(Qt::OtherFocusReason);
}

void enterPresses(QPushButton* button)
{
    // Parented to the button, the filter is deleted along with it.
    button->installEventFilter(new EnterPresses(button));
}

}  // namespace keyboard
