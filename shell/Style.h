#pragma once
// The look the windows share: the pale yellow background, the fonts asked for
// by name (fontconfig substitutes a CJK font that has them), and placing
// controls in twips.

#include <QColor>
#include <QDate>
#include <QFont>
#include <QString>

class QDateEdit;
class QTime;
class QTimeEdit;
class QPushButton;
class QWidget;

namespace style {

// &H00C0FFFF, the background of most windows.
inline QColor paleYellow()
{
    return QColor(0xff, 0xff, 0xc0);
}

// 宋体 at `points`, bold when asked.
QFont songti(double points, bool bold = false);
QFont lishu(double points, bool bold = false);

// Gives `widget` a flat background colour.
void setBackground(QWidget* widget, const QColor& color);

// Places and sizes `widget` inside its parent; all in twips. A width or
// height of 0 keeps the widget's own size hint for it.
void placeTwips(QWidget* widget, int left, int top, int width = 0, int height = 0);
void resizeTwips(QWidget* widget, int width, int height);

// A push button with its objectName and a caption that is also its
// accessible name; it does not take Enter from the window's text boxes, and
// Enter presses it while it has the focus.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption);

// The date picker DTPicker1 of the editors: a date box in the short date
// form with a drop-down calendar, set to `date`.
QDateEdit* datePicker(QWidget* parent, const QDate& date);
// A box for a time of day, hours and minutes: 09:00.
QTimeEdit* timePicker(QWidget* parent, const QTime& time);

// A framed child window whose size is the size of its frame, title bar and
// borders included (as a dialog's size is given), and fixed: the main window
// fits the window into the frame's inner area. Twips.
void setFramedSizeTwips(QWidget* window, int width, int height);
// The property that carries that size, in pixels.
inline constexpr char kOuterSize[] = "paydoveOuterSize";

// A child window that is a dialog (options, About) says so with this
// property set to true: the main window opens it centred in its inner area
// instead of at the window's own position.
inline constexpr char kCentred[] = "paydoveCentred";

// Closes a child window: its MDI frame when it has one, else the widget.
void closeWindow(QWidget* window);

// A style sheet for a password box that shows "*" for each character typed.
QString passwordStars();

// The program's version, "2.4.0".
QString versionText();

}  // namespace style
