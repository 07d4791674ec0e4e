/*
 * Checks how test windows behave under the keyboard. The Tab focus chain is compared with a
 * reading order worked out from where controls sit. Tab is then pressed round the window to see
 * what it really visits. Text is typed into each box and Enter pressed to see that nothing is lost
 * or closed, and small helpers show windows, press keys, push buttons and double-click grid rows.
 * tabChain and readingOrder both filter through stopsTab, so the two lists hold the same kind of
 * control and can be compared name by name. Every input helper ends with settle, so posted events
 * and deferred deletions have run before the next check.
 */
#include "KeyboardCheck.h"

#include "FlexGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace keys {

namespace {

bool stopsTab(const QWidget* w, const QWidget* window)
{
    // A control counts only if it is inside the window, visible and enabled there, takes Tab focus
    // and hands focus to no proxy.
    return w != window && window->isAncestorOf(w) && w->isVisibleTo(window) && w->isEnabled()
           && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy();
}

QRect placeIn(const QWidget* w, const QWidget* window)
{
    // Gives the control's rectangle in the window's coordinates, so controls in different nested
    // parents can be compared.
    return {w->mapTo(window, QPoint(0, 0)), w->size()};
}

// Lines top to bottom, each left to right: a control whose centre lies above
// the bottom of a line's first control stands on that line.
QList<QWidget*> byLines(QList<QWidget*> widgets, const QWidget* window)
{
    // A stable sort by centre height keeps focus-chain order among controls at the same height.
    std::stable_sort(widgets.begin(), widgets.end(), [window](QWidget* a, QWidget* b) {
        return placeIn(a, window).center().y() < placeIn(b, window).center().y();
    });
    QList<QWidget*> ordered;
    qsizetype start = 0;
    while (start < widgets.size()) {
        // For example, a first control from y 0 with height 20 has bottom 19; a control centred at
        // y 15 joins its line, and one centred at y 30 starts the next.
        const int lineBottom = placeIn(widgets[start], window).bottom();
        qsizetype end = start + 1;
        while (end < widgets.size() && placeIn(widgets[end], window).center().y() <= lineBottom)
            ++end;
        QList<QWidget*> line = widgets.mid(start, end - start);
        std::stable_sort(line.begin(), line.end(),
                         [window](QWidget* a, QWidget* b) { return placeIn(a, window).x() < placeIn(b, window).x(); });
        ordered += line;
        start = end;
    }
    return ordered;
}

}  // namespace

QList<QWidget*> tabChain(QWidget* window)
{
    QList<QWidget*> chain;
    // Walks the focus chain once round, from the control after the window back to the window; the
    // contains check keeps each control listed once.
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (stopsTab(w, window) && !chain.contains(w))
            chain.push_back(w);
    }
    return chain;
}

QList<QWidget*> readingOrder(QWidget* window, const QList<QRect>& columns)
{
    // One extra bucket past the given columns collects controls whose centre lies in none of them,
    // and it is read last.
    QList<QList<QWidget*>> inColumn(columns.size() + 1);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!stopsTab(w, window))
            continue;
        const QPoint centre = placeIn(w, window).center();
        qsizetype c = 0;
        // A control belongs to the first column rectangle containing its centre.
        while (c < columns.size() && !columns[c].contains(centre))
            ++c;
        inColumn[c].push_back(w);
    }
    QList<QWidget*> ordered;
    for (const QList<QWidget*>& column : inColumn)
        ordered += byLines(column, window);
    return ordered;
}

QList<QWidget*> tabbedThrough(QWidget* window, int limit)
{
    QList<QWidget*> visited;
    QWidget* start = QApplication::focusWidget();
    // Returns an empty list when the focus is not inside the window.
    if (!start || !window->isAncestorOf(start))
        return visited;
    visited.push_back(start);
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        // Stops when the focus returns to where it started, is lost, or when limit presses have
        // been made.
        if (!now || now == start)
            break;
        visited.push_back(now);
    }
    return visited;
}

