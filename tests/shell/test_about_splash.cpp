// The About window and the splash: the texts they must show, and the wiring
// of the About window's two actions (close, open the user guide).

#include "AboutWindow.h"
#include "Platform.h"
#include "SplashWindow.h"
#include "TestSupport.h"
#include "protection/LedgerAccess.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Returns the named label's text, or a "<missing name>" marker when there is no such label, so a
// missing label fails the comparison with its name in the message instead of dereferencing null.
QString labelText(const QWidget& window, const char* name)
{
    const auto* label = window.findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

class AboutWindowTest : public ::testing::Test {
protected:
    // Creates an empty guide file in the temporary folder, which the Platform below uses for each
    // of its three folders; the description test expects the opened URL to be exactly this file's
    // path.
    AboutWindowTest()
    {
        QFile guide(QDir(folder.path()).filePath(QStringLiteral("使用说明.txt")));
        EXPECT_TRUE(guide.open(QIODevice::WriteOnly));
    }
    // Declaration order matters: folder and opened are initialised before platform, whose folders
    // read folder.path() and whose launcher lambda captures this and appends to opened.
    QTemporaryDir folder;
    ScriptedPrompter prompter;
    std::vector<QUrl> opened;
    // The first launcher callback records each URL instead of opening it and reports success; the
    // second returns false for every request it gets.
    Platform platform{Platform::Folders{folder.path(), folder.path(), folder.path()},
                      Platform::Launcher{[this](const QUrl& url) {
                                             opened.push_back(url);
                                             return true;
                                         },
                                         [](const QString&) { return false; }}};
};

TEST_F(AboutWindowTest, ShowsCaptionAndVersionAndClosesItsSubwindow)
{
    QMdiArea area;
    auto* about = new AboutWindow(platform, prompter);
    QMdiSubWindow* frame = area.addSubWindow(about);
    // With WA_DeleteOnClose, closing the frame deletes it by a deferred delete, which only happens
    // when DeferredDelete events are delivered, as done after the click below.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();

    // Neither the minimize nor the maximize button hint may be set on the subwindow's frame.
    EXPECT_FALSE(frame->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(about->objectName(), QStringLiteral("frmAbout"));
    EXPECT_EQ(about->windowTitle(), QStringLiteral("关于 Paydove"));
    EXPECT_EQ(labelText(*about, "lblTitle"), QStringLiteral("Paydove"));
    EXPECT_EQ(labelText(*about, "lblVersion"), QStringLiteral("版本 2.4.0"));

    auto* ok = about->findChild<QPushButton*>(QStringLiteral("cmdOK"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("确定"));
    QTest::mouseClick(ok, Qt::LeftButton);
    // Runs the pending deleteLater of the closed frame, so the area no longer lists it when
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

TEST_F(AboutWindowTest, EscapeClosesAStandaloneWindowAndTheDescriptionOpensTheGuide)
{
    AboutWindow about(platform, prompter);
    about.show();

    auto* description = about.findChild<QLabel*>(QStringLiteral("lblDescription"));
    ASSERT_NE(description, nullptr);
    QTest::mouseClick(description, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toLocalFile(), QDir(folder.path()).filePath(QStringLiteral("使用说明.txt")));

    // Escape must also hide a window that is not inside an MDI area.
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
}

TEST_F(AboutWindowTest, AnUnprotectedDataFileIsSaidAgainBelowTheRestInAWindowGrownForIt)
{
    AboutWindow plain(platform, prompter);
    // Only the window given the unprotected line may create the lblProtection label; the plain one
    // serves as the height baseline.
    AboutWindow told(platform, prompter, protection::unprotectedLine());
    plain.show();
    told.show();
    EXPECT_EQ(plain.findChild<QLabel*>(QStringLiteral("lblProtection")), nullptr);
    auto* note = told.findChild<QLabel*>(QStringLiteral("lblProtection"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), protection::unprotectedLine());
    EXPECT_GT(told.height(), plain.height());
    // The whole line shows, inside the window and below every other text.
    EXPECT_GE(note->height(), note->heightForWidth(note->width()));
    EXPECT_LE(note->geometry().bottom(), told.rect().bottom());
    // Only visible direct children are compared, because geometry() is relative to the parent and
    // only siblings share the note's coordinate system.
    for (const QWidget* other : told.findChildren<QWidget*>()) {
        if (other != note && other->parentWidget() == &told && other->isVisible()) {
            EXPECT_FALSE(other->geometry().intersects(note->geometry())) << other->objectName().toStdString();
        }
    }
}

TEST(SplashWindowTest, ShowsVersionAndSupportedPlatforms)
{
    SplashWindow splash;
    splash.showNow();
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(splash.objectName(), QStringLiteral("frmSplash"));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(labelText(splash, "lblProductName"), QStringLiteral("Paydove"));
    EXPECT_EQ(labelText(splash, "lblVersion"), QStringLiteral("Version 2.4.0"));
    // The system it runs on, not a list of systems it may not be on.
    EXPECT_EQ(labelText(splash, "lblWarning"), QStringLiteral("使用平台：") + QSysInfo::prettyProductName());
#ifndef Q_OS_WIN
    EXPECT_FALSE(labelText(splash, "lblWarning").contains(QStringLiteral("Windows")));
#endif
}

}  // namespace
