/*
 * Shows a frameless, always-on-top modal dialog that asks for a password and decides whether it is
 * accepted. The ledger constructor wraps a password check on the Db into a predicate and hands it
 * to the other constructor, which places the controls at fixed twip positions, centres the dialog
 * and sets the Tab order. Clicking OK runs tryLogin, which calls the predicate. If it returns
 * true, OK is set and the dialog accepts. If it returns false, the user is told and the text is
 * selected for retyping. If it throws, the error is reported and the dialog stays open.
 */
#include "LoginWindow.h"
#include "OperationError.h"

#include "ErrorReport.h"
#include "Keyboard.h"
#include "Style.h"
#include "Twips.h"
#include "WindowNames.h"
#include "protection/Password.h"
#include "seams/Prompter.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

// The lambda holds db by reference and is kept in m_accepts, so the Db must outlive every login
// attempt.
LoginWindow::LoginWindow(Db& db, Prompter& prompter, QWidget* parent)
    : LoginWindow([&db](const QString& typed) { return password::checkLogin(db, typed); }, prompter, parent)
{
}

LoginWindow::LoginWindow(std::function<bool(const QString&)> accepts, Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_accepts(std::move(accepts)),
      m_prompter(prompter), m_password(new QLineEdit(this))
{
    setObjectName(window::kLogin);
    setWindowTitle(QStringLiteral("登录"));
    setModal(true);
    style::setBackground(this, style::paleYellow());
    // The size is fixed, so the twip layout below cannot be stretched.
    setFixedSize(twipsToPixels(3750, this), twipsToPixels(1485, this));

    auto* label = new QLabel(QStringLiteral("密码(&P):"), this);
    label->setObjectName(QStringLiteral("lblLabels(1)"));
    // The buddy makes Alt+P, from the &P in the caption, move the focus to the password box.
    label->setBuddy(m_password);
    m_password->setObjectName(QStringLiteral("txtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(style::passwordStars());
    m_password->setAccessibleName(QStringLiteral("密码"));

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, OK is clicked when Enter is pressed in the password box.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));

    style::placeTwips(label, 105, 180, 1000, 330);
    style::placeTwips(m_password, 1110, 150, 2325, 345);
    style::placeTwips(ok, 480, 840, 1140, 390);
    style::placeTwips(cancel, 2100, 840, 1140, 390);

    connect(ok, &QPushButton::clicked, this, &LoginWindow::tryLogin);
    // Cancel, Esc or closing the window any other way: not accepted.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Shown before the main window: centred on the screen's free area.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Without a primary screen, the dialog stays where Qt puts it.
        QRect placed(QPoint(), size());
        placed.moveCenter(screen->availableGeometry().center());
        move(placed.topLeft());
    }
    setKeyboardOrder();
}

void LoginWindow::setKeyboardOrder()
{
    // The buttons are found by the objectNames set in the constructor, so renaming them breaks the
    // Tab order.
    keyboard::setTabOrder({m_password, findChild<QPushButton*>(QStringLiteral("cmdOK")),
                           findChild<QPushButton*>(QStringLiteral("cmdCancel"))});
    keyboard::focusFirst(this);
}

void LoginWindow::tryLogin()
{
    bool accepted = false;
    try {
        accepted = m_accepts(m_password->text());
    } catch (const std::exception& e) {
        // Upgrading a password kept in the clear writes to the file.
        reportOperationError(m_prompter, e);
        // Returning here leaves OK false and the dialog open, so the user can try again.
        return;
    }
    if (accepted) {
        // OK is set before accept(), so a caller that reads it after exec() sees true.
        OK = true;
        accept();
        return;
    }
    m_prompter.tell(QStringLiteral("密码错误，再试一次！"), QStringLiteral("登录"));
    m_password->setFocus();
    // Selecting the wrong password lets the next keystroke replace it.
    m_password->selectAll();
}
