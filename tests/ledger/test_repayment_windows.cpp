// The repayment list, the repayment editor and the statement overview inside
// a real main window: the keys that open them, the editor's modes and boxes,
// saving from it, the overview's option, its update and the repayment it
// opens on a double-click.

#include "FlexGrid.h"
#include "MainWindow.h"
#include "Platform.h"
#include "Register.h"
#include "RepaymentEditor.h"
#include "RepaymentList.h"
#include "StatementOverview.h"
#include "TestSupport.h"
#include "Twips.h"
#include "store/Database.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace ledger;

namespace {

// Drives the repayment list, the repayment editor and the statement overview through a real
// MainWindow by keys, mouse clicks and a toolbar button, then reads back their widgets, grid cells
// and database rows. The fixture builds a ledger, registers the repayment and statement windows,
// and shows and activates the main window. Its helpers find windows by their registered names and
// controls by object name, pump events so closed windows are really deleted, and write cards,
// statements and repayments straight into the database. Each prompt a step should show is queued
// on the ledger's prompter before the click that shows it.
const QString kList = QStringLiteral("frmhuankuan");
const QString kEditor = QStringLiteral("bq_0");
const QString kOverview = QStringLiteral("frmdocchaxun");

class RepaymentWindowsTest : public ::testing::Test {
protected:
    // The platform gets the ledger folder, an autostart folder under it and the ledger folder
    // again. The window is shown, exposed and made active before any test runs, so shortcuts such
    // as Ctrl+H and F5 reach it.
    RepaymentWindowsTest()
        : platform({ledger.folder(), ledger.folder() + QStringLiteral("/autostart"), ledger.folder()})
    {
        window = std::make_unique<MainWindow>(ledger.ctx(), platform);
        registerRepaymentWindows(*window);
        registerStatementWindow(*window);
        window->resize(1200, 760);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
    }

    // A card with its billing day 5; today is 2024-03-20.
    std::int64_t addCard(const char* number, Money limit = Money::fromYuan(10000))
    {
        // With no limit given, a card starts at 10000 yuan, the base of the 10000.25 the first
        // test expects.
        return ledger.addCard(QString::fromUtf8(number), QStringLiteral("5"), limit);
    }
    void setStatement(std::int64_t card, Money available, Money billed, Money unbilled)
    {
        // Overwrites the card's statement row directly, keyed by the card id as text: available
        // balance, billed amount still owed and unbilled spending, in that order.
        ledger.db().execute(
            R"(UPDATE cardzhang SET "当前可用余额" = ?1, "待还款金额" = ?2, "已消费金额" = ?3 WHERE "卡号id" = ?4)",
            available, billed, unbilled, QString::number(card));
    }
    QString repay(std::int64_t card, const char* when, const char* amount, const char* remark = "无")
    {
        // The remark defaults to the same text the editor starts with, so a seeded repayment looks
        // like one saved from the editor.
        ledger.db().execute(
            R"(INSERT INTO cardhuan ("卡号id", "还款日期", "还款金额", "备注") VALUES (?1, ?2, ?3, ?4))",
            QString::number(card), QString::fromUtf8(when), yuan(amount), QString::fromUtf8(remark));
        // The new row's id as text, which the read-only editor shows in Text3.
        return QString::number(ledger.db().lastInsertId());
    }

    RepaymentList* list() { return qobject_cast<RepaymentList*>(window->findWindow(kList)); }
    RepaymentEditor* editor() { return qobject_cast<RepaymentEditor*>(window->findWindow(kEditor)); }
    StatementOverview* overview() { return qobject_cast<StatementOverview*>(window->findWindow(kOverview)); }

