#include "AboutWindow.h"

#include "Platform.h"
#include "Style.h"
#include "Twips.h"
#include "WindowNames.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

// The icon lives in the shell library's resources; a static library only keeps
// them when something refers to them. Must stand outside any namespace.
static void initPaydoveResources()
{
#ifdef PAYDOVE_ICON_RESOURCE
    Q_INIT_RESOURCE(paydove);
#endif
}

namespace {

// The window's size with its frame and title bar, twips.
constexpr int kOuterWidth = 6015;
constexpr int kOuterHeight = 3735;
// The line about an unprotected data file, below the rest.
constexpr int kNoteHeight = 600;

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font, bool wrap)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// One of the two rules under the texts: a line one pixel high.
QWidget* makeRule(QWidget* parent, const char* name, const QColor& color, int top)
{
    auto* rule = new QWidget(parent);
    rule->setObjectName(QLatin1String(name));
    style::setBackground(rule, color);
    style::placeTwips(rule, 120, top, 5655, 15);
    return rule;
}

}  // namespace

QSize AboutWindow::areaNeeded(const QWidget* reference)
{
    return {twipsToPixels(kOuterWidth, reference), twipsToPixels(kOuterHeight + kNoteHeight, reference)};
}

AboutWindow::AboutWindow(const Platform& platform, Prompter& prompter, const QString& protectionNote, QWidget* parent)
    : QWidget(parent), m_platform(platform), m_prompter(prompter)
{
    initPaydoveResources();

    setObjectName(window::kAbout);
    setWindowTitle(QStringLiteral("关于 Paydove"));
    setAccessibleName(windowTitle());
    setWindowIcon(QIcon(QStringLiteral(":/paydove.png")));
    style::setBackground(this, style::paleYellow());
    setFont(style::songti(9));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("picIcon"));
    // Drawn from the large picture at the screen's own pixels: sharp at 200 %.
    icon->setPixmap(QIcon(QStringLiteral(":/paydove.png")).pixmap(QSize(48, 48), icon->devicePixelRatioF()));
    icon->setAccessibleName(QStringLiteral("Paydove 图标"));
    style::placeTwips(icon, 240, 240, 720, 720);

    auto* title = makeLabel(this, "lblTitle", QStringLiteral("Paydove"), style::songti(15.75, true), false);
    style::placeTwips(title, 1200, 210, 4575, 480);

    auto* version =
        makeLabel(this, "lblVersion", QStringLiteral("版本 ") + style::versionText(), style::songti(9), false);
    style::placeTwips(version, 1200, 720, 4575, 300);

    // There is no maker's web site to send the user to; the guide that comes
    // with the program is the one place with more to read.
    m_description = makeLabel(this, "lblDescription",
                              QStringLiteral("Paydove 是一本个人信用卡帐本：记录消费、还款和分期，"
                                             "按帐单日算出应还金额，开机时提醒还款。本软件免费使用。"
                                             "许可证：GPL-3.0-or-later。"
                                             "单击此处打开使用说明。"),
                              style::songti(9), true);
    m_description->setCursor(Qt::PointingHandCursor);
    m_description->setToolTip(QStringLiteral("打开使用说明"));
    m_description->setAccessibleDescription(QStringLiteral("单击打开使用说明"));
    m_description->installEventFilter(this);
    style::placeTwips(m_description, 1200, 1020, 4575, 1110);

    makeRule(this, "Line1_1", QColor(0x80, 0x80, 0x80), 2145);
    makeRule(this, "Line1_0", QColor(0xff, 0xff, 0xff), 2160);

    auto* support =
        makeLabel(this, "Label1", QStringLiteral("使用中遇到问题，请按 F1 阅读《使用说明》。"), style::songti(9), true);
    style::placeTwips(support, 240, 2190, 5535, 330);

    auto* update = makeLabel(this, "Label2",
                             QStringLiteral("升级：用新版程序替换旧版即可，数据文件 mivra.dat "
                                            "原样保留；替换前请先备份。"),
                             style::songti(9), true);
    style::placeTwips(update, 240, 2520, 4260, 540);

    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    m_ok->setAccessibleName(m_ok->text());
    style::placeTwips(m_ok, 4620, 2640, 1140, 375);
    connect(m_ok, &QPushButton::clicked, this, &AboutWindow::closeWindow);
    setFocusProxy(m_ok);

    // A fixed dialog border: the frame keeps its size, 6015 × 3735 twips with
    // its title bar, and the texts above stand inside it. A dialog: the main
    // window opens it centred in its inner area.
    int height = kOuterHeight;
    if (!protectionNote.isEmpty()) {
        // Said again here after the one-time notice at start, for as long as
        // it is true, since a notice read once is easily forgotten.
        auto* note = makeLabel(this, "lblProtection", protectionNote, style::songti(9), true);
        note->setStyleSheet(QStringLiteral("color: rgb(160, 0, 0);"));
        style::placeTwips(note, 240, kOuterHeight - 600, 5535, kNoteHeight - 60);
        height += kNoteHeight;
    }
    style::setFramedSizeTwips(this, kOuterWidth, height);
    setProperty(style::kCentred, true);
}

bool AboutWindow::event(QEvent* event)
{
    // Like a dialog, the About box cannot be minimised or maximised. The frame
    // is made by the MDI area when it adopts the window, so the buttons are
    // taken off the frame at that moment.
    if (event->type() == QEvent::ParentChange) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                  | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    }
    return QWidget::event(event);
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_description && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        showHelp(m_platform, m_prompter);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AboutWindow::keyPressEvent(QKeyEvent* event)
{
    // 确定 is both the default and the cancel button; outside a QDialog the
    // keys have to be routed to it by hand.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        m_ok->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void AboutWindow::closeWindow()
{
    style::closeWindow(this);
}
