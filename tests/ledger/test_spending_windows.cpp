// The spending list and the spending editor inside a real main window: the
// keys that open them, the list's grid, the editor's three modes, and a
// spending recorded, changed and deleted as a user does it, also from a list
// older than the file.

#include "FlexGrid.h"
#include "MainWindow.h"
#include "Platform.h"
#include "Register.h"
#include "SpendingEditor.h"
#include "SpendingList.h"
#include "TestSupport.h"
#include "Twips.h"
#include "store/Database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace ledger;

namespace {

// Drives the spending list and the spending editor through a real MainWindow and checks the grid,
// the editor's new, change and read-only modes, and the balances that saving, changing and
// deleting leave in the database. The fixture registers only the spending windows and waits until
// the main window is active. Its helpers find windows by their registered names and editor
// controls by object name, double-click grid rows in column 2, pick a card by emitting activated,
// and find a grid row by the spending id in column 0. The last test opens a second connection to
// the same folder and changes rows behind the open windows.
const QString kList = QStringLiteral("xiaofei");
const QString kEditor = QStringLiteral("xf_0");
// The prompt a successful save shows; it is queued before each save click.
const QString kSaved = QStringLiteral("消费更新成功！");

class SpendingWindowsTest : public ::testing::Test {
protected:
    SpendingWindowsTest() : platform({ledger.folder(), ledger.folder() + QStringLiteral("/autostart"), ledger.folder()})
    {
        window = std::make_unique<MainWindow>(ledger.ctx(), platform);
        registerSpendingWindows(*window);
        window->resize(1200, 760);
        window->show();
        window->activateWindow();
        // The window must be active, not only shown, for the F4 and Ctrl+N key clicks to reach it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    SpendingList* list() { return qobject_cast<SpendingList*>(window->findWindow(kList)); }
    SpendingEditor* editor() { return qobject_cast<SpendingEditor*>(window->findWindow(kEditor)); }

    template <typename T>
    T* control(QWidget* w, const char* name)
    {
        // Object names here are plain ASCII, so Latin-1 conversion is enough.
        T* found = w ? w->findChild<T*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_TRUE(found) << name;
        return found;
    }
    QComboBox* card() { return control<QComboBox>(editor(), "Combo1"); }
    QLineEdit* amount() { return control<QLineEdit>(editor(), "Text1"); }
    QLineEdit* id() { return control<QLineEdit>(editor(), "Text3"); }
    QPlainTextEdit* remark() { return control<QPlainTextEdit>(editor(), "Text2"); }
    QDateEdit* date() { return control<QDateEdit>(editor(), "DTPicker1"); }
    QCheckBox* fee() { return control<QCheckBox>(editor(), "Check1"); }
    QPushButton* button(QWidget* w, const char* name) { return control<QPushButton>(w, name); }
    // Visibility is judged relative to w itself, so it reflects the editor's mode and not the main
    // window's state.
    bool shown(QWidget* w, const char* name) { return control<QWidget>(w, name)->isVisibleTo(w); }

    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    void press(QKeyCombination keys)
    {
        QTest::keyClick(window.get(), keys.key(), keys.keyboardModifiers());
        settle();
    }

    void doubleClickRow(int row)
    {
        FlexGrid* grid = list()->grid();
        // Column 2 holds the card number; a single click first selects the row, then the
        // double-click opens it.
        const QPoint at = grid->visualRect(grid->model()->index(row, 2)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        settle();
    }

    void chooseCard(const QString& number)
    {
        const int index = card()->findText(number);
        ASSERT_GE(index, 0);
        card()->setCurrentIndex(index);
        // setCurrentIndex does not raise activated, the signal the editor handles for a user's
        // pick, so it is emitted by hand.
        emit card()->activated(index);
    }

    // The grid row whose id column holds `id`; -1 when none.
    int gridRow(std::int64_t spendingId)
    {
        FlexGrid* grid = list()->grid();
        // Starts at row 1, skipping the headings.
        for (int r = 1; r < grid->rows(); ++r) {
            if (grid->textMatrix(r, 0) == QString::number(spendingId))
                return r;
        }
        return -1;
    }

    Ledger ledger;
    Platform platform;
    std::unique_ptr<MainWindow> window;
};

}  // namespace

TEST_F(SpendingWindowsTest, F4OpensTheListAndCtrlNTheEditorForANewSpending)
{
    ledger.addCard(QStringLiteral("4392"), QStringLiteral("5"));
    // Two cards, with billing days 5 and 20.
    ledger.addCard(QStringLiteral("6225"), QStringLiteral("20"));

    press(Qt::Key_F4);
    ASSERT_TRUE(list());
    EXPECT_FALSE(editor());
    EXPECT_EQ(list()->windowTitle(), QStringLiteral("消费查询"));
    // The list fills the MDI area's viewport.
    EXPECT_EQ(list()->size(), window->mdiArea()->viewport()->size());
    FlexGrid* grid = list()->grid();
    // Only the heading row, since there are no spendings yet.
    ASSERT_EQ(grid->rows(), 1);
    ASSERT_EQ(grid->cols(), 16);
    const QStringList headings = {"编号",         "卡名称",   "卡号",     "发卡行",  "持卡人", "人民币额度",
                                  "消费日期",     "消费金额", "备注",     "有效期",  "帐单日", "最后还款日",
                                  "是否独立帐单", "帐单卡",   "是否还款", "是否费用"};
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(grid->textMatrix(0, c), headings[c]);
    EXPECT_EQ(button(list(), "Command1")->text(), QStringLiteral("新增消费"));
    EXPECT_EQ(button(list(), "Command2")->text(), QStringLiteral("关闭窗口"));
    EXPECT_EQ(control<QLabel>(list(), "Label1")->text(), QStringLiteral("双击可修改或删除！"));
    const int height = pixelsToTwips(list()->height(), list());
    // Command1 sits 50 + 495 = 545 twips above the list's bottom edge. The conversion to twips and
    // back may round, hence the one-pixel tolerance.
    EXPECT_NEAR(button(list(), "Command1")->y(), twipsToPixels(height - 50 - 495, list()), 1);

    // The heading row opens nothing.
    doubleClickRow(0);
    EXPECT_FALSE(editor());

    // The new editor's default date is checked against this day.
    ledger.clock().setToday(QDate(2024, 5, 6));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run + 1);
        // The second pass presses Ctrl+N while an editor is already open; it must still leave one
        // editor, reset to the new state and on top of the stacking order.
        press(QKeyCombination(Qt::CTRL, Qt::Key_N));
        ASSERT_TRUE(editor());
        EXPECT_EQ(editor()->windowTitle(), QStringLiteral("新增消费"));
        EXPECT_EQ(date()->date(), QDate(2024, 5, 6));
        EXPECT_EQ(card()->currentText(), QStringLiteral("请选择消费卡号"));
        ASSERT_EQ(card()->count(), 2);
        EXPECT_EQ(card()->itemText(0), QStringLiteral("4392"));
        // The list names the card; picked, the box shows its number.
        EXPECT_EQ(card()->itemData(0, Qt::DisplayRole).toString(), QStringLiteral("卡4392（尾号4392）"));
        EXPECT_TRUE(card()->isEnabled());
        EXPECT_TRUE(amount()->text().isEmpty());
        EXPECT_EQ(remark()->toPlainText(), QStringLiteral("无"));
        EXPECT_FALSE(fee()->isChecked());
        EXPECT_FALSE(shown(editor(), "Text3"));
        EXPECT_FALSE(shown(editor(), "Label7"));
        EXPECT_FALSE(shown(editor(), "Command3"));
        EXPECT_FALSE(editor()->wasFee());
        EXPECT_FALSE(list()->isEnabled());
        EXPECT_EQ(window->mdiArea()->subWindowList(QMdiArea::StackingOrder).last()->widget(), editor());
    }
    auto* frame = qobject_cast<QMdiSubWindow*>(editor()->parentWidget());
    // 3000 twips from the left edge, converted with the editor's metrics.
    EXPECT_EQ(frame->pos(), QPoint(twipsToPixels(3000, editor()), 0));

