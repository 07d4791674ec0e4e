// The calculators by keyboard alone. The cost calculator: Tab follows the
// order the controls are read in, in either mode, the card box has the
// focus when it opens, Enter in a box keeps what was typed (in the card box
// it looks the card up), and Enter presses the focused button. The desk
// calculator keeps the focus itself, so that its keys always reach it:
// every one of its buttons has a key.

#include "KeyboardCheck.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "Platform.h"
#include "Register.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace {

class CalcKeysTest : public MainWindowTest {
protected:
    CalcKeysTest()
    {
        ledger.addCard(QStringLiteral("62220001"), QStringLiteral("8"));
        openMainWindow(calculators::registerWindows, {1000, 720});
    }
};

}  // namespace

TEST_F(CalcKeysTest, CostCalculatorGoesDownTheRowsInEitherMode)
{
    for (const char* item : {"mnuView分期计算器", "mnuView取现计算器"}) {
        QWidget* calc = menu(item);
        ASSERT_TRUE(calc) << item;
        ASSERT_EQ(calc->objectName(), QStringLiteral("mivra_fenqicalc"));
        keys::expectKeyboardOrder(calc);
        EXPECT_EQ(keys::tabChain(calc).first()->objectName(), QStringLiteral("Combo1")) << item;
        keys::expectEnterKeepsTyping(calc, QStringLiteral("12"), {QStringLiteral("Combo1")});
        calc->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CalcKeysTest, CostCalculatorCardBoxLooksUpOnEnterAndKeepsTheText)
{
    QWidget* calc = menu("mnuView分期计算器");
    ASSERT_TRUE(calc);
    auto* card = calc->findChild<QComboBox*>(QStringLiteral("Combo1"));
    ledger.prompter().expect(QStringLiteral("您所输入的卡号有误！"));
    EXPECT_EQ(keys::typeAndEnter(card, QStringLiteral("1234")), QStringLiteral("1234"));
    ledger.prompter().verifyAllShown();
    EXPECT_EQ(keys::typeAndEnter(card, QStringLiteral("62220001")), QStringLiteral("62220001"));
    EXPECT_EQ(calc->findChild<QComboBox*>(QStringLiteral("Combo4"))->currentText(), QStringLiteral("8"));

    // Enter on the focused button calculates: without a mode ticked it says so.
    auto* calculate = calc->findChild<QPushButton*>(QStringLiteral("Command1"));
    calculate->setFocus(Qt::TabFocusReason);
    ledger.prompter().expect({});
    QTest::keyClick(calculate, Qt::Key_Return);
    ledger.prompter().verifyAllShown();
}

TEST_F(CalcKeysTest, EveryDeskCalculatorButtonHasAKey)
{
    QWidget* calc = menu("mnuView系统计算器");
    ASSERT_TRUE(calc);
    EXPECT_EQ(QApplication::focusWidget(), calc);
    // Its buttons take no focus, so that a key always reaches the calculator.
    EXPECT_TRUE(keys::tabChain(calc).isEmpty());
    const std::map<QString, QKeyCombination> keyOf = {
        {"Number(0)", Qt::Key_0},         {"Number(1)", Qt::Key_1},       {"Number(2)", Qt::Key_2},
        {"Number(3)", Qt::Key_3},         {"Number(4)", Qt::Key_4},       {"Number(5)", Qt::Key_5},
        {"Number(6)", Qt::Key_6},         {"Number(7)", Qt::Key_7},       {"Number(8)", Qt::Key_8},
        {"Number(9)", Qt::Key_9},         {"Decimal", Qt::Key_Period},    {"negcmd", Qt::Key_F9},
        {"Operator(0)", Qt::Key_Slash},   {"Operator(1)", Qt::Key_Plus},  {"Operator(2)", Qt::Key_Asterisk},
        {"Operator(3)", Qt::Key_Minus},   {"Operator(4)", Qt::Key_Equal}, {"CancelEntry", Qt::Key_Delete},
        {"Cancel", Qt::CTRL | Qt::Key_C}, {"Percent", Qt::Key_Percent},
    };
    const auto buttons = calc->findChildren<QPushButton*>();
    EXPECT_FALSE(buttons.isEmpty());
    for (QPushButton* button : buttons) {
        const auto key = keyOf.find(button->objectName());
        ASSERT_NE(key, keyOf.end()) << "no key for " << button->objectName().toStdString();
        QSignalSpy pressed(button, &QPushButton::clicked);
        QTest::keyClick(calc, key->second.key(), key->second.keyboardModifiers());
        EXPECT_EQ(pressed.count(), 1) << button->objectName().toStdString();
    }
}
