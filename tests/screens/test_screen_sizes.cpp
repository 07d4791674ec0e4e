// The program as a new user first meets it on a laptop's screen: ctest runs
// this binary on a 1280×720 and a 1600×1000 screen, and on 1280×720 at twice
// the scale (QT_QPA_PLATFORM=offscreen:configfile=…). The first start opens
// the main window at most of the screen, centred; every window it can open
// shows whole without scrolling; dialogs open centred over what they belong to.
//
// With PAYDOVE_SCREENSHOTS naming a folder, the main window with each child
// is saved there as <screen>-main<size>-<window>.png, to be looked at.

#include "FlexGrid.h"
#include "LoginWindow.h"
#include "MainWindow.h"
#include "Platform.h"
#include "SampleLedger.h"
#include "Startup.h"
#include "Style.h"
#include "TestSupport.h"
#include "calculators/Register.h"
#include "cards/Register.h"
#include "instalments/Register.h"
#include "ledger/Register.h"
#include "reports/Register.h"
#include "seams/Settings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QString screenName()
{
    const QSize s = QGuiApplication::primaryScreen()->size();
    return QStringLiteral("%1x%2@%3x").arg(s.width()).arg(s.height()).arg(qApp->devicePixelRatio());
}

// The window that shows a child: its MDI frame, or itself when top-level.
QWidget* frameOf(QWidget* widget)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(widget->parentWidget()))
        return sub;
    return widget;
}

bool insideItemView(const QWidget* w, const QWidget* root)
{
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(p))
            return true;
    }
    return false;
}

// Centres within a pixel of each other (an odd difference of sizes halves unevenly).
void expectCentred(const QRect& inner, const QRect& outer, const std::string& what)
{
    EXPECT_LE(std::abs(inner.center().x() - outer.center().x()), 1) << what;
    EXPECT_LE(std::abs(inner.center().y() - outer.center().y()), 1) << what;
}

class ScreenSizes : public ::testing::Test {
protected:
    ScreenSizes()
        : platform({ledger.folder(), ledger.folder() + QStringLiteral("/autostart"), ledger.folder()},
                   {[](const QUrl&) { return false; }, [](const QString&) { return true; }})
    {
        // Nothing stored: the first start.
        QSettings(QStringLiteral("Paydove"), QStringLiteral("Paydove")).clear();
        fillSampleLedger(ledger);
    }
    ~ScreenSizes() override { QSettings(QStringLiteral("Paydove"), QStringLiteral("Paydove")).clear(); }

    // The main window as the program starts it: every window registered,
    // loaded (the statement overview opens) and shown.
    MainWindow& start()
    {
        main = std::make_unique<MainWindow>(ledger.ctx(), platform);
        registerShellWindows(*main);
        cards::registerWindows(*main);
        ledger::registerWindows(*main);
        instalments::registerWindows(*main);
        calculators::registerWindows(*main);
        reports::registerWindows(*main);
        main->load();
        main->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        settle();
        return *main;
    }

    // The window `name` opened, whole in the MDI area's visible part, no
    // scroll bar shown; a top-level one centred over the main window.
    void expectShownWhole(const QString& name)
    {
        const std::string n = name.toStdString();
        QWidget* w = main->openWindow(name);
        settle();
        ASSERT_TRUE(w) << n;
        QWidget* frame = frameOf(w);
        if (frame->isWindow()) {
            expectCentred(frame->frameGeometry(), main->frameGeometry(), n);
            EXPECT_TRUE(main->screen()->availableGeometry().contains(frame->frameGeometry())) << n;
        } else {
            QMdiArea* area = main->mdiArea();
            const QRect visible = area->viewport()->rect();
            EXPECT_TRUE(visible.contains(frame->geometry()))
                << n << ": " << frame->width() << "x" << frame->height() << " at " << frame->x() << "," << frame->y()
                << " in " << visible.width() << "x" << visible.height();
            EXPECT_FALSE(area->verticalScrollBar()->isVisible()) << n;
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << n;
            // Every control, the calculator's report and the chart's buttons
            // among them, within what the area shows.
            const auto controls = w->findChildren<QWidget*>();
            for (const QWidget* c : controls) {
                if (!c->isVisibleTo(w) || c->isWindow() || insideItemView(c, w))
                    continue;
                const QRect at(c->mapTo(area->viewport(), QPoint(0, 0)), c->size());
                EXPECT_TRUE(visible.contains(at))
                    << n << ": " << c->metaObject()->className() << " " << c->objectName().toStdString();
            }
        }
        if (const QString folder = qEnvironmentVariable("PAYDOVE_SCREENSHOTS"); !folder.isEmpty()) {
            QWidget* shot = frame->isWindow() ? frame : static_cast<QWidget*>(main.get());
            const QString file = QStringLiteral("%1-main%2x%3-%4.png")
                                     .arg(screenName())
                                     .arg(main->width())
                                     .arg(main->height())
                                     .arg(name);
            shot->grab().save(QDir(folder).filePath(file));
        }
        frame->close();
        settle();
    }

    Ledger ledger;
    Platform platform;
    std::unique_ptr<MainWindow> main;
};

