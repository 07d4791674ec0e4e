#include "Style.h"

#include "Keyboard.h"
#include "Twips.h"
#include "values/Locale.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimeEdit>
#include <QWidget>

namespace style {

namespace {
// Tab leaves a date or time box for the next control, as in every other box;
// the arrow keys move between its year, month and day, or hour and minute.
template <class Edit>
class TabLeaves final : public Edit {
public:
    using Edit::Edit;

protected:
    bool focusNextPrevChild(bool next) override { return QAbstractSpinBox::focusNextPrevChild(next); }
};

QFont named(const QString& family, double points, bool bold)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    // When the family is missing, prefer a CJK sans face over a Latin one.
    font.setStyleHint(QFont::SansSerif);
    return font;
}
}  // namespace

QFont songti(double points, bool bold)
{
    return named(QStringLiteral("宋体"), points, bold);
}

QFont lishu(double points, bool bold)
{
    return named(QStringLiteral("隶书"), points, bold);
}

void setBackground(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void placeTwips(QWidget* widget, int left, int top, int width, int height)
{
    const QSize hint = widget->sizeHint();
    const int w = width > 0 ? twipsToPixels(width, widget) : hint.width();
    const int h = height > 0 ? twipsToPixels(height, widget) : hint.height();
    widget->setGeometry(twipsToPixels(left, widget), twipsToPixels(top, widget), w, h);
}

void resizeTwips(QWidget* widget, int width, int height)
{
    widget->resize(twipsToPixels(width, widget), twipsToPixels(height, widget));
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Without the mnemonic ("(&A)" or the mark alone) and the blanks that
    // only space the letters out.
    static const QRegularExpression mnemonic(QStringLiteral("\\(&\\w\\)"));
    b->setAccessibleName(QString(caption).remove(mnemonic).remove(u'&').remove(u' '));
    b->setAutoDefault(false);
    keyboard::enterPresses(b);
    return b;
}

QDateEdit* datePicker(QWidget* parent, const QDate& date)
{
    auto* picker = new TabLeaves<QDateEdit>(date, parent);
    picker->setObjectName(QStringLiteral("DTPicker1"));
    // The short form of China whatever the desktop's locale: 2024/6/5.
    picker->setLocale(chinaLocale());  // the calendar's month and day names too
    picker->setDisplayFormat(chinaLocale().dateFormat(QLocale::ShortFormat));
    picker->setCalendarPopup(true);
    picker->setDate(date);
    return picker;
}

QTimeEdit* timePicker(QWidget* parent, const QTime& time)
{
    auto* picker = new TabLeaves<QTimeEdit>(time, parent);
    picker->setDisplayFormat(QStringLiteral("HH:mm"));
    return picker;
}

void setFramedSizeTwips(QWidget* window, int width, int height)
{
    resizeTwips(window, width, height);
    window->setFixedSize(window->size());
    window->setProperty(kOuterSize, window->size());
}

void closeWindow(QWidget* window)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->close();
    else
        window->close();
}

QString passwordStars()
{
    return QStringLiteral("QLineEdit { lineedit-password-character: 42; }");
}

QString versionText()
{
    return QStringLiteral(PAYDOVE_VERSION);
}

}  // namespace style