    template <typename T>
    T* control(QWidget* w, const char* name)
    {
        // A null window or a missing child records a failure naming the control and returns null.
        T* found = w ? w->findChild<T*>(QString::fromUtf8(name)) : nullptr;
        EXPECT_TRUE(found) << name;
        return found;
    }
    QLineEdit* text(const char* name) { return control<QLineEdit>(editor(), name); }
    QCheckBox* check(const char* name) { return control<QCheckBox>(editor(), name); }
    QComboBox* cardBox() { return control<QComboBox>(editor(), "Combo1"); }
    QPlainTextEdit* remark() { return control<QPlainTextEdit>(editor(), "Text2"); }
    QPushButton* button(QWidget* w, const char* name) { return control<QPushButton>(w, name); }

    void press(QKeyCombination keys)
    {
        // Keys go to the main window, and settling afterwards lets the windows a shortcut opens or
        // closes be in place before the next check.
        QTest::keyClick(window.get(), keys.key(), keys.keyboardModifiers());
        settle();
    }
    static void settle()
    {
        // processEvents alone does not run deferred deletes here, so each round also sends them.
        // Three rounds let a close that posts further events finish before findWindow is asked
        // again.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    static void doubleClick(FlexGrid* grid, int row)
    {
        // A single click first selects the row, then the double-click lands at the centre of that
        // row's column 0. Row 0 is the heading row.
        const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        settle();
    }
    void choose(QComboBox* box, const QString& entry)
    {
        // A missing entry stops the test.
        const int index = box->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which only user picks raise, so it is emitted
        // by hand; the editor reacts to it by filling Text4.
        emit box->activated(index);
    }
    // Visibility is judged relative to the editor, so a control that the editor's mode hides reads
    // false however the main window stands.
    bool shown(QWidget* w) { return w->isVisibleTo(editor()); }
    std::int64_t count(const char* sql)
    {
        // Reads column 0 of the query's first row as an integer.
        Statement st = ledger.db().prepare(sql);
        st.next();
        return st.int64(0);
    }

    Ledger ledger;
    Platform platform;
    std::unique_ptr<MainWindow> window;
};

}  // namespace

TEST_F(RepaymentWindowsTest, CtrlHOpensANewRepaymentThatSavesWithItsPenalty)
{
    // Two cards, so the box lists two entries. Card 6222 owes the 200 it spent in February as
    // billed.
    const std::int64_t card = addCard("6222");
    addCard("7000");
    ledger.addSpending(card, QStringLiteral("2024-02-10 00:00:00"), yuan("200"));
    setStatement(card, yuan("9800"), yuan("200"), Money());

    press(Qt::CTRL | Qt::Key_H);
    ASSERT_TRUE(list());
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->windowTitle(), QStringLiteral("还款管理"));
    // The editor's sub-window sits 3000 twips from the left edge, converted with the editor's own
    // screen metrics.
    EXPECT_EQ(qobject_cast<QMdiSubWindow*>(editor()->parentWidget())->pos(), QPoint(twipsToPixels(3000, editor()), 0));
    EXPECT_EQ(window->mdiArea()->currentSubWindow()->widget(), editor());
    EXPECT_FALSE(list()->isEnabled());
    EXPECT_EQ(cardBox()->count(), 2);
    // The box shows this text while it still holds two entries, so the text is not one of them.
    EXPECT_EQ(cardBox()->currentText(), QStringLiteral("请选择卡号"));
    // The list names each card; its text, the box's once picked, is the number.
    EXPECT_EQ(cardBox()->itemData(0, Qt::DisplayRole).toString(), QStringLiteral("卡6222（尾号6222）"));
    EXPECT_EQ(control<QDateEdit>(editor(), "DTPicker1")->date(), QDate(2024, 3, 20));
    EXPECT_EQ(remark()->toPlainText(), QStringLiteral("无"));
    EXPECT_FALSE(shown(text("Text3")));
    EXPECT_FALSE(shown(control<QLabel>(editor(), "Label7")));
    EXPECT_FALSE(shown(control<QLabel>(editor(), "readOnlyNote")));
    EXPECT_FALSE(shown(text("Text5")));
    EXPECT_FALSE(check("Check1")->isEnabled());
    EXPECT_FALSE(check("Check2")->isEnabled());

