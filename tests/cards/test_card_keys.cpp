// The card and bank windows and the export by keyboard alone: Tab follows
// the order the controls are read in (the card editor's left column, then
// its right one, then the buttons), the first box has the focus when an
// editor opens, Enter in a box keeps what was typed, and Enter presses the
// button that has the focus.

#include "CardEditor.h"
#include "CardList.h"
#include "FlexGrid.h"
#include "KeyboardCheck.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "Platform.h"
#include "Register.h"
#include "TestSupport.h"
#include "Twips.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class CardKeysTest : public MainWindowTest {
protected:
    CardKeysTest()
    {
        ledger.db().execute(R"(INSERT INTO bank ("名称") VALUES ('招商银行'))");
        const std::int64_t id = ledger.addCard(QStringLiteral("62220001"), QStringLiteral("5"));
        ledger.db().execute(R"(UPDATE card SET "发卡行" = '招商银行' WHERE "编号" = ?1)", id);
        openMainWindow(cards::registerWindows);
    }

    // The card editor reads its left column, then its right one, then the
    // buttons under both.
    static QList<QRect> cardColumns(QWidget* editor)
    {
        const int split = twipsToPixels(6000, editor);
        const int buttons = twipsToPixels(4900, editor);
        return {QRect(0, 0, split, buttons), QRect(split, 0, editor->width() - split, buttons)};
    }
};

}  // namespace

TEST_F(CardKeysTest, CardEditorGoesDownTheLeftColumnThenTheRightInEachMode)
{
    press(Qt::CTRL | Qt::Key_K);  // 新增卡片
    QWidget* editor = find("frm_0");
    ASSERT_TRUE(editor);
    keys::expectKeyboardOrder(editor, cardColumns(editor));
    EXPECT_EQ(keys::tabChain(editor).first()->objectName(), QStringLiteral("Text1(1)"));
    keys::expectEnterKeepsTyping(editor, QStringLiteral("12"));
    keys::enterOn(editor, "Command2");  // 关闭此窗口
    EXPECT_FALSE(find("frm_0"));

    QWidget* list = find("frmdocument");
    ASSERT_TRUE(list);
    keys::doubleClickRow(list, 1);
    editor = find("frm_0");
    ASSERT_TRUE(editor);
    keys::expectKeyboardOrder(editor, cardColumns(editor));
    EXPECT_EQ(keys::tabChain(editor).first()->objectName(), QStringLiteral("Text1(1)"));
    keys::expectEnterKeepsTyping(editor, QStringLiteral("12"));
}

TEST_F(CardKeysTest, CardListGoesFromTheGridToItsButtonsAndEnterPressesThemOrOpensARow)
{
    press(Qt::Key_F3);  // 卡片信息
    QWidget* list = find("frmdocument");
    ASSERT_TRUE(list);
    keys::expectKeyboardOrder(list);
    EXPECT_EQ(keys::names(keys::tabChain(list)).join(u' ').toStdString(), "MSFlexGrid1 Command1 Command2");
    keys::enterOn(list, "Command1");  // 新增信用卡
    EXPECT_TRUE(find("frm_0"));
    find("frm_0")->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    keys::settle();

    // Enter on a row opens it, as a double-click does.
    list = find("frmdocument");
    ASSERT_TRUE(list);
    auto* grid = list->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1"));
    grid->setFocus(Qt::TabFocusReason);
    grid->setCurrentIndex(grid->model()->index(1, 0));
    QTest::keyClick(grid, Qt::Key_Return);
    keys::settle();
    QWidget* editor = find("frm_0");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("Text1(2)"))->text(), QStringLiteral("62220001"));
}

TEST_F(CardKeysTest, BankListAndEditorGoDownTheBoxesAndEnterKeepsWhatWasTyped)
{
    press(Qt::Key_F2);  // 银行信息
    QWidget* list = find("mivra_yinhang");
    ASSERT_TRUE(list);
    keys::expectKeyboardOrder(list);
    keys::enterOn(list, "Command1");  // 新增银行信息
    QWidget* editor = find("mivra_0");
    ASSERT_TRUE(editor);
    keys::expectKeyboardOrder(editor);
    EXPECT_EQ(keys::tabChain(editor).first()->objectName(), QStringLiteral("Text1(0)"));
    keys::expectEnterKeepsTyping(editor, QStringLiteral("12"));
    keys::enterOn(editor, "Command2");  // 退  出
    EXPECT_FALSE(find("mivra_0"));

    list = find("mivra_yinhang");
    ASSERT_TRUE(list);
    keys::doubleClickRow(list, 1);
    editor = find("mivra_0");
    ASSERT_TRUE(editor);
    keys::expectKeyboardOrder(editor);
}

TEST_F(CardKeysTest, ExportGoesFromTheNameToTheButtonsAsTheyStand)
{
    window->findChild<QAction*>(QStringLiteral("mnuFilemnufile导出"))->trigger();
    keys::settle();
    QWidget* exporter = find("frmdaochu");
    ASSERT_TRUE(exporter);
    QApplication::setActiveWindow(exporter);
    ASSERT_TRUE(QTest::qWaitForWindowActive(exporter));
    keys::expectKeyboardOrder(exporter);
    EXPECT_EQ(keys::names(keys::tabChain(exporter)).join(u' ').toStdString(), "Text1 Command2 Command1");
    keys::expectEnterKeepsTyping(exporter, QStringLiteral("cards"));
    keys::enterOn(exporter, "Command2");  // 关闭窗口
    EXPECT_FALSE(find("frmdaochu"));
}
