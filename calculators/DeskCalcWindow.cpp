/*
 * Builds the desk calculator's window: a read-only readout and twenty buttons, placed in twips,
 * each of whose clicks calls DeskCalc and then redraws the readout from it. keyPressEvent finds
 * the button that matches a key by its object name and runs it through press, so a key and a click
 * take the same path; Backspace and Escape call DeskCalc directly. The buttons and the readout
 * take no focus, so every key lands on the window. The frame's buttons are set once the MDI area
 * makes a QMdiSubWindow the parent.
 */
#include "DeskCalcWindow.h"

#include "MainWindow.h"
#include "Style.h"
#include "Twips.h"
#include "WindowNames.h"
#include "seams/Context.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <utility>

namespace calculators {

namespace {

// The window's place in the MDI area and its size, twips.
constexpr int kLeft = 2580;
constexpr int kTop = 1485;
constexpr int kWidth = 3675;
constexpr int kHeight = 3480;

constexpr int kButton = 600;  // twips, each side of a button

// These names are shared by the constructor, keyPressEvent and the signWords table, which spells
// them out in full.
QString operatorName(int index)
{
    return QStringLiteral("Operator(%1)").arg(index);
}

}  // namespace

QSize DeskCalcWindow::areaNeeded(const QWidget* reference)
{
    // Offsets and size are added before conversion: 2580 + 3675 = 6255 twips wide and 1485 + 3480
    // = 4965 high, turned into pixels at the reference widget's resolution.
    return {twipsToPixels(kLeft + kWidth, reference), twipsToPixels(kTop + kHeight, reference)};
}

DeskCalcWindow::DeskCalcWindow(MainWindow& main, QWidget* parent) : QWidget(parent), m_calc(main.ctx().prompter)
{
    setObjectName(window::kDeskCalculator);
    setWindowTitle(QStringLiteral("计算器"));
    setAccessibleName(windowTitle());
    setFont(style::songti(10.5));
    // The keys go to the window, whichever button was clicked last.
    setFocusPolicy(Qt::StrongFocus);

    // A read-only text rather than a label: a screen reader reads its name
    // and then the number it shows.
    m_readout = new QLineEdit(this);
    m_readout->setObjectName(QStringLiteral("Readout"));
    m_readout->setAccessibleName(QStringLiteral("计算结果"));
    m_readout->setReadOnly(true);
    m_readout->setFocusPolicy(Qt::NoFocus);
    m_readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_readout->setFont(style::songti(12, true));
    QPalette grey = m_readout->palette();
    grey.setColor(QPalette::Base, QColor(0xe0, 0xe0, 0xe0));
    m_readout->setPalette(grey);
    style::placeTwips(m_readout, 120, 105, 3435, 375);

    struct Place {
        int digit;
        int left;
        int top;
    };
    // Columns sit 720 twips apart (a 600 button plus a 120 gap), and so do rows; 0 takes the
    // middle of the bottom row, between +/- and the decimal point.
    const Place digits[] = {{7, 120, 600},   {8, 840, 600},  {9, 1560, 600}, {4, 120, 1320},  {5, 840, 1320},
                            {6, 1560, 1320}, {1, 120, 2040}, {2, 840, 2040}, {3, 1560, 2040}, {0, 840, 2760}};
    for (const Place& p : digits) {
        QPushButton* b = addButton(QStringLiteral("Number(%1)").arg(p.digit), QString::number(p.digit), p.left, p.top);
        // The digit is captured by value, so each lambda keeps its own digit after the loop moves
        // on.
        connect(b, &QPushButton::clicked, this, [this, d = p.digit] {
            m_calc.digit(d);
            showReadout();
        });
    }
    connect(addButton(QStringLiteral("negcmd"), QStringLiteral("+/-"), 120, 2760), &QPushButton::clicked, this, [this] {
        m_calc.changeSign();
        showReadout();
    });
    connect(addButton(QStringLiteral("Decimal"), QStringLiteral("."), 1560, 2760, 585), &QPushButton::clicked, this,
            [this] {
                m_calc.decimalPoint();
                showReadout();
            });

    struct Op {
        int index;
        const char* caption;
        int left;
        int top;
        Operation operation;
    };
    // The index is only the name's suffix and does not follow the layout: Operator(1) is +, (3) is
    // -, (2) is X, (0) is / and (4) is =. keyPressEvent looks the buttons up by these same
    // indices.
    const Op operations[] = {{1, "+", 2280, 600, Operation::Add},
                             {3, "-", 2280, 1320, Operation::Subtract},
                             {2, "X", 2280, 2040, Operation::Multiply},
                             {0, "/", 2280, 2760, Operation::Divide},
                             {4, "=", 3000, 2760, Operation::Equals}};
    for (const Op& op : operations) {
        QPushButton* b = addButton(operatorName(op.index), QString::fromLatin1(op.caption), op.left, op.top);
        connect(b, &QPushButton::clicked, this, [this, operation = op.operation] {
            m_calc.operation(operation);
            showReadout();
        });
    }
    connect(addButton(QStringLiteral("CancelEntry"), QStringLiteral("CE"), 3000, 600), &QPushButton::clicked, this,
            [this] {
                m_calc.clearEntry();
                showReadout();
            });
    // The button named "Cancel" is captioned 复制 and copies the readout; keyPressEvent presses it
    // for Ctrl+C by that name.
    connect(addButton(QStringLiteral("Cancel"), QStringLiteral("复制"), 3000, 1320), &QPushButton::clicked, this,
            &DeskCalcWindow::copy);
    connect(addButton(QStringLiteral("Percent"), QStringLiteral("%"), 3000, 2040), &QPushButton::clicked, this, [this] {
        m_calc.percent();
        showReadout();
    });
    // The signs in words: a screen reader reads "X" as a letter and "/" or
    // "." hardly at all.
    const std::pair<const char*, const char*> signWords[] = {
        {"negcmd", "正负号"},    {"Decimal", "小数点"},   {"Operator(1)", "加"},
        {"Operator(3)", "减"},   {"Operator(2)", "乘"},   {"Operator(0)", "除"},
        {"Operator(4)", "等于"}, {"CancelEntry", "清除"}, {"Percent", "百分比"}};
    // The pointer is used without a check, so each name here must match one given to addButton
    // above.
    for (const auto& [name, words] : signWords)
        findChild<QPushButton*>(QLatin1String(name))->setAccessibleName(QString::fromUtf8(words));

    // Shows DeskCalc's starting readout before the window first appears.
    showReadout();
    style::resizeTwips(this, kWidth, kHeight);
    // Fixes the window at the size resizeTwips has just set, so the MDI frame cannot resize it.
    setFixedSize(size());
    move(twipsToPixels(kLeft, this), twipsToPixels(kTop, this));
}

QPushButton* DeskCalcWindow::addButton(const QString& name, const QString& caption, int left, int top, int height)
{
    QPushButton* b = style::button(this, name, caption);
    // The window keeps the focus, so that every key reaches the calculator.
    b->setFocusPolicy(Qt::NoFocus);
    // The height defaults to 600, the same as kButton, so a button is square unless a call passes
    // its own height.
    style::placeTwips(b, left, top, kButton, height);
    return b;
}

bool DeskCalcWindow::event(QEvent* event)
{
    // A fixed single border with a minimise button and no maximise button.
    // The frame is made by the MDI area when it adopts the window.
    if (event->type() == QEvent::ParentChange) {
        // When the parent is not an MDI sub-window, its flags are left alone.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                  | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                  | Qt::WindowCloseButtonHint);
    }
    // Ctrl+C copies the readout here rather than running the Edit menu's copy.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        // Accepting the override stops the copy shortcut from firing, and Qt then delivers Ctrl+C
        // to keyPressEvent as an ordinary key press.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void DeskCalcWindow::keyPressEvent(QKeyEvent* event)
{
    const auto button = [this](const QString& name) { return findChild<QPushButton*>(name); };
    if (event->matches(QKeySequence::Copy)) {
        press(button(QStringLiteral("Cancel")));
        return;
    }
    const int key = event->key();
    const QString text = event->text();
    QAbstractButton* target = nullptr;
    // A digit key maps by its distance from Key_0: Key_7 gives "Number(7)".
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        target = button(QStringLiteral("Number(%1)").arg(key - Qt::Key_0));
    else if (key == Qt::Key_Period || key == Qt::Key_Comma)
        target = button(QStringLiteral("Decimal"));
    else if (text == QStringLiteral("+"))
        target = button(operatorName(1));
    else if (text == QStringLiteral("-"))
        target = button(operatorName(3));
    else if (text == QStringLiteral("*") || text == QStringLiteral("x") || text == QStringLiteral("X"))
        target = button(operatorName(2));
    else if (text == QStringLiteral("/"))
        target = button(operatorName(0));
    else if (text == QStringLiteral("=") || key == Qt::Key_Return || key == Qt::Key_Enter)
        target = button(operatorName(4));
    else if (text == QStringLiteral("%"))
        target = button(QStringLiteral("Percent"));
    else if (key == Qt::Key_Delete)
        target = button(QStringLiteral("CancelEntry"));
    else if (key == Qt::Key_F9)
        target = button(QStringLiteral("negcmd"));

    // Backspace and Escape have no button, so they go to DeskCalc directly; any key left unmatched
    // goes to the base class.
    if (target) {
        press(target);
    } else if (key == Qt::Key_Backspace) {
        m_calc.backspace();
        showReadout();
    } else if (key == Qt::Key_Escape) {
        m_calc.clearAll();
        showReadout();
    } else {
        QWidget::keyPressEvent(event);
    }
}

void DeskCalcWindow::press(QAbstractButton* button)
{
    // A name that findChild did not find arrives here as null.
    if (!button)
        return;
    // click() emits clicked and so runs the same slot the mouse would. The button then shows as
    // down for 100 ms. The timer's context is the button, so the lambda is dropped if the button
    // is destroyed first.
    button->click();
    button->setDown(true);
    QTimer::singleShot(100, button, [button] { button->setDown(false); });
}

void DeskCalcWindow::showReadout()
{
    // The window keeps no number of its own: the text always comes fresh from DeskCalc.
    m_readout->setText(m_calc.readout());
}

void DeskCalcWindow::copy()
{
    // Copies DeskCalc's current readout, the same text the readout box shows.
    QApplication::clipboard()->setText(m_calc.readout());
}

}  // namespace calculators