    choose(cardBox(), QStringLiteral("6222"));
    // Picking the card fills Text4 with its 200 billed.
    EXPECT_EQ(text("Text4")->text(), QStringLiteral("200"));
    QTest::keyClicks(text("Text1"), QStringLiteral("200"));
    EXPECT_FALSE(check("Check2")->isEnabled());  // equal is not above
    // Text1 now reads 200.5, above the 200 due, so both boxes become enabled.
    QTest::keyClicks(text("Text1"), QStringLiteral(".5"));
    EXPECT_TRUE(check("Check1")->isEnabled());
    EXPECT_TRUE(check("Check2")->isEnabled());
    // Ticking Check2 shows Text5 holding the excess, 200.5 − 200 = 0.5. The test then lowers it to
    // 0.25.
    QTest::mouseClick(check("Check2"), Qt::LeftButton);
    EXPECT_TRUE(shown(text("Text5")));
    EXPECT_TRUE(shown(control<QLabel>(editor(), "Label10")));
    EXPECT_EQ(text("Text5")->text(), QStringLiteral("0.5"));
    text("Text5")->setText(QStringLiteral("0.25"));

    // Queued in order: the yes/no question, answered Yes, then the success notice. The save click
    // must show both.
    ledger.prompter().expect(
        QStringLiteral("系统会添加消费罚款记录！\r在扣除完应还金额后，如有余款是否保存为存款记录？"), Answer::Yes);
    ledger.prompter().expect(QStringLiteral("还款更新成功！"));
    QTest::mouseClick(button(editor(), "Command1"), Qt::LeftButton);
    settle();
    // After the save the editor is gone and the list is enabled again, reloaded with the new
    // repayment under its headings.
    EXPECT_FALSE(editor());
    ASSERT_TRUE(list());
    EXPECT_TRUE(list()->isEnabled());
    FlexGrid* grid = list()->grid();
    ASSERT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->textMatrix(1, 2), QStringLiteral("6222"));
    EXPECT_EQ(grid->textMatrix(1, 6), QStringLiteral("2024/3/20"));
    EXPECT_EQ(grid->textMatrix(1, 7), QStringLiteral("200.5"));
    // The penalty of 0.25 and the 200 are repaid; 0.25 is left as deposit.
    EXPECT_EQ(count(R"(SELECT count(*) FROM cardliushui WHERE "是否还款" = 1)"), 2);
    // 9800 available + 200 repaid + 0.25 left over = 10000.25.
    EXPECT_EQ(ledger.statement(card).available, yuan("10000.25"));
}

TEST_F(RepaymentWindowsTest, ANumberIsAskedForWhileTyping)
{
    addCard("6222");
    press(Qt::CTRL | Qt::Key_H);
    ASSERT_TRUE(editor());
    // No card is picked; Text4 is set by hand to 100, so typing 150 is above it and enables
    // Check1.
    text("Text4")->setText(QStringLiteral("100"));
    QTest::keyClicks(text("Text1"), QStringLiteral("150"));
    ASSERT_TRUE(check("Check1")->isEnabled());
    ledger.prompter().expect(QStringLiteral("请输入数字！"));
    // The non-digit brings up the queued prompt. The character stays in Text1, the box stays
    // enabled and focus returns to Text1.
    QTest::keyClicks(text("Text1"), QStringLiteral("x"));
    EXPECT_EQ(ledger.prompter().prompts().back().title, QStringLiteral("提示"));
    EXPECT_EQ(text("Text1")->text(), QStringLiteral("150x"));
    EXPECT_TRUE(check("Check1")->isEnabled());
    EXPECT_TRUE(text("Text1")->hasFocus());
    // The overflow of an amount due that is no number stays empty.
    text("Text4")->setText(QStringLiteral("abc"));
    text("Text1")->setText(QStringLiteral("300"));
    // Text1 is above the due no matter what Text4 holds, so Check2 can be ticked. Unticking it
    // hides Text5 again.
    QTest::mouseClick(check("Check2"), Qt::LeftButton);
    EXPECT_TRUE(shown(text("Text5")));
    EXPECT_TRUE(text("Text5")->text().isEmpty());
    QTest::mouseClick(check("Check2"), Qt::LeftButton);
    EXPECT_FALSE(shown(text("Text5")));
}

