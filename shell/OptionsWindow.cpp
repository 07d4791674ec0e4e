#include "OptionsWindow.h"

#include "Keyboard.h"
#include "LoginWindow.h"
#include "Options.h"
#include "Platform.h"
#include "RecoveryCodeWindows.h"
#include "Style.h"
#include "Twips.h"
#include "WindowNames.h"
#include "protection/LedgerAccess.h"
#include "protection/LedgerKey.h"
#include "protection/Password.h"
#include "seams/Context.h"
#include "seams/Prompter.h"
#include "store/Db.h"

#include <QCheckBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcut>
#include <QTimeEdit>

namespace {

// The window's size, twips: the password rows, the reminder's tick and the
// time of its daily check, the buttons, the hint.
constexpr int kWidth = 3330;
constexpr int kHeight = 3915;
// The daily check's row pushes what stands below it down by this much.
constexpr int kDailyRow = 480;
// The row of the recovery code's button, below the hint, where the ledger
// has a key of its own.
constexpr int kRecoveryRow = 480;

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, double points)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(style::songti(points));
    return label;
}

// The screen reader reads a box by its label's words without the colon.
void nameAfter(QWidget* box, QLabel* label)
{
    label->setBuddy(box);
    QString spoken = label->text();
    if (spoken.endsWith(QChar(0xFF1A)) || spoken.endsWith(QLatin1Char(':')))
        spoken.chop(1);
    box->setAccessibleName(spoken);
}

// A password box with its label as buddy.
QLineEdit* makePasswordBox(QWidget* parent, const char* name, QLabel* label)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setFont(style::songti(10.5));
    // A password on screen can be read over the user's shoulder: keep it hidden.
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(style::passwordStars());
    nameAfter(box, label);
    return box;
}

}  // namespace

QSize OptionsWindow::areaNeeded(const QWidget* reference)
{
    return {twipsToPixels(kWidth, reference), twipsToPixels(kHeight + kRecoveryRow, reference)};
}