    // Closes without saving; the list is enabled again.
    button(editor(), "Command2")->click();
    settle();
    EXPECT_FALSE(editor());
    ASSERT_TRUE(list());
    EXPECT_TRUE(list()->isEnabled());
}

TEST_F(SpendingWindowsTest, SpendingRecordedOnTwoCardsOneWithADepositShowsInTheRebuiltList)
{
    const auto plain = ledger.addCard(QStringLiteral("4392"), QStringLiteral("5"), yuan("1000"));
    const auto withDeposit = ledger.addCard(QStringLiteral("6225"), QStringLiteral("20"), yuan("1000"));
    // Card 6225's available becomes 1200, 200 above its 1000 limit.
    ledger.db().execute(R"(UPDATE cardzhang SET "当前可用余额" = ?1 WHERE "卡号id" = ?2)", yuan("1200"),
                        QString::number(withDeposit));

    struct Entry {
        const char* card;
        const char* amount;
        const char* storedText;
        const char* repaidText;
    };
    // Each entry is a card, the amount typed, the amount the grid shows and the repaid column
    // text. The 150 on 6225 shows as repaid, while the 300.5 on 4392 does not.
    const Entry entries[] = {{"4392", "300.5", "300.5", "否"}, {"6225", "150", "150", "是"}};
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.card);
        // Runs the list's command by its button text, the same text Command1 carries.
        EXPECT_TRUE(window->runCommand({kList, QStringLiteral("新增消费")}));
        settle();
        ASSERT_TRUE(editor());
        // Label8 stays empty until a card is picked and then names the card.
        EXPECT_TRUE(control<QLabel>(editor(), "Label8")->text().isEmpty());
        chooseCard(QString::fromUtf8(e.card));
        EXPECT_EQ(control<QLabel>(editor(), "Label8")->text(), QStringLiteral("卡") + QString::fromUtf8(e.card));
        QTest::keyClicks(amount(), QString::fromUtf8(e.amount));
        // With the remark emptied, the grid still shows the text the editor starts with.
        remark()->clear();
        ledger.prompter().expect(kSaved);
        QTest::mouseClick(button(editor(), "Command1"), Qt::LeftButton);
        settle();
        EXPECT_FALSE(editor());
        ASSERT_TRUE(list());
        EXPECT_TRUE(list()->isEnabled());
        FlexGrid* grid = list()->grid();
        // The newest is on top: the same day, recorded last.
        EXPECT_EQ(grid->textMatrix(1, 2), QString::fromUtf8(e.card));
        EXPECT_EQ(grid->textMatrix(1, 6), QStringLiteral("2024/3/20"));
        EXPECT_EQ(grid->textMatrix(1, 7), QString::fromUtf8(e.storedText));
        EXPECT_EQ(grid->textMatrix(1, 8), QStringLiteral("无"));
        EXPECT_EQ(grid->textMatrix(1, 14), QString::fromUtf8(e.repaidText));
    }
    EXPECT_EQ(list()->grid()->rows(), 3);
    // 1000 − 300.5 = 699.5 and 1200 − 150 = 1050; the spending is taken from the available balance
    // even when it shows as repaid.
    EXPECT_EQ(ledger.statement(plain).available, yuan("699.5"));
    EXPECT_EQ(ledger.statement(withDeposit).available, yuan("1050"));
}

