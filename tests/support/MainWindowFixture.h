#pragma once
// The real main window over a fresh ledger, with one subsystem's windows
// registered, shown and active, as the program starts it: what the window
// tests drive by keyboard. Folders are the ledger's temporary folder, and
// nothing is really opened or started.

#include "KeyboardCheck.h"
#include "MainWindow.h"
#include "Platform.h"
#include "TestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest()
        : platform({ledger.folder(), ledger.folder() + QStringLiteral("/autostart"), ledger.folder()},
                   {[](const QUrl&) { return true; }, [](const QString&) { return true; }})
    {
    }

    // Builds the main window with the windows `registerWindows` makes known,
    // at `size`, shown and active. Called once the ledger holds what the
    // test needs at start.
    void openMainWindow(const std::function<void(MainWindow&)>& registerWindows, QSize size = {1200, 760})
    {
        window = std::make_unique<MainWindow>(ledger.ctx(), platform);
        registerWindows(*window);
        window->resize(size);
        keys::showActive(window.get());
    }

    void press(QKeyCombination combo) { keys::press(window.get(), combo); }
    // A child window by its name, when it is open.
    QWidget* find(const char* name) { return window->findWindow(QString::fromLatin1(name)); }
    // A control of an open child window by its name; a failure when there is none.
    template <typename T>
    T* control(const char* windowName, const char* name)
    {
        QWidget* w = find(windowName);
        T* found = w ? w->findChild<T*>(QString::fromUtf8(name)) : nullptr;
        EXPECT_TRUE(found) << windowName << " " << name;
        return found;
    }
    // Runs a menu command and gives the window it made active.
    QWidget* menu(const char* item)
    {
        window->findChild<QAction*>(QString::fromUtf8(item))->trigger();
        QCoreApplication::processEvents();
        return window->activeChild();
    }

    Ledger ledger;
    Platform platform;
    std::unique_ptr<MainWindow> window;
};