OptionsWindow::OptionsWindow(Context& ctx, const Platform& platform, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_platform(platform)
{
    setObjectName(window::kOptions);
    setWindowTitle(QStringLiteral("选项设置"));
    setAccessibleName(windowTitle());
    setFont(style::songti(9));
    style::setBackground(this, style::paleYellow());
    style::resizeTwips(this, kWidth, kHeight);
    setFixedSize(size());
    // A child of the main window without border or title bar; a dialog, which
    // the main window opens centred in its inner area.
    setWindowFlag(Qt::FramelessWindowHint);
    setProperty(style::kCentred, true);

    QLabel* label1 = makeLabel(this, "Label1", QStringLiteral("旧密码："), 12);
    m_old = makePasswordBox(this, "Text1", label1);
    QLabel* label2 = makeLabel(this, "Label2", QStringLiteral("新密码："), 12);
    m_new = makePasswordBox(this, "Text2", label2);
    QLabel* label3 = makeLabel(this, "Label3", QStringLiteral("新密码："), 12);
    m_again = makePasswordBox(this, "Text3", label3);
    // Two boxes share the label's words; say which one asks for the repeat.
    m_again->setAccessibleDescription(QStringLiteral("再次输入新密码"));

    m_autoStart = new QCheckBox(QStringLiteral("开机启动提醒"), this);
    m_autoStart->setObjectName(QStringLiteral("Check1"));

    QLabel* label5 = makeLabel(this, "Label5", QStringLiteral("每日提醒时间："), 10.5);
    m_dailyTime = style::timePicker(this, m_platform.dailyCheckTime());
    m_dailyTime->setObjectName(QStringLiteral("DTPicker1"));
    m_dailyTime->setFont(style::songti(10.5));
    nameAfter(m_dailyTime, label5);

    QPushButton* ok = style::button(this, QStringLiteral("cmdOK"), QStringLiteral("确定"));
    QPushButton* cancel = style::button(this, QStringLiteral("cmdCancel"), QStringLiteral("取消"));
    m_apply = style::button(this, QStringLiteral("cmdApply"), QStringLiteral("应用(&A)"));

    QLabel* label4 = makeLabel(this, "Label4", QStringLiteral("提示：将新密码置为空可直接登陆"), 9);

    style::placeTwips(label1, 120, 240);
    style::placeTwips(m_old, 1080, 200, 2055);
    style::placeTwips(label2, 120, 765);
    style::placeTwips(m_new, 1080, 720, 2055);
    style::placeTwips(label3, 120, 1365);
    style::placeTwips(m_again, 1080, 1320, 2055);
    style::placeTwips(m_autoStart, 1200, 1920);
    style::placeTwips(label5, 120, 2385);
    style::placeTwips(m_dailyTime, 1680, 2340, 1095);
    style::placeTwips(ok, 120, 2400 + kDailyRow, 975, 420);
    style::placeTwips(cancel, 1200, 2400 + kDailyRow, 975, 420);
    style::placeTwips(m_apply, 2280, 2400 + kDailyRow, 975, 420);
    style::placeTwips(label4, 120, 3000 + kDailyRow);
    m_recoveryCode = style::button(this, QStringLiteral("cmdRecoveryCode"), QStringLiteral("显示恢复码(&R)..."));
    style::placeTwips(m_recoveryCode, 120, kHeight, 2000, 420);
    m_recoveryCode->hide();
    connect(m_recoveryCode, &QPushButton::clicked, this, &OptionsWindow::showRecoveryCode);

    // Load: the boxes start empty; the tick shows whether the reminder is set up now.
    m_autoStart->setChecked(m_platform.isAutoStartEnabled());
    // The time can be picked where the user's session runs the daily check,
    // and matters while the reminder is on. Elsewhere the logon entry alone
    // reminds, and the box says why it is grey.
    m_dailyOffered = m_platform.isDailyCheckOffered();
    if (!m_dailyOffered) {
        const QString why = QStringLiteral("每日提醒需要 systemd 用户会话；这里只在登录时提醒。");
        m_dailyTime->setToolTip(why);
        m_dailyTime->setAccessibleDescription(why);
    }
    const auto followTick = [this] { m_dailyTime->setEnabled(m_dailyOffered && m_autoStart->isChecked()); };
    followTick();
    connect(m_autoStart, &QCheckBox::toggled, this, followTick);

    connect(m_apply, &QPushButton::clicked, this, &OptionsWindow::apply);
    connect(ok, &QPushButton::clicked, this, &OptionsWindow::applyAndClose);
    connect(cancel, &QPushButton::clicked, this, &OptionsWindow::closeWindow);
    // The cancel button answers Esc, as in a dialog.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, cancel, &QPushButton::click);
    setKeyboardOrder();
}

void OptionsWindow::setKeyboardOrder()
{
    // Down the three passwords, the reminder switch and its time, then the
    // buttons as they stand.
    keyboard::setTabOrder({m_old, m_new, m_again, m_autoStart, m_dailyTime,
                           findChild<QPushButton*>(QStringLiteral("cmdOK")),
                           findChild<QPushButton*>(QStringLiteral("cmdCancel")), m_apply, m_recoveryCode});
    keyboard::focusFirst(this);
}

void OptionsWindow::setLedgerKey(const protection::Key* key)
{
    m_ledgerKey = key;
    const bool own = key && !protection::unprotected(*key);
    m_recoveryCode->setVisible(own);
    setFixedSize(twipsToPixels(kWidth, this), twipsToPixels(kHeight + (own ? kRecoveryRow : 0), this));
    // The sub-window around it follows.
    if (QWidget* frame = parentWidget())
        frame->adjustSize();
}

void OptionsWindow::showRecoveryCode()
{
    if (!m_ledgerKey || m_ledgerKey->ledgerKey.isEmpty())
        return;
    // Whoever sits at an unlocked screen must not read the code off it
    // without the password.
    if (password::loginNeeded(m_ctx.db)) {
        LoginWindow login(m_ctx.db, m_ctx.prompter, this);
        login.exec();
        if (!login.OK)
            return;
    }
    RecoveryCodeWindow(ledgerkey::recoveryCode(m_ledgerKey->ledgerKey), this).exec();
}

void OptionsWindow::apply()
{
    OptionsInput input{m_old->text(), m_new->text(), m_again->text(), m_autoStart->isChecked()};
    if (m_dailyOffered)
        input.dailyTime = m_dailyTime->time();
    input.ledgerKey = m_ledgerKey;
    try {
        const ApplyResult result = applyOptions(m_ctx, m_platform, input);
        // Once the switch was made, the tick follows what a session will do,
        // also when it failed. A refused apply leaves the user's tick alone.
        if (result != ApplyResult::Mismatch)
            m_autoStart->setChecked(m_platform.isAutoStartEnabled());
        if (result == ApplyResult::Applied)
            m_apply->setEnabled(false);
    } catch (const std::exception& e) {
        // The write was rolled back (or hashing failed first); the old password still holds.
        m_ctx.prompter.tellWithDetails(QStringLiteral("密码没有保存，原来的密码仍然有效。请再试一次。"),
                                       QString::fromUtf8(e.what()));
    }
}

void OptionsWindow::applyAndClose()
{
    apply();
    // A disabled apply button means some apply has succeeded in this window,
    // so the window closes even when this last one was refused.
    if (!m_apply->isEnabled())
        closeWindow();
}

void OptionsWindow::closeWindow()
{
    style::closeWindow(this);
}