TEST_F(SpendingWindowsTest, ADoubleClickedSpendingIsChangedAndThenDeleted)
{
    const auto cardId = ledger.addCard(QStringLiteral("4392"), QStringLiteral("5"), yuan("1000"));
    const auto spending = ledger.addSpending(cardId, QStringLiteral("2024-02-29 00:00:00"), yuan("100"));
    // An available of 900 matches the 100 already spent.
    ledger.db().execute(R"(UPDATE cardzhang SET "当前可用余额" = ?1)", yuan("900"));

    window->openWindow(kList);
    settle();
    // Opening by id gives the change mode: the card is fixed, the id is shown but disabled, and
    // Command3 is shown.
    doubleClickRow(gridRow(spending));
    ASSERT_TRUE(editor());
    EXPECT_FALSE(list()->isEnabled());
    EXPECT_EQ(card()->currentText(), QStringLiteral("4392"));
    EXPECT_EQ(control<QLabel>(editor(), "Label8")->text(), QStringLiteral("卡4392"));
    EXPECT_FALSE(card()->isEnabled());
    EXPECT_TRUE(shown(editor(), "Text3"));
    EXPECT_TRUE(shown(editor(), "Label7"));
    EXPECT_EQ(id()->text(), QString::number(spending));
    EXPECT_FALSE(id()->isEnabled());
    EXPECT_EQ(date()->date(), QDate(2024, 2, 29));
    EXPECT_EQ(amount()->text(), QStringLiteral("100"));
    EXPECT_TRUE(shown(editor(), "Command3"));
    EXPECT_TRUE(button(editor(), "Command1")->isEnabled());

    // Selecting all first makes the typed 150 replace the 100.
    amount()->selectAll();
    QTest::keyClicks(amount(), QStringLiteral("150"));
    ledger.prompter().expect(kSaved);
    button(editor(), "Command1")->click();
    settle();
    EXPECT_FALSE(editor());
    // 1000 − 150 = 850: only the 50 difference is taken on top of the earlier 100.
    EXPECT_EQ(ledger.statement(cardId).available, yuan("850"));
    const int r = gridRow(spending);
    ASSERT_GT(r, 0);
    EXPECT_EQ(list()->grid()->textMatrix(r, 7), QStringLiteral("150"));
    EXPECT_EQ(list()->grid()->textMatrix(r, 6), QStringLiteral("2024/2/29"));

    doubleClickRow(r);
    ASSERT_TRUE(editor());
    // Cancel leaves the editor open and the spending in place. The second try answers Ok, after
    // which the success notice must also show.
    ledger.prompter().expect(QStringLiteral("确认删除此消费信息？"), Answer::Cancel);
    button(editor(), "Command3")->click();
    settle();
    ASSERT_TRUE(editor());
    ledger.prompter().expect(QStringLiteral("确认删除此消费信息？"), Answer::Ok);
    ledger.prompter().expect(QStringLiteral("删除成功！"));
    button(editor(), "Command3")->click();
    settle();
    EXPECT_FALSE(editor());
    // Only the headings are left, and the 150 is back on the card.
    EXPECT_EQ(list()->grid()->rows(), 1);
    EXPECT_EQ(ledger.statement(cardId).available, yuan("1000"));
}