TEST_F(RepaymentWindowsTest, F5ListsRepaymentsAndShowsOneReadOnly)
{
    const std::int64_t card = addCard("6222");
    // older is the id of a repayment on a real card; the next one uses card + 7, an id with no
    // card row.
    const QString older = repay(card, "2024-03-01 00:00:00", "100.5", "工资卡还款");
    repay(card + 7, "2024-03-02 00:00:00", "20");  // its card is gone
    press(Qt::Key_F5);
    ASSERT_TRUE(list());
    EXPECT_EQ(list()->windowTitle(), QStringLiteral("还款查询"));
    FlexGrid* grid = list()->grid();
    ASSERT_EQ(grid->cols(), 14);
    // The headings plus both repayments. The one dated 2024-03-02 comes first, on row 1.
    ASSERT_EQ(grid->rows(), 3);
    EXPECT_EQ(grid->textMatrix(0, 13), QStringLiteral("帐单卡"));
    EXPECT_EQ(grid->textMatrix(1, 2), QString());
    EXPECT_EQ(grid->textMatrix(1, 7), QStringLiteral("20"));
    EXPECT_EQ(button(list(), "Command1")->text(), QStringLiteral("新增还款"));
    EXPECT_EQ(button(list(), "Command2")->text(), QStringLiteral("关闭窗口"));

    doubleClick(grid, 0);  // the headings
    doubleClick(grid, 1);  // no card to show it with
    EXPECT_FALSE(editor());

    // Row 2 is the repayment whose card exists; it opens in the read-only mode.
    doubleClick(grid, 2);
    ASSERT_TRUE(editor());
    EXPECT_FALSE(list()->isEnabled());
    EXPECT_EQ(cardBox()->currentText(), QStringLiteral("6222"));
    EXPECT_FALSE(cardBox()->isEnabled());
    EXPECT_TRUE(shown(text("Text3")));
    EXPECT_FALSE(text("Text3")->isEnabled());
    EXPECT_EQ(text("Text3")->text(), older);
    EXPECT_EQ(control<QDateEdit>(editor(), "DTPicker1")->date(), QDate(2024, 3, 1));
    EXPECT_FALSE(control<QDateEdit>(editor(), "DTPicker1")->isEnabled());
    EXPECT_EQ(text("Text1")->text(), QStringLiteral("100.5"));
    EXPECT_TRUE(text("Text1")->isReadOnly());
    // Grey like the boxes that cannot be changed, not a white box that seems to ask for an amount.
    EXPECT_EQ(text("Text1")->palette().color(QPalette::Base),
              text("Text1")->style()->standardPalette().color(QPalette::Disabled, QPalette::Base));
    EXPECT_EQ(remark()->toPlainText(), QStringLiteral("工资卡还款"));
    EXPECT_TRUE(remark()->isReadOnly());
    EXPECT_FALSE(button(editor(), "Command1")->isEnabled());
    EXPECT_FALSE(check("Check1")->isEnabled());
    EXPECT_FALSE(check("Check2")->isEnabled());
    EXPECT_TRUE(shown(control<QLabel>(editor(), "readOnlyNote")));
    EXPECT_EQ(control<QLabel>(editor(), "readOnlyNote")->text(),
              QStringLiteral("已保存的还款不能修改，只能查看；如需更正，可用“编辑 → 撤销”（Ctrl+Z）撤回最近的操作。"));

    // Command2 closes without saving. The list is enabled again, and both repayment rows are still
    // in the table.
    QTest::mouseClick(button(editor(), "Command2"), Qt::LeftButton);
    settle();
    EXPECT_FALSE(editor());
    ASSERT_TRUE(list());
    EXPECT_TRUE(list()->isEnabled());
    EXPECT_EQ(count("SELECT count(*) FROM cardhuan"), 2);
}

