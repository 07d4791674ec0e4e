// The instalment list and editor inside a real main window, reached by their
// keys: the list's grid, the editor's new and view modes, the card field and
// the per-period label, a save through the editor and the list built anew.

#include "FlexGrid.h"
#include "InstalmentEditor.h"
#include "InstalmentList.h"
#include "MainWindow.h"
#include "Platform.h"
#include "Register.h"
#include "TestSupport.h"
#include "Twips.h"
#include "ledger/Statements.h"
#include "store/Db.h"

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

using namespace instalments;

namespace {

// Object names by which the main window's findWindow looks up the instalment list and the editor,
// and the card number most cases use.
const QString kList = QStringLiteral("frmfenqi");
const QString kEditor = QStringLiteral("ff_0");
const QString kCard = QStringLiteral("6225880011112222");

// Fixture with a ledger, a platform built on the ledger's folder, and a shown, active main window
// that has the instalment windows registered. Key presses sent to the window reach its shortcuts
// only once it is active.
class InstalmentWindowsTest : public ::testing::Test {
protected:
    // The platform's initializer calls ledger.folder(). This works only because ledger is declared
    // before platform, so it is constructed first.
    InstalmentWindowsTest()
        : platform({ledger.folder(), ledger.folder() + QStringLiteral("/autostart"), ledger.folder()})
    {
        window = std::make_unique<MainWindow>(ledger.ctx(), platform);
        // Registration comes before the window is shown, so the shortcuts and reloadWindow can
        // find the list and the editor by name.
        registerWindows(*window);
        window->resize(1200, 760);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // A card with unpaid spending of 100 and 80 in January.
    std::int64_t cardWithSpending(const QString& number = kCard)
    {
        // The two spendings below add up to the unpaid total of 180 that the editor later puts in
        // the amount box.
        const std::int64_t id = ledger.addCard(number, QStringLiteral("5"));
        ledger.addSpending(id, QStringLiteral("2024-01-05 00:00:00"), yuan("100"));
        ledger.addSpending(id, QStringLiteral("2024-01-20 00:00:00"), yuan("80"));
        // The id is returned so a case can read that card's statement after an update.
        return id;
    }

    // findWindow gives null once the window is closed. That is how the cases check that the editor
    // or list is gone.
    QWidget* list() { return window->findWindow(kList); }
    QWidget* editor() { return window->findWindow(kEditor); }
    // This dereferences list(), so call it only while the list is open.
    FlexGrid* grid() { return list()->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1")); }

    template <typename T>
    T* control(const char* name)
    {
        // EXPECT rather than ASSERT so the helper can still return a value. A missing editor or
        // control gives null and a failure message that carries the control's name.
        T* found = editor() ? editor()->findChild<T*>(QString::fromUtf8(name)) : nullptr;
        EXPECT_TRUE(found) << name;
        return found;
    }
    QComboBox* cardBox() { return control<QComboBox>("Combo1"); }
    QComboBox* periodsBox() { return control<QComboBox>("Combo2"); }
    QLineEdit* amountBox() { return control<QLineEdit>("Text1"); }
    QLineEdit* feeBox() { return control<QLineEdit>("Text4"); }
    QLineEdit* idBox() { return control<QLineEdit>("Text3"); }
    QLabel* perPeriod() { return control<QLabel>("Label12"); }

    void press(QKeyCombination key)
    {
        // The combination is split into key and modifiers for QTest. The settle afterwards lets
        // windows opened by the shortcut exist before the next lookup.
        QTest::keyClick(window.get(), key.key(), key.keyboardModifiers());
        settle();
    }

    static void settle()
    {
        // Each round delivers pending events and then runs deferred deletes. Repeating the round
        // also delivers events posted while earlier ones were handled, so a closed window is
        // really gone before editor() or list() is asked.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    void choose(QComboBox* box, const QString& entry)
    {
        // If the entry is missing, ASSERT_GE fails and returns from this helper before the box is
        // touched.
        const int index = box->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        // setCurrentIndex alone does not emit activated, which Qt emits only for a user's pick.
        // Emitting it by hand runs the editor's response to a user choosing that card or count.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    void doubleClickRow(int row)
    {
        FlexGrid* g = grid();
        // Column 2 is where the grid shows the card number, so the click lands on a filled cell of
        // the given row. Row 0 is the headings.
        const QPoint at = g->visualRect(g->model()->index(row, 2)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
        settle();
    }

    void shoot(QWidget* w, const char* name)
    {
        // Screenshots are saved only when the environment variable is set. The grab is of the
        // whole top-level window, not just the widget passed in.
        if (qEnvironmentVariableIsSet("PAYDOVE_SCREENSHOTS"))
            w->window()->grab().save(QStringLiteral("/tmp/%1.png").arg(QString::fromUtf8(name)));
    }

    // Members are destroyed in reverse order, so the main window goes first, while the platform
    // and ledger it was built from still exist.
    Ledger ledger;
    Platform platform;
    std::unique_ptr<MainWindow> window;
};

}  // namespace

TEST_F(InstalmentWindowsTest, CtrlFOpensTheListAndANewPlan)
{
    // The second card has no spending, so the card box lists two cards but only the first has
    // anything unpaid.
    cardWithSpending();
    ledger.addCard(QStringLiteral("4367420011113333"), QStringLiteral("20"));
    press(Qt::CTRL | Qt::Key_F);
    ASSERT_TRUE(list());
    ASSERT_TRUE(editor());

    EXPECT_EQ(list()->windowTitle(), QStringLiteral("分期管理"));
    // While the editor is open, the list is disabled, and the editor's subwindow is the current
    // one.
    EXPECT_FALSE(list()->isEnabled());
    EXPECT_EQ(window->mdiArea()->currentSubWindow()->widget(), editor());
    EXPECT_EQ(editor()->windowTitle(), QStringLiteral("分期内容管理"));
    // The editor's subwindow sits 3000 twips from the left edge of the MDI area and at its top.
    EXPECT_EQ(editor()->parentWidget()->pos(), QPoint(twipsToPixels(3000, editor()), 0));

    EXPECT_FALSE(control<QLabel>("Label7")->isVisibleTo(editor()));
    EXPECT_FALSE(control<QLabel>("readOnlyNote")->isVisibleTo(editor()));
    EXPECT_FALSE(idBox()->isVisibleTo(editor()));
    // The same date comes back later as the saved plan's date in the grid and in the statement
    // remark.
    EXPECT_EQ(control<QDateEdit>("DTPicker1")->date(), QDate(2024, 3, 20));
    EXPECT_EQ(control<QDateEdit>("DTPicker1")->text(), QStringLiteral("2024/3/20"));
    // The count is 2 for two cards, so the prompt shown in the box is not one of the items.
    EXPECT_EQ(cardBox()->currentText(), QStringLiteral("请选择卡号"));
    ASSERT_EQ(cardBox()->count(), 2);
    // The list names each card and its last four digits; the item's text,
    // what the box shows once it is picked, is the number.
    EXPECT_EQ(cardBox()->itemText(1), QStringLiteral("4367420011113333"));
    EXPECT_EQ(cardBox()->itemData(1, Qt::DisplayRole).toString(), QStringLiteral("卡4367420011113333（尾号3333）"));
    EXPECT_EQ(amountBox()->text(), QString());
    EXPECT_EQ(feeBox()->text(), QString());
    EXPECT_EQ(control<QPlainTextEdit>("Text2")->toPlainText(), QStringLiteral("无"));
    EXPECT_EQ(periodsBox()->currentText(), QStringLiteral("2"));
    // Counts run from 2 to 24, which is 24 − 2 + 1 = 23 items, so index 22 holds "24".
    ASSERT_EQ(periodsBox()->count(), 23);
    EXPECT_EQ(periodsBox()->itemText(22), QStringLiteral("24"));
    // Nothing typed yet: nothing to answer.
    EXPECT_EQ(perPeriod()->text(), QString());
    EXPECT_EQ(amountBox()->accessibleName(), QStringLiteral("分期金额"));
    EXPECT_TRUE(control<QPushButton>("Command1")->isEnabled());
    shoot(editor(), "ff_0_empty");

    // The grid: headings only.
    ASSERT_EQ(grid()->rows(), 1);
    // The grid has 17 columns. Column 10 holds the per-period amount and column 16 the billing
    // card.
    ASSERT_EQ(grid()->cols(), 17);
    EXPECT_EQ(grid()->textMatrix(0, 10), QStringLiteral("每期还款金额"));
    EXPECT_EQ(grid()->textMatrix(0, 16), QStringLiteral("帐单卡"));

    // Rebuilt by the toolbar, the editor is again ready for a new plan.
    window->reloadWindow(kEditor);
    settle();
    ASSERT_TRUE(editor());
    EXPECT_EQ(cardBox()->count(), 2);
    EXPECT_EQ(cardBox()->currentText(), QStringLiteral("请选择卡号"));
    EXPECT_FALSE(list()->isEnabled());

    // Closing the editor gives the list back.
    control<QPushButton>("Command2")->click();
    settle();
    EXPECT_FALSE(editor());
    ASSERT_TRUE(list());
    EXPECT_TRUE(list()->isEnabled());
}

TEST_F(InstalmentWindowsTest, PlanTypedInTheEditorIsSavedListedAndShown)
{
    const std::int64_t id = cardWithSpending();
    // F6 opens only the list. The editor opens afterwards through the list's Command1.
    press(Qt::Key_F6);
    ASSERT_TRUE(list());
    EXPECT_FALSE(editor());
    QTest::mouseClick(list()->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    settle();
    ASSERT_TRUE(editor());

    // Typing the number looks the card up once it is complete: the
    // statements are brought up to date and its unpaid total shows.
    cardBox()->lineEdit()->selectAll();
    // After four digits the amount box stays empty, so the lookup waits for the full number. After
    // the rest, 100 + 80 shows as 180.
    QTest::keyClicks(cardBox()->lineEdit(), kCard.left(4));
    EXPECT_EQ(amountBox()->text(), QString());
    QTest::keyClicks(cardBox()->lineEdit(), kCard.mid(4));
    EXPECT_EQ(cardBox()->currentText(), kCard);
    EXPECT_EQ(amountBox()->text(), QStringLiteral("180"));
    EXPECT_FALSE(amountBox()->isReadOnly());
    // The lookup also brought the card's statement up to date, which is stamped in its remark with
    // the editor's date.
    EXPECT_EQ(ledger.statement(id).remark, QStringLiteral("2024/3/20更新"));

    QTest::keyClicks(feeBox(), QStringLiteral("10"));
    // With the default count of 2, (180 + 10) / 2 = 95.
    EXPECT_EQ(perPeriod()->text(), QStringLiteral("每期应还金额：95元"));
    choose(periodsBox(), QStringLiteral("3"));
    // The last period's bill stands on a line of its own, inside the window.
    EXPECT_EQ(perPeriod()->text(), QStringLiteral("每期应还金额：63.33元\n（末期63.34元）"));
    EXPECT_LE(perPeriod()->geometry().right(), editor()->width());
    EXPECT_LE(perPeriod()->sizeHint().height(), perPeriod()->height());
    shoot(editor(), "ff_0_last_period");
    periodsBox()->lineEdit()->selectAll();
    // A count of 0 gives the error text instead of an amount.
    QTest::keyClicks(periodsBox()->lineEdit(), QStringLiteral("0"));
    EXPECT_EQ(perPeriod()->text(), QStringLiteral("输入错误！"));
    periodsBox()->lineEdit()->selectAll();
    QTest::keyClicks(periodsBox()->lineEdit(), QStringLiteral("36"));
    // "3", then "36": above the listed counts the label keeps what "3" showed.
    EXPECT_EQ(perPeriod()->text(), QStringLiteral("每期应还金额：63.33元\n（末期63.34元）"));
    // The valid count 3 is picked again after the typed "36", so 3 is the count that gets saved.
    choose(periodsBox(), QStringLiteral("3"));
    auto* remark = control<QPlainTextEdit>("Text2");
    remark->selectAll();
    remark->insertPlainText(QStringLiteral("手机分期"));  // as an input method commits it
    shoot(editor(), "ff_0_new");

    ledger.prompter().expect(QStringLiteral("分期更新成功！"));
    // Saving shows the success prompt, closes the editor and enables the list again. The list's
    // grid now has the new plan in row 1.
    QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
    settle();
    ledger.prompter().verifyAllShown();
    EXPECT_FALSE(editor());
    ASSERT_TRUE(list());
    EXPECT_TRUE(list()->isEnabled());
    ASSERT_EQ(grid()->rows(), 2);
    EXPECT_EQ(grid()->textMatrix(1, 2), kCard);
    // Columns 6, 7, 10 and 11 hold the plan's date, amount, per-period amount and remark, in the
    // formats shown.
    EXPECT_EQ(grid()->textMatrix(1, 6), QStringLiteral("2024/3/20"));
    EXPECT_EQ(grid()->textMatrix(1, 7), QStringLiteral("180"));
    EXPECT_EQ(grid()->textMatrix(1, 10), QStringLiteral("63.33"));
    EXPECT_EQ(grid()->textMatrix(1, 11), QStringLiteral("手机分期"));

    // After an update the statement shows the plan: the spending it repaid
    // is gone from what is owed, its periods and fees (180 and 10 to the
    // fen) are not billed yet.
    ASSERT_TRUE(recomputeStatements(ledger.ctx()));
    const Ledger::StatementRow statement = ledger.statement(id);
    EXPECT_EQ(statement.due, Money());
    EXPECT_EQ(statement.spent, yuan("190"));
    EXPECT_EQ(statement.totalRepaid, yuan("180"));

    // A double-click shows the plan, read-only.
    doubleClickRow(1);
    ASSERT_TRUE(editor());
    EXPECT_FALSE(list()->isEnabled());
    EXPECT_TRUE(control<QLabel>("Label7")->isVisibleTo(editor()));
    EXPECT_TRUE(idBox()->isVisibleTo(editor()));
    EXPECT_FALSE(idBox()->isEnabled());
    EXPECT_EQ(idBox()->text(), grid()->textMatrix(1, 0));
    EXPECT_EQ(cardBox()->currentText(), kCard);
    EXPECT_FALSE(cardBox()->isEnabled());
    EXPECT_EQ(periodsBox()->currentText(), QStringLiteral("3"));
    EXPECT_FALSE(periodsBox()->isEnabled());
    EXPECT_EQ(amountBox()->text(), QStringLiteral("180"));
    EXPECT_TRUE(amountBox()->isReadOnly());
    EXPECT_EQ(feeBox()->text(), QStringLiteral("10"));
    EXPECT_TRUE(feeBox()->isReadOnly());
    EXPECT_EQ(control<QDateEdit>("DTPicker1")->date(), QDate(2024, 3, 20));
    EXPECT_FALSE(control<QDateEdit>("DTPicker1")->isEnabled());
    EXPECT_EQ(control<QPlainTextEdit>("Text2")->toPlainText(), QStringLiteral("手机分期"));
    // In this view the per-period label shows the stored figure alone, with no unit and no
    // last-period line.
    EXPECT_EQ(perPeriod()->text(), QStringLiteral("每期应还金额：63.33"));
    EXPECT_FALSE(control<QPushButton>("Command1")->isEnabled());
    EXPECT_TRUE(control<QLabel>("readOnlyNote")->isVisibleTo(editor()));
    EXPECT_EQ(control<QLabel>("readOnlyNote")->text(),
              QStringLiteral("已保存的分期不能修改，只能查看；如需更正，可用“编辑 → 撤销”（Ctrl+Z）撤回最近的操作。"));
    shoot(editor(), "ff_0_view");

    // A second plan, of twelve periods from the last day of January.
    control<QPushButton>("Command2")->click();
    settle();
    press(Qt::CTRL | Qt::Key_F);
    ASSERT_TRUE(editor());
    EXPECT_TRUE(control<QPushButton>("Command1")->isEnabled());
    EXPECT_TRUE(cardBox()->isEnabled());
    EXPECT_FALSE(idBox()->isVisibleTo(editor()));
    choose(cardBox(), kCard);
    // For the same card, after the first plan, the box now offers 190.
    EXPECT_EQ(amountBox()->text(), QStringLiteral("190"));
    control<QDateEdit>("DTPicker1")->setDate(QDate(2024, 1, 31));
    amountBox()->selectAll();
    QTest::keyClicks(amountBox(), QStringLiteral("60"));
    QTest::keyClicks(feeBox(), QStringLiteral("7.2"));
    choose(periodsBox(), QStringLiteral("12"));
    // (60 + 7.2) / 12 = 5.6 exactly, so no last-period line is added.
    EXPECT_EQ(perPeriod()->text(), QStringLiteral("每期应还金额：5.6元"));
    ledger.prompter().expect(QStringLiteral("分期更新成功！"));
    QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
    settle();
    ledger.prompter().verifyAllShown();
    ASSERT_TRUE(list());
    ASSERT_EQ(grid()->rows(), 3);
    EXPECT_EQ(grid()->textMatrix(2, 6), QStringLiteral("2024/1/31"));
    EXPECT_EQ(grid()->textMatrix(2, 9), QStringLiteral("12"));
    shoot(list(), "frmfenqi");

    // The pattern picks out the period rows whose remark text ends in the default remark 无. That
    // keeps only this second plan, since the first was saved as 手机分期.
    Statement dates = ledger.db().prepare(R"(SELECT "消费日期" FROM cardliushui WHERE "备注" LIKE '(第%期金额)无%')"
                                          R"( ORDER BY "编号")");
    QStringList periods;
    while (dates.next())
        periods << dates.text(0).left(10);
    // Each period is a month after the one before. Jan 31 becomes Feb 29 in the leap year 2024,
    // and the later periods keep the 29th.
    EXPECT_EQ(periods,
              (QStringList{"2024-02-29", "2024-03-29", "2024-04-29", "2024-05-29", "2024-06-29", "2024-07-29",
                           "2024-08-29", "2024-09-29", "2024-10-29", "2024-11-29", "2024-12-29", "2025-01-29"}));
    Statement repayments = ledger.db().prepare(R"(SELECT count(*) FROM cardhuan)");
    ASSERT_TRUE(repayments.next());
    // Two rows, the same count as the plans saved here.
    EXPECT_EQ(repayments.int64(0), 2);
}

TEST_F(InstalmentWindowsTest, PeriodLabelWaitsForTheBoxesAndTheSaveNamesTheRangeOfCounts)
{
    cardWithSpending();
    press(Qt::CTRL | Qt::Key_F);
    ASSERT_TRUE(editor());
    // The boxes typed in the order a user fills them, the label after each.
    const struct {
        QLineEdit* box;
        const char* typed;
        const char* label;
    } steps[] = {
        {amountBox(), "100", ""},  // the fee not typed yet
        {feeBox(), "1x", "输入错误！"},
        {feeBox(), "10", "每期应还金额：55元"},
        {amountBox(), "", ""},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.typed);
        s.box->selectAll();
        // An empty string means clearing the box. keyClicks of nothing would leave the selected
        // text in place, so Delete removes it instead.
        if (*s.typed)
            QTest::keyClicks(s.box, QString::fromUtf8(s.typed));
        else
            QTest::keyClick(s.box, Qt::Key_Delete);
        EXPECT_EQ(perPeriod()->text(), QString::fromUtf8(s.label));
    }

    // A count that is a number but no count of periods is answered with the
    // range; a count that is no number as before. Nothing is saved.
    choose(cardBox(), kCard);
    amountBox()->setText(QStringLiteral("100"));
    // 0, 2.5 and 361 are numbers outside the whole counts 1 to 360, so they get the range message.
    // "三" is no number, so it gets the other message.
    const std::pair<const char*, const char*> counts[] = {
        {"0", "期数请输入1到360之间的整数！"},
        {"2.5", "期数请输入1到360之间的整数！"},
        {"361", "期数请输入1到360之间的整数！"},
        {"三", "期数输入非数字！"},
    };
    for (const auto& [typed, message] : counts) {
        SCOPED_TRACE(typed);
        periodsBox()->setEditText(QString::fromUtf8(typed));
        ledger.prompter().expect(QString::fromUtf8(message));
        QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
        settle();
        ledger.prompter().verifyAllShown();
        // After each refused save the editor stays open for the next attempt.
        ASSERT_TRUE(editor());
    }
    Statement plans = ledger.db().prepare(R"(SELECT count(*) FROM cardfenqi)");
    ASSERT_TRUE(plans.next());
    EXPECT_EQ(plans.int64(0), 0);
}

TEST_F(InstalmentWindowsTest, ViewOfAFullyRepaidCardSaysSoAndEmptyRowsOpenNothing)
{
    const std::int64_t id = cardWithSpending();
    // Marking every spending as repaid leaves the card an unpaid total of 0.
    ledger.db().execute(R"(UPDATE cardliushui SET "是否还款" = 1)");
    // The second plan names card id 999, which no card has, so its row in the grid has an empty
    // column 0.
    ledger.db().execute(R"(INSERT INTO cardfenqi ("卡号id", "分期日期", "分期金额", "分期期数", "分期费用",)"
                        R"( "每期还款金额", "备注") VALUES (?1, '2024-02-01 00:00:00', ?2, 2, ?3, ?4, '无'),)"
                        R"( ('999', '2024-03-01 00:00:00', ?2, 2, ?3, ?4, '无'))",
                        QString::number(id), yuan("180"), yuan("0"), yuan("90"));
    press(Qt::Key_F6);
    ASSERT_TRUE(list());
    ASSERT_EQ(grid()->rows(), 3);
    EXPECT_EQ(grid()->textMatrix(1, 0), QString());  // the plan whose card is gone

    // Neither the headings row nor the plan whose card is gone opens the editor, and the list
    // stays enabled.
    for (int row : {0, 1}) {
        doubleClickRow(row);
        EXPECT_FALSE(editor()) << row;
        EXPECT_TRUE(list()->isEnabled());
    }

    ledger.prompter().expect(QStringLiteral("该卡号无法进行分期！"));
    doubleClickRow(2);
    ASSERT_TRUE(editor());
    ledger.prompter().verifyAllShown();
    // The card has nothing unpaid, so the prompt appears, but the view still shows the plan's own
    // amount and its stored 90 a period.
    EXPECT_EQ(amountBox()->text(), QStringLiteral("180"));  // the plan's amount replaces the total of 0
    EXPECT_TRUE(amountBox()->isReadOnly());
    EXPECT_EQ(perPeriod()->text(), QStringLiteral("每期应还金额：90"));
}

TEST_F(InstalmentWindowsTest, PickingACardWithNothingUnpaidLocksTheAmount)
{
    cardWithSpending();
    ledger.addCard(QStringLiteral("4367420011113333"), QStringLiteral("20"));
    press(Qt::CTRL | Qt::Key_F);
    ASSERT_TRUE(editor());
    ledger.prompter().expect(QStringLiteral("该卡号无法进行分期！"));
    // The second card has no spending, so picking it shows the prompt and leaves the amount locked
    // at 0.
    choose(cardBox(), QStringLiteral("4367420011113333"));
    ledger.prompter().verifyAllShown();
    EXPECT_EQ(amountBox()->text(), QStringLiteral("0"));
    EXPECT_TRUE(amountBox()->isReadOnly());
    choose(cardBox(), kCard);
    EXPECT_EQ(amountBox()->text(), QStringLiteral("180"));
    EXPECT_FALSE(amountBox()->isReadOnly());

    // A card deleted since the list was filled: picking it says so.
    ledger.db().execute(R"(DELETE FROM card WHERE "卡号" = '4367420011113333')");
    // The card still sits in the box's list but no longer in the table. Picking it shows the error
    // and leaves the amount from the card picked before.
    ledger.prompter().expect(QStringLiteral("卡号错误！错误号FF_001"));
    choose(cardBox(), QStringLiteral("4367420011113333"));
    ledger.prompter().verifyAllShown();
    EXPECT_EQ(amountBox()->text(), QStringLiteral("180"));

    // A large per-period total stays inside the window.
    amountBox()->selectAll();
    QTest::keyClicks(amountBox(), QStringLiteral("999999999999"));
    QTest::keyClicks(feeBox(), QStringLiteral("0.01"));
    // 999999999999.01 / 2 = 499999999999.505, shown as 499999999999.5. The last period takes the
    // rest, 499999999999.51, here on the same line as the per-period amount.
    EXPECT_EQ(perPeriod()->text(), QStringLiteral("每期应还金额：499999999999.5元（末期499999999999.51元）"));
    EXPECT_LE(perPeriod()->geometry().right(), editor()->width());
    EXPECT_LE(perPeriod()->sizeHint().height(), perPeriod()->height());
    shoot(editor(), "ff_0_large");
}
