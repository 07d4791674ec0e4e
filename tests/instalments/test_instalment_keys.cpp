// The instalment editor and list by keyboard alone: Tab follows the order
// the controls are read in, the first control that can take the focus has
// it when the editor opens (a new plan, a recorded one), Enter in a box
// keeps what was typed, and Enter presses the button that has the focus.

#include "FlexGrid.h"
#include "KeyboardCheck.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "Platform.h"
#include "Register.h"
#include "TestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class InstalmentKeysTest : public MainWindowTest {
protected:
    InstalmentKeysTest()
    {
        card = ledger.addCard(QStringLiteral("62220001"), QStringLiteral("5"));
        ledger.addSpending(card, QStringLiteral("2024-01-05 00:00:00"), yuan("100"));
        openMainWindow(instalments::registerWindows);
    }

    std::int64_t card = 0;
};

}  // namespace

TEST_F(InstalmentKeysTest, EditorForANewPlanAndARecordedOne)
{
    press(Qt::CTRL | Qt::Key_F);  // 新增分期
    QWidget* editor = find("ff_0");
    ASSERT_TRUE(editor);
    keys::expectKeyboardOrder(editor);
    EXPECT_EQ(keys::tabChain(editor).first()->objectName(), QStringLiteral("DTPicker1"));
    keys::expectEnterKeepsTyping(editor, QStringLiteral("12"));
    keys::enterOn(editor, "Command2");  // 关闭此窗口
    EXPECT_FALSE(find("ff_0"));

    ledger.db().execute(R"(INSERT INTO cardfenqi ("卡号id", "分期日期", "分期金额", "分期期数", "分期费用",)"
                        R"( "每期还款金额", "备注") VALUES (?1, '2024-02-01 00:00:00', ?2, 2, ?3, ?4, '无'))",
                        QString::number(card), yuan("100"), yuan("0"), yuan("50"));
    window->reloadWindow(QStringLiteral("frmfenqi"));
    keys::settle();
    keys::doubleClickRow(find("frmfenqi"), 1);
    editor = find("ff_0");
    ASSERT_TRUE(editor);
    // A recorded plan is only shown: the focus is on 关闭此窗口.
    keys::expectKeyboardOrder(editor, {}, "Command2");
}

TEST_F(InstalmentKeysTest, ListGoesFromTheGridToItsButtons)
{
    press(Qt::Key_F6);  // 分期管理
    QWidget* list = find("frmfenqi");
    ASSERT_TRUE(list);
    keys::expectKeyboardOrder(list);
    EXPECT_EQ(keys::names(keys::tabChain(list)).join(u' ').toStdString(), "MSFlexGrid1 Command1 Command2");
    keys::enterOn(list, "Command1");  // 新增分期
    EXPECT_TRUE(find("ff_0"));
}
