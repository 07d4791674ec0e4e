// 编辑 → 撤销 and 重做 in the real main window, pressed as a user presses
// them: a save made in an editor is taken back and put back in every open
// list, the menu and the status bar name it, a text box being typed in keeps
// the keys for its own typing, and an editor whose row undo took away saves
// nothing.
//
// The offscreen platform binds Ctrl+Y to the text boxes' redo itself; an X11
// desktop does not (its redo is Ctrl+Shift+Z), and there the main window
// keeps Ctrl+Y for the box. Run the test on an X11 desktop
// (QT_QPA_PLATFORM=xcb, with PAYDOVE_SCREENSHOTS set so that the test main
// keeps that platform) to see that case.

#include "FlexGrid.h"
#include "KeyboardCheck.h"
#include "MainWindow.h"
#include "MainWindowFixture.h"
#include "Register.h"
#include "TestSupport.h"
#include "ledger/StatementOverviewOps.h"
#include "store/Db.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kSaved = QStringLiteral("消费更新成功！");

class UndoWindowsTest : public MainWindowTest {
protected:
    UndoWindowsTest()
    {
        card = ledger.addCard(QStringLiteral("6222001234"), QStringLiteral("5"), yuan("1000"));
        openMainWindow(ledger::registerWindows);
    }

    QAction* item(const char* name) { return window->findChild<QAction*>(QString::fromLatin1(name)); }
    QWidget* control(const char* editor, const char* name)
    {
        QWidget* w = find(editor);
        return w ? w->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
    }
    std::int64_t spendingRows()
    {
        Statement st = ledger.db().prepare("SELECT count(*) FROM cardliushui");
        st.next();
        return st.int64(0);
    }

    // 新增消费 in the editor, as typed: the card, the amount, 保存此消费.
    void saveSpending(const char* amount)
    {
        press(Qt::CTRL | Qt::Key_N);
        auto* box = qobject_cast<QComboBox*>(control("xf_0", "Combo1"));
        ASSERT_TRUE(box);
        box->setCurrentIndex(0);
        QTest::keyClicks(control("xf_0", "Text1"), QString::fromLatin1(amount));
        ledger.prompter().expect(kSaved);
        QTest::mouseClick(qobject_cast<QPushButton*>(control("xf_0", "Command1")), Qt::LeftButton);
        keys::settle();
        ASSERT_FALSE(find("xf_0"));
    }

    std::int64_t card = 0;
};

}  // namespace

TEST_F(UndoWindowsTest, CtrlZTakesBackTheLastSaveInEveryOpenListAndCtrlYPutsItBack)
{
    EXPECT_EQ(item("mnuEditUndo")->text(), QStringLiteral("撤销"));
    EXPECT_FALSE(item("mnuEditUndo")->isEnabled());
    press(Qt::Key_F7);  // 帐户管理: the available credit
    press(Qt::Key_F4);  // 消费查询
    saveSpending("88");
    auto* spending = find("xiaofei")->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1"));
    auto* overview = find("frmdocchaxun")->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1"));
    ASSERT_EQ(spending->rows(), 2);
    EXPECT_EQ(overview->textMatrix(1, ledger::zhangcol::Available), QStringLiteral("912"));

    struct Step {
        QKeyCombination key;
        const char* told;       // the status bar's first panel
        int listRows;           // the spending list's rows, headings included
        const char* available;  // the overview's available credit
        const char* undoItem;
        const char* redoItem;
    };
    const Step steps[] = {
        {Qt::CTRL | Qt::Key_Z, "已撤销：新增消费 88元（尾号1234）", 1, "1000", "撤销",
         "重做 新增消费 88元（尾号1234）"},
        {Qt::CTRL | Qt::Key_Y, "已重做：新增消费 88元（尾号1234）", 2, "912", "撤销 新增消费 88元（尾号1234）", "重做"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.told);
        press(s.key);
        EXPECT_EQ(spending->rows(), s.listRows);
        EXPECT_EQ(spendingRows(), s.listRows - 1);
        EXPECT_EQ(overview->textMatrix(1, ledger::zhangcol::Available), QString::fromUtf8(s.available));
        EXPECT_EQ(window->statusPanel(1)->text(), QString::fromUtf8(s.told));
        EXPECT_EQ(item("mnuEditUndo")->text(), QString::fromUtf8(s.undoItem));
        EXPECT_EQ(item("mnuEditRedo")->text(), QString::fromUtf8(s.redoItem));
        EXPECT_EQ(item("mnuEditUndo")->isEnabled(), s.undoItem != std::string_view("撤销"));
        EXPECT_EQ(item("mnuEditRedo")->isEnabled(), s.redoItem != std::string_view("重做"));
    }

    // The clock's ticks leave the notice in place for a while, then the
    // panel names the active window again.
    for (int tick = 0; tick < MainWindow::kNoticeTicks; ++tick) {
        EXPECT_EQ(window->statusPanel(1)->text(), QStringLiteral("已重做：新增消费 88元（尾号1234）")) << tick;
        window->tick();
    }
    ASSERT_TRUE(window->activeChild());
    EXPECT_EQ(window->statusPanel(1)->text(), QStringLiteral("操作窗口：") + window->activeChild()->windowTitle());
    ledger.prompter().verifyAllShown();
}

