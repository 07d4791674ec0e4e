// The spending and repayment editors and their lists by keyboard alone, in
// each of the modes their lists open them in: Tab follows the order the
// controls are read in, the first control that can take the focus has it
// when the editor opens (关闭此窗口 when it shows a row only to be looked
// at), Enter in a box keeps what was typed, and Enter presses the button
// that has the focus.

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

class LedgerKeysTest : public MainWindowTest {
protected:
    LedgerKeysTest()
    {
        card = ledger.addCard(QStringLiteral("62220001"), QStringLiteral("5"));
        openMainWindow(ledger::registerWindows);
    }

    // The editor `name` is open, in reading order, with the focus on
    // `first`; its boxes keep what is typed into them before Enter.
    void expectEditor(const char* name, const char* first)
    {
        QWidget* editor = find(name);
        ASSERT_TRUE(editor) << name;
        keys::expectKeyboardOrder(editor);
        EXPECT_EQ(keys::names(keys::tabChain(editor)).value(0).toStdString(), first) << name;
        keys::expectEnterKeepsTyping(editor, QStringLiteral("12"));
    }
    // The editor `name` shows a row only to be looked at: in reading order,
    // with the focus on 关闭此窗口, which Enter presses.
    void expectLookedAt(const char* name)
    {
        QWidget* editor = find(name);
        ASSERT_TRUE(editor) << name;
        keys::expectKeyboardOrder(editor, {}, "Command2");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        keys::settle();
        EXPECT_FALSE(find(name));
    }

    std::int64_t card = 0;
};

}  // namespace

TEST_F(LedgerKeysTest, SpendingEditorNewStoredAndRepaid)
{
    ledger.addSpending(card, QStringLiteral("2024-03-02 00:00:00"), yuan("30"));
    ledger.addSpending(card, QStringLiteral("2024-03-01 00:00:00"), yuan("20"), true);

    press(Qt::CTRL | Qt::Key_N);  // 新增消费
    expectEditor("xf_0", "DTPicker1");
    keys::enterOn(find("xf_0"), "Command2");  // 关闭此窗口
    EXPECT_FALSE(find("xf_0"));

    keys::doubleClickRow(find("xiaofei"), 1);  // not yet repaid: the card stays, the rest can change
    expectEditor("xf_0", "DTPicker1");
    keys::enterOn(find("xf_0"), "Command2");

    keys::doubleClickRow(find("xiaofei"), 2);  // repaid: read only
    expectLookedAt("xf_0");
}

TEST_F(LedgerKeysTest, SpendingListGoesFromTheGridToItsButtons)
{
    press(Qt::Key_F4);
    QWidget* list = find("xiaofei");
    ASSERT_TRUE(list);
    keys::expectKeyboardOrder(list);
    EXPECT_EQ(keys::names(keys::tabChain(list)).join(u' ').toStdString(), "MSFlexGrid1 Command1 Command2");
    keys::enterOn(list, "Command1");  // 新增消费
    EXPECT_TRUE(find("xf_0"));
}

TEST_F(LedgerKeysTest, RepaymentEditorNewStoredAndPrefilled)
{
    press(Qt::CTRL | Qt::Key_H);  // 新增还款
    expectEditor("bq_0", "DTPicker1");
    keys::enterOn(find("bq_0"), "Command2");
    EXPECT_FALSE(find("bq_0"));

    ledger.db().execute(R"(INSERT INTO cardhuan ("卡号id", "还款日期", "还款金额", "备注") VALUES (?1, ?2, ?3, '无'))",
                        QString::number(card), QStringLiteral("2024-03-01 00:00:00"), yuan("100"));
    window->reloadWindow(QStringLiteral("frmhuankuan"));
    keys::settle();
    keys::doubleClickRow(find("frmhuankuan"), 1);  // a stored repayment is only shown
    expectLookedAt("bq_0");

    // From the overview, for a card that owes: the card is given.
    ledger.db().execute(R"(UPDATE cardzhang SET "当前可用余额" = ?1, "待还款金额" = ?2 WHERE "卡号id" = ?3)",
                        yuan("9900"), yuan("100"), QString::number(card));
    ledger.addSpending(card, QStringLiteral("2024-03-01 00:00:00"), yuan("100"));
    press(Qt::Key_F7);  // 帐户管理
    keys::doubleClickRow(find("frmdocchaxun"), 1);
    expectEditor("bq_0", "DTPicker1");
}

TEST_F(LedgerKeysTest, RepaymentListAndOverviewGoFromTheGridToTheirButtons)
{
    press(Qt::Key_F5);
    QWidget* list = find("frmhuankuan");
    ASSERT_TRUE(list);
    keys::expectKeyboardOrder(list);
    keys::enterOn(list, "Command1");  // 新增还款
    EXPECT_TRUE(find("bq_0"));
    keys::enterOn(find("bq_0"), "Command2");

    press(Qt::Key_F7);
    QWidget* overview = find("frmdocchaxun");
    ASSERT_TRUE(overview);
    keys::expectKeyboardOrder(overview);
}