TEST_F(RepaymentWindowsTest, OverviewIsTheFirstWindowAndRecomputesOnlyWithTheOption)
{
    const std::int64_t card = addCard("6222");
    ledger.addSpending(card, QStringLiteral("2024-03-01 00:00:00"), yuan("100"));
    // load() alone opens the overview, with no key pressed.
    window->load();
    settle();
    ASSERT_TRUE(overview());
    EXPECT_EQ(overview()->windowTitle(), QStringLiteral("帐单查询"));
    FlexGrid* grid = overview()->grid();
    ASSERT_EQ(grid->cols(), 20);
    ASSERT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->textMatrix(0, 8), QStringLiteral("已入帐金额"));
    EXPECT_EQ(grid->textMatrix(1, 8), QStringLiteral("0"));  // as stored: not recomputed
    auto* option = control<QCheckBox>(overview(), "Check1");
    // The option starts unticked.
    EXPECT_FALSE(option->isChecked());

    // Ticked, closed and opened again in the same run: it recomputes.
    QTest::mouseClick(option, Qt::LeftButton);
    // Ticking writes autoUpdate to the stored settings row at once, read back here through
    // readPwdRow.
    EXPECT_TRUE(readPwdRow(ledger.db()).autoUpdate);
    QTest::mouseClick(button(overview(), "Command1"), Qt::LeftButton);
    settle();
    EXPECT_FALSE(overview());
    press(Qt::Key_F7);
    ASSERT_TRUE(overview());
    EXPECT_TRUE(control<QCheckBox>(overview(), "Check1")->isChecked());
    // Reopened with the option on, column 8 is recomputed from the 100 spent. Column 19 holds
    // today's date followed by a fixed suffix.
    EXPECT_EQ(overview()->grid()->textMatrix(1, 8), QStringLiteral("100"));
    EXPECT_EQ(overview()->grid()->textMatrix(1, 19), QStringLiteral("2024/3/20更新"));

    // Unticked: the next opening shows the rows as stored.
    QTest::mouseClick(control<QCheckBox>(overview(), "Check1"), Qt::LeftButton);
    EXPECT_FALSE(readPwdRow(ledger.db()).autoUpdate);
    // Overwrites the value that column 19 shows for every statement row, so a recompute on the
    // next opening would show up as a different text.
    ledger.db().execute(R"(UPDATE cardzhang SET "备注" = '无')");
    QTest::mouseClick(button(overview(), "Command1"), Qt::LeftButton);
    settle();
    // The toolbar's 看帐单 opens it too.
    for (QToolButton* b : window->findChildren<QToolButton*>()) {
        if (b->text() == QStringLiteral("看帐单"))
            b->click();
    }
    settle();
    ASSERT_TRUE(overview());
    // Column 19 shows the stored value, so nothing was recomputed.
    EXPECT_EQ(overview()->grid()->textMatrix(1, 19), QStringLiteral("无"));
}