TEST_F(UndoWindowsTest, CtrlZAndCtrlYInATextBoxUndoTheTypingAndLeaveTheLedger)
{
    // Something to undo and something to redo.
    saveSpending("88");
    saveSpending("5");
    press(Qt::CTRL | Qt::Key_Z);
    ASSERT_EQ(spendingRows(), 1);

    press(Qt::CTRL | Qt::Key_N);
    auto* amount = qobject_cast<QLineEdit*>(control("xf_0", "Text1"));
    auto* remark = qobject_cast<QPlainTextEdit*>(control("xf_0", "Text2"));
    ASSERT_TRUE(amount && remark);
    const std::pair<QWidget*, std::function<QString()>> boxes[] = {
        {amount, [amount] { return amount->text(); }}, {remark, [remark] { return remark->toPlainText(); }}};
    for (const auto& [box, text] : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        const QString before = text();
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("12"));
        const QString typed = text();
        ASSERT_NE(typed, before);
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(text(), before);
        QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(text(), typed);
        keys::settle();
        EXPECT_EQ(spendingRows(), 1);
    }
    EXPECT_EQ(item("mnuEditUndo")->text(), QStringLiteral("撤销 新增消费 88元（尾号1234）"));
    EXPECT_EQ(item("mnuEditRedo")->text(), QStringLiteral("重做 新增消费 5元（尾号1234）"));

    // The same key from a button of the editor is the ledger's.
    control("xf_0", "Command2")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    keys::settle();
    EXPECT_EQ(spendingRows(), 0);
    EXPECT_EQ(amount->text(), QStringLiteral("12"));
    ledger.prompter().verifyAllShown();
}

TEST_F(UndoWindowsTest, AnEditorWhoseRowWasUndoneSavesNothing)
{
    saveSpending("88");
    keys::doubleClickRow(find("xiaofei"), 1);
    auto* amount = qobject_cast<QLineEdit*>(control("xf_0", "Text1"));
    ASSERT_TRUE(amount);
    amount->setText(QStringLiteral("99"));
    control("xf_0", "Command2")->setFocus();
    press(Qt::CTRL | Qt::Key_Z);
    ASSERT_EQ(spendingRows(), 0);
    EXPECT_EQ(find("xiaofei")->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1"))->rows(), 1);

    ledger.prompter().expect(QStringLiteral("此消费已被删除，没有保存。"));
    QTest::mouseClick(qobject_cast<QPushButton*>(control("xf_0", "Command1")), Qt::LeftButton);
    keys::settle();
    EXPECT_EQ(spendingRows(), 0);
    EXPECT_EQ(ledger.statement(card).available, yuan("1000"));
    ledger.prompter().verifyAllShown();
}