TEST_F(ScreenSizes, FirstStartTakesMostOfTheScreenCentred)
{
    MainWindow& w = start();
    const QRect free = w.screen()->availableGeometry();
    const QRect outer = w.frameGeometry();
    // About 85 % each way; more only where the windows need it.
    const QSize share(qRound(free.width() * MainWindow::kFirstStartShare),
                      qRound(free.height() * MainWindow::kFirstStartShare));
    const QSize decoration = outer.size() - w.size();
    EXPECT_EQ(w.size(), (share - decoration).expandedTo(w.firstRunSize()).boundedTo(free.size() - decoration));
    EXPECT_GE(w.width(), w.firstRunSize().width());
    EXPECT_GE(w.height(), w.firstRunSize().height());
    expectCentred(outer, free, "the main window");
    EXPECT_TRUE(free.contains(outer));
}

TEST_F(ScreenSizes, EveryWindowShowsWholeAtTheFirstStartSize)
{
    MainWindow& w = start();
    const QStringList names = w.windowNames();
    ASSERT_GE(names.size(), 19);
    for (const QString& name : names)
        expectShownWhole(name);
}

// The least first-start size (a screen too small for the share) still shows
// every window whole: each subsystem reserves room for all of its windows.
TEST_F(ScreenSizes, EveryWindowShowsWholeAtTheLeastFirstStartSize)
{
    MainWindow& w = start();
    w.resize(w.firstRunSize());
    settle();
    const auto names = w.windowNames();
    for (const QString& name : names)
        expectShownWhole(name);
}

TEST_F(ScreenSizes, DialogsOpenCentredOverTheMainWindow)
{
    MainWindow& w = start();
    const QRect visible = w.mdiArea()->viewport()->rect();
    for (const char* name : {"frmOptions", "frmAbout"}) {
        QWidget* dialog = w.openWindow(QString::fromLatin1(name));
        settle();
        ASSERT_TRUE(dialog) << name;
        expectCentred(frameOf(dialog)->geometry(), visible, name);
        frameOf(dialog)->close();
        settle();
    }
    // The restore opens over the main window wherever that stands.
    w.move(w.pos() + QPoint(40, 20));
    settle();
    QWidget* restore = w.openWindow(QStringLiteral("frmRestore"));
    settle();
    ASSERT_TRUE(restore && restore->isWindow());
    expectCentred(restore->frameGeometry(), w.frameGeometry(), "frmRestore");
    restore->close();

    // The login comes before any other window: centred on the screen.
    LoginWindow login(ledger.db(), ledger.prompter());
    login.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
    expectCentred(login.frameGeometry(), login.screen()->availableGeometry(), "frmLogin");
}

// A main window made smaller than an editor: scrolling the area to reach the
// editor's buttons moves the editor alone; the list under it keeps the
// area's visible part, its headings and its own buttons in place.
TEST_F(ScreenSizes, ScrollingToAnEditorLeavesTheListInPlace)
{
    MainWindow& w = start();
    w.openWindow(QStringLiteral("mivra_yinhang"));
    settle();
    w.resize(w.width(), w.height() - w.mdiArea()->viewport()->height() + 300);
    settle();
    QWidget* editor = w.openWindow(QStringLiteral("mivra_0"));
    settle();
    ASSERT_TRUE(editor);
    QScrollBar* bar = w.mdiArea()->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    auto* list = w.findWindow(QStringLiteral("mivra_yinhang"));
    const auto listInPlace = [&](const char* when) {
        EXPECT_EQ(frameOf(list)->geometry(), w.mdiArea()->viewport()->rect()) << when;
        const auto buttons = list->findChildren<QPushButton*>();
        for (const QPushButton* b : buttons)
            EXPECT_TRUE(list->rect().contains(b->geometry())) << when << " " << b->text().toStdString();
    };
    listInPlace("before scrolling");
    bar->setValue(bar->maximum());
    settle();
    listInPlace("scrolled down");
    // The editor's own buttons come into sight.
    const QRect visible = w.mdiArea()->viewport()->rect();
    const auto buttons = editor->findChildren<QPushButton*>();
    for (const QPushButton* b : buttons) {
        const QRect at(b->mapTo(w.mdiArea()->viewport(), QPoint(0, 0)), b->size());
        EXPECT_TRUE(visible.contains(at)) << b->text().toStdString();
    }
    bar->setValue(bar->minimum());
    settle();
    listInPlace("scrolled back");
    EXPECT_EQ(frameOf(editor)->y(), 0);
}

// A stored geometry on a screen since taken away is brought back onto this one.
TEST_F(ScreenSizes, StoredGeometryOffEveryScreenComesBack)
{
    settings::setValue(QStringLiteral("MainLeft"), QStringLiteral("90000"));
    settings::setValue(QStringLiteral("MainTop"), QStringLiteral("-30000"));
    settings::setValue(QStringLiteral("MainWidth"), QStringLiteral("12000"));
    settings::setValue(QStringLiteral("MainHeight"), QStringLiteral("8000"));
    MainWindow& w = start();
    EXPECT_EQ(w.size(), QSize(800, 533));
    // Against the screen's right edge (the desktop's frame, unknown before
    // the window shows, may reach past it by its border).
    const QRect free = w.screen()->availableGeometry();
    EXPECT_TRUE(free.contains(w.frameGeometry().topLeft()));
    EXPECT_LE(w.geometry().right(), free.right() + (w.frameGeometry().width() - w.width()));
}

}  // namespace
