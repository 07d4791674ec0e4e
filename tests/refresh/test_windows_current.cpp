// Every open window shows what the file holds: a save in one editor brings
// the other open windows and the toolbar current in place; what another
// connection wrote shows once the main window is active again, not while an
// editor is open; a refresh keeps the scroll position, the selection and the
// toolbar filter; the boxes whose tick changes a window react to the tick.

#include "FlexGrid.h"
#include "MainWindowFixture.h"
#include "RestoreWindow.h"
#include "StatsWindow.h"
#include "cards/Register.h"
#include "instalments/Register.h"
#include "ledger/Register.h"
#include "ledger/SpendingOps.h"
#include "ledger/StatementOverviewOps.h"
#include "reports/Register.h"
#include "store/Backup.h"
#include "store/Database.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QHorizontalBarSeries>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

using ledger::spendcol::Amount;
using ledger::spendcol::CardNumber;
using ledger::spendcol::Repaid;

// Every test here starts from a main window with the cards, ledger, instalments and reports
// modules registered. The helpers read a list window's grid and the toolbar drop-downs, write
// statement rows straight into the file, and stand in for the desktop and a screen reader.
class WindowsCurrentTest : public MainWindowTest {
protected:
    // The default size fits the lists. The scroll test passes 640x480 so that its list is wider
    // than the window and can scroll to the right.
    void open(QSize size = {1200, 760})
    {
        openMainWindow(
            [](MainWindow& w) {
                cards::registerWindows(w);
                ledger::registerWindows(w);
                instalments::registerWindows(w);
                reports::registerWindows(w);
            },
            size);
    }
    QWidget* openWindow(const char* name) { return window->openWindow(QString::fromLatin1(name)); }
    // Each list window's grid is the child named MSFlexGrid1. The result is null when that window
    // is not open.
    FlexGrid* grid(const char* name)
    {
        QWidget* w = find(name);
        return w ? w->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1")) : nullptr;
    }
    // Row 0 holds the headings, so reading starts at row 1: a grid of 3 rows gives 2 texts. A
    // window that is not open gives an empty list, so a comparison with a non-empty list also
    // shows that the window is open.
    QStringList column(const char* list, int col)
    {
        QStringList out;
        FlexGrid* g = grid(list);
        for (int r = 1; g && r < g->rows(); ++r)
            out << g->textMatrix(r, col);
        return out;
    }
    // Each entry's "itemText" property is compared, not the action's own text.
    QStringList menuItems(DropDown button)
    {
        QStringList out;
        const auto items = window->dropDownButton(button)->menu()->actions();
        for (const QAction* item : items)
            out << item->property("itemText").toString();
        return out;
    }
    // The row is written past the program's own operations, so a test starts from the statement it
    // chooses. The card id is bound as text.
    void setStatement(std::int64_t card, Money available, Money billed, Money unbilled)
    {
        ledger.db().execute(
            R"(UPDATE cardzhang SET "当前可用余额" = ?1, "待还款金额" = ?2, "已消费金额" = ?3 WHERE "卡号id" = ?4)",
            available, billed, unbilled, QString::number(card));
    }
    // The main window made active again, as the desktop does when the user
    // comes back from another program.
    void activate()
    {
        // The event goes straight to the main window instead of through the window system, so this
        // works on any platform. keys::settle lets whatever the activation queued run before the
        // test looks.
        QEvent activation(QEvent::WindowActivate);
        QCoreApplication::sendEvent(window.get(), &activation);
        keys::settle();
    }
    static void toggleAsAScreenReaderDoes(QWidget* box)
    {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(box);
        ASSERT_TRUE(reader && reader->actionInterface());
        ASSERT_TRUE(reader->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        reader->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    }
    // The amount the balance chart shows as the first card's available credit.
    qreal chartedAvailable()
    {
        // The result is -1 when the statistics window is not open, has no series, its first series
        // is not a horizontal bar series, or that series does not hold exactly three bar sets.
        auto* stats = qobject_cast<reports::StatsWindow*>(find("frmtongji"));
        const auto series = stats ? stats->balanceView()->chart()->series() : QList<QAbstractSeries*>();
        auto* bars = series.isEmpty() ? nullptr : qobject_cast<QHorizontalBarSeries*>(series.front());
        return bars && bars->count() == 3 ? bars->barSets()[2]->at(0) : -1;
    }
};

TEST_F(WindowsCurrentTest, ARepaymentSavedBringsEveryOtherOpenWindowCurrentInPlace)
{
    const std::int64_t card = ledger.addCard(QStringLiteral("6222"), QStringLiteral("5"));
    ledger.addSpending(card, QStringLiteral("2024-02-10 00:00:00"), yuan("100"));
    ledger.addSpending(card, QStringLiteral("2024-03-01 00:00:00"), yuan("50"));
    // The statement matches the two spendings: 100 billed, 50 not yet billed, and 9850 available.
    // After the 150 is repaid, 10000 is available.
    setStatement(card, yuan("9850"), yuan("100"), yuan("50"));
    open();
    // Six windows are opened so that the single save has to reach each of them.
    for (const char* name : {"xiaofei", "frmtuijian", "frmtongji", "frmdocument", "mivra_yinhang", "frmdocchaxun"})
        ASSERT_TRUE(openWindow(name)) << name;
    QWidget* spending = find("xiaofei");
    EXPECT_EQ(column("xiaofei", Repaid), (QStringList{"否", "否"}));
    EXPECT_EQ(chartedAvailable(), 9850);

    // The overview's double-click opens the repayment of the amount due.
    FlexGrid* overview = grid("frmdocchaxun");
    // Row 1 is the card's row. Emitting dblClick stands in for the mouse.
    overview->setRow(1);
    emit overview->dblClick();
    ASSERT_TRUE(find("bq_0"));
    // The repayment is filled in as 150, the 100 billed plus the 50 unbilled.
    EXPECT_EQ(control<QLineEdit>("bq_0", "Text1")->text(), QStringLiteral("150"));
    // The notice is expected before the click because the save shows it. verifyAllShown then
    // checks that it did.
    ledger.prompter().expect(QStringLiteral("还款更新成功！"));
    control<QPushButton>("bq_0", "Command1")->click();
    keys::settle();
    ledger.prompter().verifyAllShown();
    ASSERT_FALSE(find("bq_0"));

    // The same windows, read anew: no window was closed and opened again.
    EXPECT_EQ(find("xiaofei"), spending);
    EXPECT_EQ(column("xiaofei", Repaid), (QStringList{"是", "是"}));
    EXPECT_EQ(grid("frmdocchaxun")->textMatrix(1, ledger::zhangcol::Available), QStringLiteral("10000"));
    EXPECT_EQ(column("frmtuijian", 7), QStringList{"10000"});
    EXPECT_EQ(chartedAvailable(), 10000);
    // This passes only if the repayment list is open after the save, since column gives an empty
    // list otherwise.
    EXPECT_EQ(column("frmhuankuan", 7), QStringList{"150"});

    // A bank added in its editor is in the toolbar's drop-down at once.
    control<QPushButton>("mivra_yinhang", "Command1")->click();
    ASSERT_TRUE(find("mivra_0"));
    // The seven boxes are Text1(0) to Text1(6); the fifth and sixth are left empty.
    const char* boxes[] = {"中国银行", "中行", "BOC", "95566", "", "", "www.boc.cn"};
    for (int i = 0; i < 7; ++i)
        control<QLineEdit>("mivra_0", QStringLiteral("Text1(%1)").arg(i).toUtf8().constData())
            ->setText(QString::fromUtf8(boxes[i]));
    control<QPushButton>("mivra_0", "Command1")->click();
    keys::settle();
    ASSERT_FALSE(find("mivra_0"));
    EXPECT_EQ(menuItems(DropDown::Bank), QStringList{"中国银行"});
    EXPECT_EQ(column("mivra_yinhang", 1), QStringList{"中国银行"});
    EXPECT_TRUE(find("mivra_yinhang")->isEnabled());
}

TEST_F(WindowsCurrentTest, AnotherProgramsChangeShowsWhenTheMainWindowIsActiveAgainNotWhileAnEditorIsOpen)
{
    const std::int64_t card = ledger.addCard(QStringLiteral("6222"), QStringLiteral("5"));
    ledger.addSpending(card, QStringLiteral("2024-03-01 00:00:00"), yuan("50"));
    open();
    ASSERT_TRUE(openWindow("frmdocchaxun"));
    ASSERT_TRUE(openWindow("xiaofei"));

    // A second connection to the file, as start or paydove has.
    std::unique_ptr<Db> other = openDatabase(ledger.folder(), QByteArrayLiteral("test-key"));
    // Each write is one transaction that touches all three things the windows show. It adds a
    // spending, lowers the available credit on every statement row by the amount, and adds a bank
    // named 银行 plus the amount.
    const auto write = [&](const char* amount) {
        Transaction tx(*other);
        other->execute(
            R"(INSERT INTO cardliushui ("卡号id", "消费日期", "消费金额", "备注") VALUES (?1, ?2, ?3, '无'))",
            QString::number(card), QStringLiteral("2024-03-19 00:00:00"), yuan(amount));
        other->execute(R"(UPDATE cardzhang SET "当前可用余额" = "当前可用余额" - ?1)", yuan(amount));
        other->execute(R"(INSERT INTO bank ("名称", "简称") VALUES (?1, ?1))", QStringLiteral("银行") + amount);
        tx.commit();
    };
    write("20");
    // The first connection has not been told anything yet, so the list still shows only 50.
    EXPECT_EQ(column("xiaofei", Amount), QStringList{"50"});  // nothing told this program yet
    activate();
    EXPECT_EQ(column("xiaofei", Amount), (QStringList{"20", "50"}));
    EXPECT_EQ(grid("frmdocchaxun")->textMatrix(1, ledger::zhangcol::Available), QStringLiteral("9980"));
    EXPECT_EQ(menuItems(DropDown::Bank), QStringList{"银行20"});

    // While the user types into an editor, nothing is read anew; once the
    // editor closes, it is.
    EXPECT_TRUE(window->runCommand({QStringLiteral("xiaofei"), QStringLiteral("新增消费")}));
    ASSERT_TRUE(find("xf_0"));
    QTest::keyClicks(control<QLineEdit>("xf_0", "Text1"), QStringLiteral("12"));
    // The second write lowers the available credit from 9980 to 9950. That figure must not show
    // until the editor closes.
    write("30");
    activate();
    EXPECT_EQ(column("xiaofei", Amount), (QStringList{"20", "50"}));
    EXPECT_EQ(grid("frmdocchaxun")->textMatrix(1, ledger::zhangcol::Available), QStringLiteral("9980"));
    EXPECT_EQ(control<QLineEdit>("xf_0", "Text1")->text(), QStringLiteral("12"));
    // The list stays disabled while its editor is open.
    EXPECT_FALSE(find("xiaofei")->isEnabled());
    // Command2 closes the editor without saving: the 12 typed is in no row afterwards.
    control<QPushButton>("xf_0", "Command2")->click();
    keys::settle();
    ASSERT_FALSE(find("xf_0"));
    // The newest spending is listed first.
    EXPECT_EQ(column("xiaofei", Amount), (QStringList{"30", "20", "50"}));
    EXPECT_EQ(grid("frmdocchaxun")->textMatrix(1, ledger::zhangcol::Available), QStringLiteral("9950"));
    EXPECT_EQ(menuItems(DropDown::Bank), (QStringList{"银行20", "银行30"}));
    EXPECT_TRUE(find("xiaofei")->isEnabled());

    // Nothing changed since: activating reads nothing anew.
    FlexGrid* spending = grid("xiaofei");
    // A cell is marked by hand. If activating read the file anew, the mark would be overwritten,
    // so its staying shows that nothing was read.
    spending->setTextMatrix(1, Amount, QStringLiteral("marked"));
    activate();
    EXPECT_EQ(spending->textMatrix(1, Amount), QStringLiteral("marked"));
}

TEST_F(WindowsCurrentTest, ARestoredCopyShowsInTheOpenWindowsInPlace)
{
    const std::int64_t card = ledger.addCard(QStringLiteral("6222"), QStringLiteral("5"));
    ledger.addSpending(card, QStringLiteral("2024-03-01 00:00:00"), yuan("50"));
    const QByteArray key = QByteArrayLiteral("test-key");
    // The backup holds the file with only the 50 spending. The 20 added after it is what the
    // restore takes away.
    backup::take(ledger.db(), key, ledger.db().path(), backup::Kind::Daily, ledger.clock().now());
    ledger.addSpending(card, QStringLiteral("2024-03-02 00:00:00"), yuan("20"));
    setStatement(card, yuan("9930"), Money(), yuan("70"));
    open();
    // The restore window is registered here as a top-level window so that it carries the test key.
    window->registerWindow(
        QStringLiteral("frmRestore"), [key](MainWindow& w) -> QWidget* { return new RestoreWindow(w, key); },
        MainWindow::Placement::TopLevel);
    QWidget* spending = openWindow("xiaofei");
    ASSERT_TRUE(openWindow("frmdocchaxun"));
    EXPECT_EQ(column("xiaofei", Amount), (QStringList{"20", "50"}));

    menu("mnuFileRestore");
    // The confirmation is answered Yes; the notice of the finished restore comes second.
    ledger.prompter().expect({}, Answer::Yes);
    ledger.prompter().expect(QStringLiteral("备份已恢复。"));
    control<QPushButton>("frmRestore", "Command1")->click();
    keys::settle();
    ledger.prompter().verifyAllShown();

    // The spending list is the same widget as before the restore, now showing the restored rows.
    EXPECT_EQ(find("xiaofei"), spending);
    EXPECT_EQ(column("xiaofei", Amount), QStringList{"50"});
    EXPECT_EQ(grid("frmdocchaxun")->textMatrix(1, ledger::zhangcol::Available), QStringLiteral("10000"));
    EXPECT_EQ(menuItems(DropDown::Card), QStringList{"6222"});
}

TEST_F(WindowsCurrentTest, ARefreshKeepsTheScrollPositionTheSelectionAndTheFilter)
{
    const std::int64_t a = ledger.addCard(QStringLiteral("1111"), QStringLiteral("5"));
    const std::int64_t b = ledger.addCard(QStringLiteral("2222"), QStringLiteral("5"));
    // There are 300 spendings over 300 days. Even days go to card a and odd days to card b, and
    // each amount is day+1 yuan, so the amounts run from 1 to 300. Card a gets 150 spendings,
    // which gives 151 rows with the headings.
    for (int day = 0; day < 300; ++day)
        ledger.addSpending(day % 2 ? b : a, QDate(2023, 1, 1).addDays(day).toString(Qt::ISODate) + " 00:00:00",
                           Money::fromYuan(day + 1));
    open({640, 480});  // narrower than the list's columns
    ASSERT_TRUE(openWindow("xiaofei"));
    FlexGrid* g = grid("xiaofei");
    ASSERT_TRUE(g);
    // The toolbar filter shows card 1111 only, and the refresh must keep that filter.
    window->filterActiveWindow(DropDown::Card, QStringLiteral("1111"));
    ASSERT_EQ(g->rows(), 151);
    // Rows 40 to 42 selected, 41 current, scrolled down and to the right.
    const auto ids = [g](int from, int to) {
        QStringList out;
        for (int r = from; r <= to; ++r)
            out << g->textMatrix(r, 0);
        return out;
    };
    const QStringList selected = ids(40, 42);
    // Rows 40 to 42 are selected across every column. The current cell is then put at row 41,
    // column 2, without touching the selection.
    g->selectionModel()->select(QItemSelection(g->model()->index(40, 0), g->model()->index(42, g->cols() - 1)),
                                QItemSelectionModel::ClearAndSelect);
    g->selectionModel()->setCurrentIndex(g->model()->index(41, 2), QItemSelectionModel::NoUpdate);
    // The list is scrolled halfway down and all the way right. The asserts make sure both bars
    // really moved.
    g->verticalScrollBar()->setValue(g->verticalScrollBar()->maximum() / 2);
    g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
    const int vertical = g->verticalScrollBar()->value();
    const int horizontal = g->horizontalScrollBar()->value();
    ASSERT_GT(vertical, 0);
    ASSERT_GT(horizontal, 0);

    // A spending of the filtered card is added and one of the other card's
    // is removed, both newer than the selected rows: they move down by one.
    ledger.addSpending(a, QStringLiteral("2024-03-20 00:00:00"), yuan("7"));
    // The 300-yuan spending is day 299, an odd day, so it is card b's and is filtered out.
    // Removing it leaves the row count alone, so 151 plus the new one gives 152.
    ledger.db().execute(R"(DELETE FROM cardliushui WHERE "消费金额" = ?1)", Money::fromYuan(300));
    // ledgerChanged is what a save calls to bring the open windows current.
    window->ledgerChanged();
    keys::settle();

    EXPECT_EQ(grid("xiaofei"), g);
    ASSERT_EQ(g->rows(), 152);
    QStringList cards = column("xiaofei", CardNumber);
    cards.removeDuplicates();
    EXPECT_EQ(cards, QStringList{"1111"});
    EXPECT_EQ(g->textMatrix(1, Amount), QStringLiteral("7"));  // the new one first
    // The new spending is listed first, so the ids that were at rows 40 to 42 are now at 41 to 43.
    EXPECT_EQ(ids(41, 43), selected);
    QStringList selectedNow;
    for (const QModelIndex& row : g->selectionModel()->selectedRows())
        selectedNow << g->textMatrix(row.row(), 0);
    selectedNow.sort();
    QStringList selectedBefore = selected;
    selectedBefore.sort();
    EXPECT_EQ(selectedNow, selectedBefore);
    // The current cell moves from row 41 to 42 and stays in column 2.
    EXPECT_EQ(g->currentIndex(), g->model()->index(42, 2));
    EXPECT_EQ(g->row(), 42);
    // The scroll bars keep their values; they are not moved by the one-row shift.
    EXPECT_EQ(g->verticalScrollBar()->value(), vertical);
    EXPECT_EQ(g->horizontalScrollBar()->value(), horizontal);

    // A selected row deleted drops out of the selection; the toolbar button
    // still brings back every row at once.
    ledger.db().execute(R"(DELETE FROM cardliushui WHERE "编号" = ?1)", selected[1]);
    window->ledgerChanged();
    EXPECT_EQ(g->selectionModel()->selectedRows().size(), 2);
    EXPECT_FALSE(g->currentIndex().isValid());
    // Clicking the card button clears the filter. 300 spendings, plus one added, less two deleted,
    // makes 299, which with the headings gives 300 rows.
    window->dropDownButton(DropDown::Card)->click();
    EXPECT_EQ(g->rows(), 300);
    EXPECT_EQ(grid("xiaofei"), g);
}

TEST_F(WindowsCurrentTest, TheBoxesReactToTheTickHoweverItComes)
{
    const std::int64_t card = ledger.addCard(QStringLiteral("6222"), QStringLiteral("5"));
    ledger.addSpending(card, QStringLiteral("2024-03-01 00:00:00"), yuan("100"));
    setStatement(card, yuan("9900"), Money(), yuan("100"));
    // The run's option is on, the file's off: opening shows the run's
    // choice and stores nothing.
    ledger.ctx().autoUpdate = true;
    open();
    ASSERT_TRUE(openWindow("frmdocchaxun"));
    auto* option = control<QCheckBox>("frmdocchaxun", "Check1");
    EXPECT_TRUE(option->isChecked());
    EXPECT_FALSE(readPwdRow(ledger.db()).autoUpdate);
    struct Tick {
        const char* how;
        std::function<void()> tick;
        bool stored;
    };
    // The box starts checked. The screen reader's toggle unchecks it and stores off,
    // setChecked(true) stores on, and the space bar stores off again. Each change must reach both
    // the file and the context.
    const Tick ticks[] = {
        {"screen reader", [&] { toggleAsAScreenReaderDoes(option); }, false},
        {"program", [&] { option->setChecked(true); }, true},
        {"space bar", [&] { QTest::keyClick(option, Qt::Key_Space); }, false},
    };
    for (const Tick& t : ticks) {
        SCOPED_TRACE(t.how);
        t.tick();
        EXPECT_EQ(readPwdRow(ledger.db()).autoUpdate, t.stored);
        EXPECT_EQ(ledger.ctx().autoUpdate, t.stored);
    }

    // 利息/手续费 shows and hides the overflow box.
    EXPECT_TRUE(window->runCommand({QStringLiteral("frmhuankuan"), QStringLiteral("新增还款")}));
    ASSERT_TRUE(find("bq_0"));
    auto* cardBox = control<QComboBox>("bq_0", "Combo1");
    cardBox->setCurrentIndex(0);
    // setCurrentIndex does not emit activated; only user interaction does in Qt. The signal is
    // emitted by hand so that the editor reacts as if the card had been picked.
    emit cardBox->activated(0);
    // The statement holds 100 spent, so 130 leaves 30 for the overflow box.
    QTest::keyClicks(control<QLineEdit>("bq_0", "Text1"), QStringLiteral("130"));
    auto* interest = control<QCheckBox>("bq_0", "Check2");
    ASSERT_TRUE(interest->isEnabled());
    QLineEdit* overflow = control<QLineEdit>("bq_0", "Text5");
    // Visibility is judged relative to the editor, so the check does not depend on whether the
    // editor is on screen.
    const auto shown = [&] { return overflow->isVisibleTo(find("bq_0")); };
    toggleAsAScreenReaderDoes(interest);
    EXPECT_TRUE(interest->isChecked());
    EXPECT_TRUE(shown());
    EXPECT_EQ(overflow->text(), QStringLiteral("30"));
    // The box is ticked three ways: accessibility, setChecked and a mouse click. Each way must
    // show or hide the overflow box.
    interest->setChecked(false);
    EXPECT_FALSE(shown());
    QTest::mouseClick(interest, Qt::LeftButton);
    EXPECT_TRUE(shown());
}

}  // namespace
