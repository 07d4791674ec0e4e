#include "SplashWindow.h"

#include "Style.h"
#include "WindowNames.h"

#include <QApplication>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QSysInfo>

// The logo lives in the shell library's resources; a static library only keeps
// them when something refers to them. Must stand outside any namespace.
static void initPaydoveResources()
{
#ifdef PAYDOVE_ICON_RESOURCE
    Q_INIT_RESOURCE(paydove);
#endif
}

namespace {

// The light green &H0080FF80 of every label.
QColor labelGreen()
{
    return QColor(0x80, 0xff, 0x80);
}

QLabel* makeLabel(QWidget* frame, const char* name, const QString& text, double points, Qt::Alignment align)
{
    auto* label = new QLabel(text, frame);
    label->setObjectName(QLatin1String(name));
    label->setFont(style::songti(points, true));
    label->setAlignment(align | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, labelGreen());
    label->setPalette(palette);
    // Light green on pale yellow is faint; a thin dark green edge under the
    // letters keeps them readable without changing their colour.
    auto* edge = new QGraphicsDropShadowEffect(label);
    edge->setColor(QColor(0x2e, 0x7d, 0x32));
    edge->setOffset(1, 1);
    edge->setBlurRadius(0);
    label->setGraphicsEffect(edge);
    return label;
}

}  // namespace

QString SplashWindow::platformLine()
{
    return QStringLiteral("使用平台：") + QSysInfo::prettyProductName();
}

SplashWindow::SplashWindow(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    initPaydoveResources();

    setObjectName(window::kSplash);
    setWindowTitle(QStringLiteral("Paydove"));
    setAccessibleName(windowTitle());
    setWindowIcon(QIcon(QStringLiteral(":/paydove.png")));
    style::setBackground(this, style::paleYellow());

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("fraMainFrame"));
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    style::setBackground(frame, style::paleYellow());
    style::placeTwips(frame, 30, 30, 7575, 4830);

    auto* logo = new QLabel(frame);
    logo->setObjectName(QStringLiteral("imgLogo"));
    // Drawn from the large picture at the screen's own pixels: sharp at 200 %.
    logo->setPixmap(QIcon(QStringLiteral(":/paydove.png")).pixmap(QSize(96, 96), logo->devicePixelRatioF()));
    logo->setAccessibleName(QStringLiteral("Paydove 图标"));
    style::placeTwips(logo, 420, 540, 1440, 1440);

    auto* product = makeLabel(frame, "lblProductName", QStringLiteral("Paydove"), 32.25, Qt::AlignLeft);
    style::placeTwips(product, 2250, 600, 4890, 900);

    auto* version =
        makeLabel(frame, "lblVersion", QStringLiteral("Version ") + style::versionText(), 12, Qt::AlignRight);
    style::placeTwips(version, 2250, 1560, 4890, 330);

    auto* platform =
        makeLabel(frame, "lblPlatform", QStringLiteral("开发平台：C++20 · Qt 6 · SQLCipher"), 12, Qt::AlignRight);
    style::placeTwips(platform, 240, 2520, 6900, 330);

    auto* maker = makeLabel(frame, "lblCompany", QStringLiteral("Paydove 开发组 · 免费软件"), 12, Qt::AlignRight);
    style::placeTwips(maker, 240, 2940, 6900, 330);

    // The system the program runs on, by the name the system gives itself.
    auto* warning = makeLabel(frame, "lblWarning", platformLine(), 12, Qt::AlignHCenter);
    // The line is nearly as wide as the window; should a wider font not fit
    // it, it breaks onto a second line rather than being cut off.
    warning->setWordWrap(true);
    style::placeTwips(warning, 60, 3780, 7440, 660);

    style::resizeTwips(this, 7635, 4890);
    setFixedSize(size());
}

void SplashWindow::showNow()
{
    if (const QScreen* screen = QApplication::primaryScreen()) {
        QRect area = geometry();
        area.moveCenter(screen->availableGeometry().center());
        move(area.topLeft());
    }
    show();
    repaint();
    QApplication::processEvents();
}