TEST_F(SpendingWindowsTest, ARepaidSpendingOpensReadOnlyAndAFeeWithItsBoxTicked)
{
    const auto cardId = ledger.addCard(QStringLiteral("4392"), QStringLiteral("5"), yuan("1000"));
    const auto repaid = ledger.addSpending(cardId, QStringLiteral("2024-03-01 00:00:00"), yuan("80"), true);
    const auto feeRow = ledger.addSpending(cardId, QStringLiteral("2024-03-02 00:00:00"), yuan("20"));
    // Marks the second spending as a fee directly in the table.
    ledger.db().execute(R"(UPDATE cardliushui SET "是否费用" = 1 WHERE "编号" = ?1)", feeRow);

    window->openWindow(kList);
    settle();
    doubleClickRow(gridRow(repaid));
    ASSERT_TRUE(editor());
    EXPECT_FALSE(button(editor(), "Command1")->isEnabled());
    EXPECT_FALSE(button(editor(), "Command3")->isEnabled());
    EXPECT_TRUE(button(editor(), "Command2")->isEnabled());
    EXPECT_FALSE(date()->isEnabled());
    EXPECT_TRUE(amount()->isReadOnly());
    EXPECT_FALSE(fee()->isChecked());
    // A repaid row that is not a fee leaves wasFee false.
    EXPECT_FALSE(editor()->wasFee());
    EXPECT_TRUE(shown(editor(), "readOnlyNote"));
    EXPECT_EQ(control<QLabel>(editor(), "readOnlyNote")->text(),
              QStringLiteral("此消费已还款，只能查看；如需更正，可用“编辑 → 撤销”（Ctrl+Z）撤回最近的操作。"));
    // The same text serves as the editor's accessible description.
    EXPECT_EQ(editor()->accessibleDescription(),
              QStringLiteral("此消费已还款，只能查看；如需更正，可用“编辑 → 撤销”（Ctrl+Z）撤回最近的操作。"));

    // Pressing "新增消费" meanwhile turns the editor into a new, writable one.
    EXPECT_TRUE(window->runCommand({kList, QStringLiteral("新增消费")}));
    settle();
    ASSERT_TRUE(editor());
    EXPECT_FALSE(shown(editor(), "readOnlyNote"));
    EXPECT_TRUE(editor()->accessibleDescription().isEmpty());
    EXPECT_TRUE(button(editor(), "Command1")->isEnabled());
    EXPECT_FALSE(amount()->isReadOnly());
    EXPECT_TRUE(date()->isEnabled());
    EXPECT_TRUE(card()->isEnabled());
    // Closes the new editor before the fee row is opened.
    button(editor(), "Command2")->click();
    settle();

    doubleClickRow(gridRow(feeRow));
    ASSERT_TRUE(editor());
    EXPECT_TRUE(fee()->isChecked());
    // For the fee row the box is ticked, wasFee is true and saving stays enabled.
    EXPECT_TRUE(editor()->wasFee());
    EXPECT_TRUE(button(editor(), "Command1")->isEnabled());
    EXPECT_FALSE(shown(editor(), "readOnlyNote"));

    // For looking at the windows: PAYDOVE_SHOTS=<folder> saves them there.
    const QByteArray shots = qgetenv("PAYDOVE_SHOTS");
    // Runs only when the variable holds a folder; each grab saves the whole main window.
    if (!shots.isEmpty()) {
        button(editor(), "Command2")->click();
        settle();
        window->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/spending_list.png"));
        doubleClickRow(gridRow(repaid));
        window->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/spending_repaid.png"));
        EXPECT_TRUE(window->runCommand({kList, QStringLiteral("新增消费")}));
        settle();
        window->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/spending_new.png"));
    }
}

