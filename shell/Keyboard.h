#pragma once
// Keyboard use of the windows: the order Tab follows, the control that has
// the focus when a window opens, and Enter on a button.

#include <QList>

class QPushButton;
class QWidget;

namespace keyboard {

// Tab goes through `order` in turn, Shift+Tab back.
void setTabOrder(const QList<QWidget*>& order);

// Whether Tab stops at `w` now: shown within `window`, enabled, taking the
// focus by Tab, and not passing it on to another control.
bool takesTab(const QWidget* w, const QWidget* window);

// The first control of `window`'s tab chain that Tab stops at now; null
// when there is none.
QWidget* firstInChain(QWidget* window);

// Gives the first control of the chain the focus; a window not shown yet
// hands it over when it is.
void focusFirst(QWidget* window);

// Enter and the keypad's Enter press `button` while it has the focus, as
// Space does. A button that presses itself on Enter already (a dialog's
// auto-default button) is left to do so.
void enterPresses(QPushButton* button);

}  // namespace keyboard
