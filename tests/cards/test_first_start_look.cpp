// Pictures of what a user sees first, to look at rather than to assert on:
// the first start (no stored geometry) with the card editor open, the About
// window with the Ctrl+W question over it, and the toolbar. They are taken
// only when PAYDOVE_SCREENSHOTS names a folder; run once plainly and once
// with QT_SCALE_FACTOR=2 to see the pictures at 200 %.

#include "AboutWindow.h"
#include "MainWindow.h"
#include "Platform.h"
#include "ProgramStart.h"
#include "Register.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

QString shotFolder()
{
    return qEnvironmentVariable("PAYDOVE_SCREENSHOTS");
}

// The screen as it is (on an X server), or else every visible top-level
// window painted where it stands.
QImage screenPicture()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return QApplication::primaryScreen()->grabWindow(0).toImage();
    const QRect area = QApplication::primaryScreen()->geometry();
    QImage picture(area.size() * qApp->devicePixelRatio(), QImage::Format_ARGB32);
    picture.setDevicePixelRatio(qApp->devicePixelRatio());
    picture.fill(QColor(0x3a, 0x6e, 0xa5));
    QPainter painter(&picture);
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->isVisible() && !w->isMinimized())
            painter.drawPixmap(w->geometry().topLeft(), w->grab());
    }
    return picture;
}

void save(const QImage& picture, const char* name)
{
    const QString path =
        QDir(shotFolder())
            .filePath(QString::fromLatin1(name) + QStringLiteral("@%1x.png").arg(qApp->devicePixelRatio()));
    EXPECT_TRUE(picture.save(path)) << path.toStdString();
}

// Shows each question as the program does, takes the picture, answers Cancel.
class PicturePrompter final : public Prompter {
public:
    Answer ask(const QString& text, const QString& title, Buttons) override
    {
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok | QMessageBox::Cancel, parent);
        box.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
        QApplication::processEvents();
        save(screenPicture(), "about-after-ctrl-w");
        return Answer::Cancel;
    }

    QWidget* parent = nullptr;  // the main window, as the program's boxes have
};

TEST(Look, FirstStartAboutAndToolbar)
{
    if (shotFolder().isEmpty())
        GTEST_SKIP() << "set PAYDOVE_SCREENSHOTS to take the screenshots";
    QSettings(QStringLiteral("Paydove"), QStringLiteral("Paydove")).clear();
    Ledger ledger;
    PicturePrompter prompter;
    Context ctx{ledger.db(), prompter, ledger.clock()};
    const Platform platform({ledger.folder(), ledger.folder(), ledger.folder()});
    MainWindow main(ctx, platform);
    prompter.parent = &main;
    cards::registerWindows(main);
    main.registerWindow(QStringLiteral("frmAbout"),
                        [](MainWindow& w) -> QWidget* { return new AboutWindow(w.platform(), w.ctx().prompter); });
    installTranslations(*qApp);  // 确定 and 取消, as the program shows them
    main.load();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QApplication::setActiveWindow(&main);  // a bare X server has no window manager to do it
    main.findChild<QAction*>(QStringLiteral("mnuguanli新增卡片"))->trigger();
    QApplication::processEvents();
    save(screenPicture(), "first-start");
    save(main.findChild<QToolBar*>(QStringLiteral("Toolbar1"))->grab().toImage(), "toolbar");
    // Every picture at the toolbar's size, whole even where the screen is narrow.
    auto* bar = main.findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    const int side = bar->iconSize().height();
    QImage strip(QSize(15 * (side + 8), side + 8) * qApp->devicePixelRatio(), QImage::Format_ARGB32);
    strip.setDevicePixelRatio(qApp->devicePixelRatio());
    strip.fill(Qt::white);
    QPainter painter(&strip);
    int x = 4;
    const auto buttons = bar->findChildren<QToolButton*>();
    for (const QToolButton* button : buttons) {
        if (button->icon().isNull())
            continue;
        painter.drawPixmap(x, 4, button->icon().pixmap(QSize(side, side), qApp->devicePixelRatio()));
        x += side + 8;
    }
    painter.end();
    save(strip, "toolbar-pictures");

    main.findChild<QAction*>(QStringLiteral("mnuHelpAbout"))->trigger();
    QApplication::processEvents();
    QTest::keyClick(&main, Qt::Key_W, Qt::ControlModifier);
}

}  // namespace
