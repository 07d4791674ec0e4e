#pragma once
// Checks of a window's keyboard order: the chain Tab follows, against the
// order a reader takes in the controls from where they stand.

#include <QKeyCombination>
#include <QList>
#include <QRect>
#include <QString>

class QWidget;

namespace keys {

// The controls Tab stops at in `window` (shown, enabled, reached by Tab),
// in the order of the focus chain, starting with the first of them.
QList<QWidget*> tabChain(QWidget* window);

// The same controls in reading order. The window may name its columns as
// rectangles in its own pixels, in the order they are read; a control goes
// into the first that holds its centre, and whatever stands in none is read
// after them. Within a column the lines go top to bottom, and a line left
// to right.
QList<QWidget*> readingOrder(QWidget* window, const QList<QRect>& columns = {});

// Presses Tab from the control that has the focus until the focus comes
// back to it (at most `limit` presses); the controls it stopped at, starting
// with the one it started from.
QList<QWidget*> tabbedThrough(QWidget* window, int limit = 60);

// The controls' objectNames (or class names), for messages and comparisons.
QStringList names(const QList<QWidget*>& widgets);

// Expects of a window on screen: its tab chain in reading order, the focus
// on the first control of the chain (or on the control named `focused`: a
// window only looked at starts on its close button), and Tab pressed round
// the window stopping at the controls of the chain in turn.
void expectKeyboardOrder(QWidget* window, const QList<QRect>& columns = {}, const char* focused = nullptr);

// Gives `box` the focus, types `text` into it as keys, replacing what it
// held, and presses Enter; the text the box shows afterwards. For an
// editable combo box, its text.
QString typeAndEnter(QWidget* box, const QString& text);

// Types `text` and Enter into every single-line box of the window's tab
// chain but those named in `skip`: each box keeps the text, and the window
// stays open.
void expectEnterKeepsTyping(QWidget* window, const QString& text, const QStringList& skip = {});

// Lets closes, deletions and rebuilt lists happen.
void settle();

// Shows `window` and makes it the active window, as the desktop does.
void showActive(QWidget* window);

// Presses `keys` on `target` (a menu key on the main window); then settles.
void press(QWidget* target, QKeyCombination keys);

// Gives the button `name` of `window` the focus and presses Enter on it, as
// a keyboard user does; then settles.
void enterOn(QWidget* window, const char* name);

// Double-clicks row `row` of the grid MSFlexGrid1 of `list`; then settles.
void doubleClickRow(QWidget* list, int row);

}  // namespace keys