TEST_F(RepaymentWindowsTest, UpdateButtonRecomputesOrSaysItFailed)
{
    // Opened by its registered name, with no key.
    window->openWindow(kOverview);
    ASSERT_TRUE(overview());
    auto* update = button(overview(), "Command2");
    EXPECT_EQ(update->text(), QStringLiteral("更新此信息"));
    ledger.prompter().expect(QStringLiteral("更新失败！"));  // no card to recompute
    QTest::mouseClick(update, Qt::LeftButton);
    // Confirms that the queued failure prompt appeared.
    ledger.prompter().verifyAllShown();

    const std::int64_t card = addCard("6222");
    ledger.addSpending(card, QStringLiteral("2024-03-10 00:00:00"), yuan("40.25"));
    // Now that a card with 40.25 spent exists, the same button recomputes without a prompt. The
    // grid gains that card's row, with 40.25 in column 7.
    QTest::mouseClick(update, Qt::LeftButton);
    ASSERT_EQ(overview()->grid()->rows(), 2);
    EXPECT_EQ(overview()->grid()->textMatrix(1, 7), QStringLiteral("40.25"));
}

TEST_F(RepaymentWindowsTest, DoubleClickOnACardThatOwesOpensAPrefilledRepayment)
{
    // The limit of 2000000 is what the repayment below brings the card back to.
    const std::int64_t owes = addCard("6222", yuan("2000000"));
    addCard("7000");
    setStatement(owes, yuan("765432.11"), yuan("1234567"), yuan("0.89"));
    // This text in the card row later shows up as the editor's remark.
    ledger.db().execute(R"(UPDATE card SET "帐单卡" = '6222,7000,' WHERE "编号" = ?1)", owes);
    // A statement row for card id 99, which has no card row.
    ledger.db().execute(R"(INSERT INTO cardzhang ("卡号id", "当前可用余额", "已消费金额") VALUES ('99', 0, 500000))");
    ledger.addSpending(owes, QStringLiteral("2024-03-01 00:00:00"), yuan("1234567.89"));
    window->openWindow(kOverview);
    FlexGrid* grid = overview()->grid();
    // The headings plus three statement rows: 6222, which owes, then 7000 and the row for card 99.
    ASSERT_EQ(grid->rows(), 4);

    doubleClick(grid, 2);  // nothing billed, nothing unbilled
    doubleClick(grid, 3);  // its card is gone
    EXPECT_FALSE(editor());

    // The amount is prefilled as billed plus unbilled, 1234567 + 0.89 = 1234567.89, in both Text4
    // and Text1.
    doubleClick(grid, 1);
    ASSERT_TRUE(editor());
    EXPECT_EQ(window->mdiArea()->currentSubWindow()->widget(), editor());
    // The repayment list comes up behind it, disabled.
    ASSERT_TRUE(list());
    EXPECT_FALSE(list()->isEnabled());
    EXPECT_EQ(cardBox()->currentText(), QStringLiteral("6222"));
    EXPECT_FALSE(cardBox()->isEnabled());
    // The box holds no entries yet shows 6222, so the card is fixed rather than picked.
    EXPECT_EQ(cardBox()->count(), 0);
    EXPECT_EQ(text("Text4")->text(), QStringLiteral("1234567.89"));
    EXPECT_EQ(text("Text1")->text(), QStringLiteral("1234567.89"));
    EXPECT_EQ(remark()->toPlainText(), QStringLiteral("6222,7000,"));
    EXPECT_FALSE(shown(text("Text3")));
    EXPECT_FALSE(check("Check1")->isEnabled());
    EXPECT_FALSE(check("Check2")->isEnabled());

    // Only the success notice is queued: the amount equals the due, so no question about an excess
    // comes up.
    ledger.prompter().expect(QStringLiteral("还款更新成功！"));
    QTest::mouseClick(button(editor(), "Command1"), Qt::LeftButton);
    settle();
    EXPECT_FALSE(editor());
    ASSERT_TRUE(list());
    EXPECT_EQ(list()->grid()->rows(), 2);
    // 765432.11 available + 1234567.89 repaid = 2000000, the card's limit.
    EXPECT_EQ(ledger.statement(owes).available, yuan("2000000"));
    EXPECT_EQ(count(R"(SELECT count(*) FROM cardliushui WHERE "是否还款" = 1)"), 1);
}
