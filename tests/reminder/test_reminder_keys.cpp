// The reminder Form1 by keyboard alone: Tab goes from the list of cards to
// its two buttons as they stand, the window opens with 打开软件 in focus,
// and Enter presses the focused button.

#include "KeyboardCheck.h"
#include "Platform.h"
#include "ReminderFixture.h"
#include "ReminderWindow.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(ReminderKeys, TabGoesFromTheListToTheButtonsAndEnterPressesTheFocusedOne)
{
    Ledger ledger;
    ledger.clock().setToday(QDate(2024, 6, 10));
    addDueCard(ledger, QStringLiteral("6225880011112222"), QStringLiteral("25"), yuan("1520.5"));
    std::vector<QString> started;
    const Platform platform({ledger.folder(), QString(), QDir::homePath()}, {[](const QUrl&) { return false; },
                                                                             [&started](const QString& path) {
                                                                                 started.push_back(path);
                                                                                 return true;
                                                                             }});
    ReminderWindow window(ledger.ctx(), platform);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const std::string chain = keys::names(keys::tabChain(&window)).join(u' ').toStdString();
    EXPECT_EQ(chain, keys::names(keys::readingOrder(&window)).join(u' ').toStdString());
    EXPECT_EQ(chain, "MSFlexGrid1 Command1 Command2");
    // A notice rather than an editor: the button that answers it has the focus.
    EXPECT_EQ(QApplication::focusWidget(), window.findChild<QPushButton*>(QStringLiteral("Command1")));
    window.findChild<QWidget*>(QStringLiteral("MSFlexGrid1"))->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(keys::names(keys::tabbedThrough(&window)).join(u' ').toStdString(), chain);

    // Enter on the focused 关闭窗口 closes without starting the ledger.
    QSignalSpy finished(&window, &QDialog::finished);
    auto* close = window.findChild<QPushButton*>(QStringLiteral("Command2"));
    close->setFocus(Qt::TabFocusReason);
    QTest::keyClick(close, Qt::Key_Return);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), QDialog::Rejected);
    EXPECT_TRUE(started.empty());

    // Enter on the list still answers with 打开软件, the default button.
    ReminderWindow again(ledger.ctx(), platform);
    again.show();
    QSignalSpy accepted(&again, &QDialog::accepted);
    QWidget* grid = again.findChild<QWidget*>(QStringLiteral("MSFlexGrid1"));
    grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(started.size(), 1u);
}