QStringList names(const QList<QWidget*>& widgets)
{
    QStringList out;
    for (const QWidget* w : widgets)
        out << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    return out;
}

void expectKeyboardOrder(QWidget* window, const QList<QRect>& columns, const char* focused)
{
    QStringList chain = names(tabChain(window));
    const QString title = window->objectName();
    EXPECT_EQ(chain.join(u' ').toStdString(), names(readingOrder(window, columns)).join(u' ').toStdString())
        << "tab chain of " << title.toStdString() << " against its reading order";
    ASSERT_FALSE(chain.isEmpty()) << title.toStdString();
    // With no expected name given, the window is expected to open with focus on the first control
    // of the chain.
    const QString starts = focused ? QString::fromLatin1(focused) : chain.first();
    QWidget* focus = QApplication::focusWidget();
    EXPECT_EQ(focus ? names({focus}).first().toStdString() : std::string("(none)"), starts.toStdString())
        << "focus when " << title.toStdString() << " opens";
    // Tab goes round the chain from where the focus starts.
    const qsizetype start = chain.indexOf(starts);
    if (focus && window->isAncestorOf(focus) && start >= 0 && names({focus}).first() == starts) {
        // Rotates the chain to begin at the focused control: for a b c d starting at c, it becomes
        // c d a b. This is checked only when the focus really is on the expected control inside
        // the window.
        chain = chain.mid(start) + chain.first(start);
        EXPECT_EQ(names(tabbedThrough(window)).join(u' ').toStdString(), chain.join(u' ').toStdString())
            << "Tab pressed round " << title.toStdString();
    }
}

QString typeAndEnter(QWidget* box, const QString& text)
{
    box->setFocus(Qt::TabFocusReason);
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : box;
    // Ctrl+A selects any existing text, so the typing replaces it instead of adding to it.
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(target, text);
    QTest::keyClick(target, Qt::Key_Return);
    QCoreApplication::processEvents();
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->currentText();
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->text();
    return {};
}

void expectEnterKeepsTyping(QWidget* window, const QString& text, const QStringList& skip)
{
    const QPointer<QWidget> open(window);
    int boxes = 0;
    for (QWidget* w : tabChain(window)) {
        const auto* combo = qobject_cast<QComboBox*>(w);
        // Only line edits and editable combo boxes are typed into; names in skip are left alone.
        if (!(qobject_cast<QLineEdit*>(w) || (combo && combo->isEditable())) || skip.contains(w->objectName()))
            continue;
        ++boxes;
        EXPECT_EQ(typeAndEnter(w, text).toStdString(), text.toStdString()) << w->objectName().toStdString();
        // The QPointer becomes null if the window is deleted, so a window closed or destroyed by
        // Enter stops the test.
        ASSERT_TRUE(open && open->isVisible()) << "Enter in " << w->objectName().toStdString() << " closed the window";
    }
    EXPECT_GT(boxes, 0) << window->objectName().toStdString();
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        // Deferred deletions are sent by hand, since deleteLater objects are otherwise removed
        // only by an event loop; three rounds let events raised by earlier ones run too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void showActive(QWidget* window)
{
    window->show();
    // Makes the window active, because with the offscreen platform showing a window alone may not
    // make it active.
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << window->objectName().toStdString();
}

void press(QWidget* target, QKeyCombination keys)
{
    QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
    settle();
}

void enterOn(QWidget* window, const char* name)
{
    auto* button = window->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_TRUE(button) << name;
    // Focus goes to the button before Return, so the key reaches that button and not whatever had
    // focus.
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Return);
    settle();
}

void doubleClickRow(QWidget* list, int row)
{
    auto* grid = list->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1"));
    ASSERT_TRUE(grid);
    const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
    // A single click first selects the row at the centre of its first cell, then the double click
    // is sent to the same point.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    settle();
}

}  // namespace keys
