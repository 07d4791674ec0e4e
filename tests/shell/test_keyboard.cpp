// The shell's windows by keyboard alone: Tab follows the order the controls
// are read in, the first box has the focus when a window opens, Enter in a
// box keeps what was typed, and Enter or Space presses a button that has
// the focus.

#include "AboutWindow.h"
#include "KeyboardCheck.h"
#include "LoginWindow.h"
#include "MainWindow.h"
#include "OptionsWindow.h"
#include "Platform.h"
#include "RestoreWindow.h"
#include "TestSupport.h"
#include "protection/Password.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ShellKeysTest : public ::testing::Test {
protected:
    ShellKeysTest()
        : platform({ledger.folder(), autostart.path(), ledger.folder()},
                   {[](const QUrl&) { return true; }, [](const QString&) { return true; }})
    {
        window = std::make_unique<MainWindow>(ledger.ctx(), platform);
        // As the program makes them known.
        window->registerWindow(QStringLiteral("frmOptions"),
                               [](MainWindow& w) -> QWidget* { return new OptionsWindow(w.ctx(), w.platform()); });
        window->registerWindow(QStringLiteral("frmAbout"), [](MainWindow& w) -> QWidget* {
            return new AboutWindow(w.platform(), w.ctx().prompter);
        });
        window->registerWindow(
            QStringLiteral("frmRestore"),
            [](MainWindow& w) -> QWidget* { return new RestoreWindow(w, QByteArrayLiteral("test-key")); },
            MainWindow::Placement::TopLevel);
        window->resize(1200, 760);
        keys::showActive(window.get());
    }

    QWidget* openByMenu(const char* action, const char* name)
    {
        window->findChild<QAction*>(QString::fromLatin1(action))->trigger();
        keys::settle();
        QWidget* opened = window->findWindow(QString::fromLatin1(name));
        EXPECT_TRUE(opened) << name;
        if (opened && opened->isWindow()) {
            QApplication::setActiveWindow(opened);
            EXPECT_TRUE(QTest::qWaitForWindowActive(opened));
        }
        return opened;
    }

    Ledger ledger;
    QTemporaryDir autostart;
    Platform platform;
    std::unique_ptr<MainWindow> window;
};

}  // namespace

TEST_F(ShellKeysTest, OptionsGoDownThePasswordsToTheButtonsAndEnterKeepsWhatWasTyped)
{
    QWidget* options = openByMenu("mnuViewOptions", "frmOptions");
    ASSERT_TRUE(options);
    keys::expectKeyboardOrder(options);
    EXPECT_EQ(keys::names(keys::tabChain(options)).join(u' ').toStdString(),
              "Text1 Text2 Text3 Check1 cmdOK cmdCancel cmdApply");

    for (const char* name : {"Text1", "Text2", "Text3"}) {
        auto* box = options->findChild<QLineEdit*>(QString::fromLatin1(name));
        EXPECT_EQ(keys::typeAndEnter(box, QStringLiteral("abc")), QStringLiteral("abc")) << name;
        EXPECT_EQ(window->findWindow(QStringLiteral("frmOptions")), options) << name;
    }

    // Enter on the focused apply button applies: the new passwords agree.
    auto* apply = options->findChild<QPushButton*>(QStringLiteral("cmdApply"));
    apply->setFocus(Qt::TabFocusReason);
    ledger.prompter().expect(QStringLiteral("原密码输入错误"));
    QTest::keyClick(apply, Qt::Key_Return);
    ledger.prompter().verifyAllShown();
    // Space on the focused cancel button closes the window.
    auto* cancel = options->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
    cancel->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cancel, Qt::Key_Space);
    keys::settle();
    EXPECT_FALSE(window->findWindow(QStringLiteral("frmOptions")));
}

TEST_F(ShellKeysTest, AboutHasItsOneButtonInFocus)
{
    QWidget* about = openByMenu("mnuHelpAbout", "frmAbout");
    ASSERT_TRUE(about);
    keys::expectKeyboardOrder(about);
    EXPECT_EQ(keys::names(keys::tabChain(about)).join(u' ').toStdString(), "cmdOK");
}

TEST_F(ShellKeysTest, RestoreGoesFromTheListToItsButtons)
{
    QWidget* restore = openByMenu("mnuFileRestore", "frmRestore");
    ASSERT_TRUE(restore);
    keys::expectKeyboardOrder(restore);
    // Without copies the restore button is off; the close button is reached.
    EXPECT_EQ(keys::names(keys::tabChain(restore)).join(u' ').toStdString(), "List1 Command2");
    auto* close = restore->findChild<QPushButton*>(QStringLiteral("Command2"));
    close->setFocus(Qt::TabFocusReason);
    QTest::keyClick(close, Qt::Key_Return);
    keys::settle();
    EXPECT_FALSE(window->findWindow(QStringLiteral("frmRestore")));
}

TEST(LoginKeys, PasswordFirstThenOkAndCancelAndEnterIsTheDefaultButton)
{
    Ledger ledger;
    password::store(ledger.db(), QStringLiteral("secret"));
    LoginWindow login(ledger.db(), ledger.prompter());
    login.show();
    QApplication::setActiveWindow(&login);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&login));
    keys::expectKeyboardOrder(&login);
    EXPECT_EQ(keys::names(keys::tabChain(&login)).join(u' ').toStdString(), "txtPassword cmdOK cmdCancel");

    // A wrong password and Enter: the message, and the text stays, selected.
    ledger.prompter().expect(QStringLiteral("密码错误，再试一次！"));
    auto* box = login.findChild<QLineEdit*>(QStringLiteral("txtPassword"));
    EXPECT_EQ(keys::typeAndEnter(box, QStringLiteral("wrong")), QStringLiteral("wrong"));
    EXPECT_TRUE(login.isVisible());
    // Enter on the focused cancel button cancels rather than logging in.
    auto* cancel = login.findChild<QPushButton*>(QStringLiteral("cmdCancel"));
    cancel->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_FALSE(login.OK);
    EXPECT_EQ(login.result(), QDialog::Rejected);
    EXPECT_FALSE(login.isVisible());
}