TEST_F(SpendingWindowsTest, AStaleListOpensWhatTheFileHoldsAndAStaleEditorRefusesToSave)
{
    // 300 and 200 spent on a card of 1000; the list is filled, then another
    // program (start, paydove, a second mivra) repays both.
    const auto cardId = ledger.addCard(QStringLiteral("4392"), QStringLiteral("5"), yuan("1000"));
    const auto first = ledger.addSpending(cardId, QStringLiteral("2024-03-01 00:00:00"), yuan("300"));
    const auto second = ledger.addSpending(cardId, QStringLiteral("2024-03-02 00:00:00"), yuan("200"));
    ledger.db().execute(R"(UPDATE cardzhang SET "当前可用余额" = ?1)", yuan("500"));
    window->openWindow(kList);
    settle();
    // A second connection to the same ledger folder; its writes are not seen by the list already
    // filled.
    auto other = openDatabase(ledger.folder(), QByteArrayLiteral("test-key"));
    const auto repay = [&](std::int64_t spending) {
        // Marks the spending repaid and adds its amount back to the card's available balance, as a
        // repayment would.
        other->execute(R"(UPDATE cardliushui SET "是否还款" = 1 WHERE "编号" = ?1)", spending);
        other->execute(R"(UPDATE cardzhang SET "当前可用余额" = "当前可用余额" + ?1)",
                       spending == first ? yuan("300") : yuan("200"));
    };
    repay(first);

    // The list still says 否; the editor shows the file: repaid, read only.
    ASSERT_EQ(list()->grid()->textMatrix(gridRow(first), 14), QStringLiteral("否"));
    // The grid still shows the old flag, but the editor reads the row from the file and opens
    // read-only.
    doubleClickRow(gridRow(first));
    ASSERT_TRUE(editor());
    EXPECT_FALSE(button(editor(), "Command1")->isEnabled());
    EXPECT_FALSE(button(editor(), "Command3")->isEnabled());
    EXPECT_TRUE(shown(editor(), "readOnlyNote"));
    button(editor(), "Command2")->click();
    settle();

    // Opened unpaid, 200 changed to 350, repaid elsewhere before the save.
    doubleClickRow(gridRow(second));
    ASSERT_TRUE(editor());
    amount()->selectAll();
    QTest::keyClicks(amount(), QStringLiteral("350"));
    // The spending is repaid elsewhere after the edit but before the save.
    repay(second);
    // A snapshot of the ledger's rows, compared after the refused save to show that nothing was
    // written.
    const QString before = ledgerRows(ledger.db());
    ledger.prompter().expect(QStringLiteral("此消费已还款，不能修改或删除。"));
    button(editor(), "Command1")->click();
    settle();
    ASSERT_TRUE(editor());  // open with what was typed
    EXPECT_EQ(amount()->text(), QStringLiteral("350"));
    EXPECT_EQ(ledgerRows(ledger.db()), before);
    // 500 + 300 + 200 = 1000, from the two repayments made over the other connection alone.
    EXPECT_EQ(ledger.statement(cardId).available, yuan("1000"));
}
