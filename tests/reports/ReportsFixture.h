#pragma once
// A main window with the card windows and the reports, over a fresh ledger;
// the save dialog answers with a path the test names.

#include "CardList.h"
#include "FlexGrid.h"
#include "MainWindow.h"
#include "Platform.h"
#include "SaveDialog.h"
#include "TestSupport.h"
#include "cards/Register.h"
#include "reports/Register.h"

#include <QAction>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

class ReportsTest : public ::testing::Test {
protected:
    ReportsTest() : platform({ledger.folder(), ledger.folder() + QStringLiteral("/autostart"), ledger.folder()})
    {
        window = std::make_unique<MainWindow>(ledger.ctx(), platform);
        cards::registerCardWindows(*window);
        reports::registerWindows(*window);
        window->resize(1200, 760);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        reports::setSaveFileAsker(
            [this](QWidget*, const QString& title, const QString& suggested, const QString&, QString* selectedFilter) {
                if (selectedFilter && !answerFilter.isEmpty())
                    *selectedFilter = answerFilter;
                askedTitle = title;
                suggestedPath = suggested;
                return answerPath;
            });
    }
    ~ReportsTest() override { reports::setSaveFileAsker({}); }

    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    void trigger(const char* item)
    {
        auto* action = window->findChild<QAction*>(QString::fromUtf8(item));
        ASSERT_TRUE(action) << item;
        action->trigger();
        settle();
    }

    void screenshot(QWidget* w, const QString& name)
    {
        if (const QByteArray dir = qgetenv("PAYDOVE_SCREENSHOTS"); !dir.isEmpty())
            w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    Ledger ledger;
    Platform platform;
    std::unique_ptr<MainWindow> window;
    QString answerPath;    // what the save dialog gives; empty: cancelled
    QString answerFilter;  // the filter the save dialog says was chosen; empty: the one shown first
    QString askedTitle;
    QString suggestedPath;
};
