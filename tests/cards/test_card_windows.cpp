// The card list and the card editor inside a real main window: the list's
// layout and grid, how it fills the editor, the editor's wiring to the save,
// the delete and the group choices, the refusals of an editor whose card changed
// elsewhere, and the list read anew after a save.

#include "CardEditor.h"
#include "CardList.h"
#include "FlexGrid.h"
#include "MainWindow.h"
#include "Platform.h"
#include "Register.h"
#include "TestSupport.h"
#include "Twips.h"
#include "cards/CardOps.h"
#include "store/Database.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace cards;

namespace {

// Object names under which the main window registers the card list and the card editor. The
// helpers list(), editor() and openList() look windows up by these names, so a closed window reads
// as null.
const QString kList = QStringLiteral("frmdocument");
const QString kEditor = QStringLiteral("frm_0");

// Each test builds its own Ledger and a shown MainWindow with the card windows registered. Members
// are initialised in declaration order: ledger, then platform, then window. Destruction runs in
// reverse, so the window goes before the platform and the ledger it was built from.
class CardWindowsTest : public ::testing::Test {
protected:
    // The platform's initialiser reads ledger.folder(). This works only because ledger is declared
    // before platform and so is already constructed here.
    CardWindowsTest() : platform({ledger.folder(), ledger.folder() + QStringLiteral("/autostart"), ledger.folder()})
    {
        // The window is made in the body because it needs both the ledger's context and the
        // finished platform.
        window = std::make_unique<MainWindow>(ledger.ctx(), platform);
        registerCardWindows(*window);
        // The layout checks below compare against the MDI area's inner size, which follows from
        // this fixed window size.
        window->resize(1200, 760);
        window->show();
    }

    void addBank(const char* name)
    {
        // The bank name is bound as parameter ?1 instead of being spliced into the SQL. This lets
        // names with any characters be stored.
        ledger.db().execute(R"(INSERT INTO bank ("名称") VALUES (?1))", QString::fromUtf8(name));
    }

    // A stored card with the given expiry, automatic repayment and group.
    std::int64_t addCard(const char* number, const char* expiry = "2025/12", const char* autoRepay = "否",
                         const char* repayAccount = "", const char* ownLimit = "是", const char* group = "")
    {
        // The card is stored first by ledger.addCard, which gives its id. The UPDATE below then
        // fills in the rest of the columns for that row.
        const std::int64_t id = ledger.addCard(QString::fromUtf8(number), QStringLiteral("5"));
        // The parameters are positional, with ?10 as the id. The bank, organisation, CVV and
        // remark are always the same values. The group string goes to 帐单卡 (?8), and the ownLimit
        // flag goes to 是否独立帐单 (?7).
        ledger.db().execute(R"(UPDATE card SET "发卡行" = ?1, "卡组织" = ?2, "CVV" = ?3, "有效期" = ?4, )"
                            R"("是否关联自动还款" = ?5, "自动还款卡号" = ?6, "是否独立帐单" = ?7, "帐单卡" = ?8, )"
                            R"("备注" = ?9 WHERE "编号" = ?10)",
                            QStringLiteral("招商银行"), QStringLiteral("银联/维萨"), QStringLiteral("123"),
                            QString::fromUtf8(expiry), QString::fromUtf8(autoRepay), QString::fromUtf8(repayAccount),
                            QString::fromUtf8(ownLimit), QString::fromUtf8(group), QStringLiteral("无"), id);
        // Callers use the returned id as the card's 编号, for example to read it back with
        // loadCardById or to change it behind an open editor.
        return id;
    }

    // qobject_cast gives nullptr when no window has that name or it has another type. This is why
    // EXPECT_FALSE(editor()) can check that an editor closed.
    CardList* list() { return qobject_cast<CardList*>(window->findWindow(kList)); }
    CardEditor* editor() { return qobject_cast<CardEditor*>(window->findWindow(kEditor)); }
    CardList* openList() { return qobject_cast<CardList*>(window->openWindow(kList)); }

    template <typename T>
    T* control(QWidget* w, const QString& name)
    {
        // A null parent gives a null result instead of a crash in findChild. The EXPECT_TRUE then
        // records a failure that names the missing control, and the test goes on.
        T* found = w ? w->findChild<T*>(name) : nullptr;
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }
    // text1(6) looks up "Text1(6)" in whichever editor is open now. After the editor closes, the
    // call returns null and records a failure.
    QLineEdit* text1(int i) { return control<QLineEdit>(editor(), QStringLiteral("Text1(%1)").arg(i)); }
    QComboBox* combo(int i) { return control<QComboBox>(editor(), QStringLiteral("Combo%1").arg(i)); }
    QPushButton* button(QWidget* w, const char* name) { return control<QPushButton>(w, QString::fromLatin1(name)); }

    // Picks an entry as the user does: the box's click handling runs.
    void choose(QComboBox* box, const QString& entry)
    {
        // findText needs an exact match. If the entry is missing, the ASSERT returns from choose
        // only, so the box is left as it was and the calling test keeps running.
        const int index = box->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        // setCurrentIndex alone does not emit activated, because Qt emits that signal only for
        // user interaction. Emitting it here runs the handlers connected to activated, as a real
        // pick would.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // Lets the closes, deletions and the rebuild of the list happen.
    static void settle()
    {
        // Each round first handles pending events and then delivers deferred deletes, which
        // processEvents does not deliver by itself here. The three rounds let a close that posts
        // further work, such as the list rebuild, also finish.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    void doubleClickRow(int row)
    {
        // Row 0 is the heading row, so data rows start at 1. Column 2 holds the card number.
        FlexGrid* grid = list()->grid();
        // visualRect is in viewport coordinates, which is why the clicks below go to
        // grid->viewport() and not to the grid itself.
        const QPoint at = grid->visualRect(grid->model()->index(row, 2)).center();
        // A double-click is a click followed by a second press.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }

    static QStringList lines(QPlainTextEdit* box)
    {
        // SkipEmptyParts drops the trailing newline's empty piece. Empty text gives an empty list,
        // which matches a Case whose shown list is {}.
        return box->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    Ledger ledger;
    Platform platform;
    // Held by unique_ptr so the window is destroyed explicitly, before the platform and ledger
    // declared above it.
    std::unique_ptr<MainWindow> window;
};

}  // namespace

// With no cards stored, the list fills the MDI area from its origin and its grid holds only the
// heading row.
TEST_F(CardWindowsTest, EmptyListFillsTheInnerAreaShowsHeadingsAndIgnoresDoubleClicks)
{
    CardList* cards = openList();
    ASSERT_TRUE(cards);
    EXPECT_EQ(cards->windowTitle(), QStringLiteral("卡片管理"));
    // inner is the MDI viewport's size. The list must match it exactly, not just fit inside it.
    const QSize inner = window->mdiArea()->viewport()->size();
    auto* frame = qobject_cast<QMdiSubWindow*>(cards->parentWidget());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->pos(), QPoint(0, 0));
    EXPECT_EQ(cards->size(), inner);

    // The height is taken into twips so the expected positions can be worked out in twips. For
    // example, an inner height of 9000 twips puts the buttons' top at 9000 − 50 − 495 = 8455
    // twips. The tolerance of 1 allows for rounding in the pixel–twip round trip.
    const int height = pixelsToTwips(inner.height(), cards);
    QPushButton* add = button(cards, "Command1");
    QPushButton* close = button(cards, "Command2");
    FlexGrid* grid = cards->grid();
    EXPECT_EQ(add->text(), QStringLiteral("新增信用卡"));
    EXPECT_EQ(close->text(), QStringLiteral("关闭此窗口"));
    EXPECT_NEAR(add->y(), twipsToPixels(height - 50 - 495, cards), 1);
    EXPECT_EQ(close->y(), add->y());
    // The grid is 20 twips narrower than the inner area. Its height leaves 495 + 200 twips for the
    // buttons below it.
    EXPECT_NEAR(grid->width(), inner.width() - twipsToPixels(20, cards), 1);
    EXPECT_NEAR(grid->height(), twipsToPixels(height - 495 - 200, cards), 1);

    // One row means only the headings. There are 16 columns, checked one by one against the list
    // below.
    ASSERT_EQ(grid->rows(), 1);
    ASSERT_EQ(grid->cols(), 16);
    const QStringList headings = {"编号",         "卡名称",       "卡号",   "发卡行", "卡组织",     "CVV",
                                  "持卡人",       "人民币额度",   "有效期", "帐单日", "最后还款日", "是否关联自动还款",
                                  "自动还款卡号", "是否独立帐单", "帐单卡", "备注"};
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(grid->textMatrix(0, c), headings[c]);

    // Double-clicking the heading row must open no editor and must not disable the grid.
    doubleClickRow(0);
    settle();
    EXPECT_FALSE(editor());
    EXPECT_TRUE(grid->isEnabled());
}

// Each pair is (combo number, expected entry count). On the second run the counts must be the
// same, which shows that filling twice does not append twice. Combo1 has 2 entries because two
// banks were added.
TEST_F(CardWindowsTest, NewCardCommandOpensAFilledNewCardEditorAndTwiceFillsTheListsOnce)
{
    addBank("招商银行");
    addBank("工商银行");
    // Fixing today to 2026 makes the year list fixed: 2026 − 10 = 2016 up to 2026 + 15 = 2041,
    // inclusive, which is 26 entries.
    ledger.clock().setToday(QDate(2026, 12, 14));
    auto* command = window->findChild<QAction*>(QStringLiteral("mnuguanli新增卡片"));
    ASSERT_TRUE(command);
    for (int run = 0; run < 2; ++run) {
        command->trigger();
        settle();
        ASSERT_TRUE(list());
        ASSERT_TRUE(editor());
        // Labels any failure with the run, 1 or 2, so a fault seen only on re-triggering can be
        // told apart.
        SCOPED_TRACE(run + 1);

        EXPECT_EQ(editor()->windowTitle(), QStringLiteral("信用卡管理"));
        // A new card shows the id from newCardId() in a disabled box, and the repayment account
        // box starts disabled.
        EXPECT_EQ(text1(0)->text(), newCardId());
        EXPECT_FALSE(text1(0)->isEnabled());
        EXPECT_FALSE(text1(6)->isEnabled());
        // The delete button, Command3, is hidden for a card not yet stored.
        EXPECT_FALSE(button(editor(), "Command3")->isVisibleTo(editor()));
        const std::pair<int, int> sizes[] = {{1, 2}, {9, 11}, {7, 26}, {8, 12}, {2, 31}, {3, 31}, {6, 2}, {4, 3}};
        for (const auto& [box, entries] : sizes) {
            EXPECT_EQ(combo(box)->count(), entries) << "Combo" << box;
            EXPECT_EQ(combo(box)->currentText(), choosePrompt()) << "Combo" << box;
        }
        EXPECT_EQ(combo(1)->itemText(1), QStringLiteral("工商银行"));
        // Ten years back for cards long in the wallet, fifteen ahead for a new one.
        EXPECT_EQ(combo(7)->itemText(0), QStringLiteral("2016"));
        EXPECT_EQ(combo(7)->itemText(25), QStringLiteral("2041"));
        EXPECT_FALSE(combo(5)->isVisibleTo(editor()));
        EXPECT_FALSE(combo(5)->isEnabled());
        // The list can open no other card meanwhile.
        EXPECT_FALSE(list()->grid()->isEnabled());
        // In front of the list, which would hide it.
        EXPECT_EQ(window->mdiArea()->currentSubWindow()->widget(), editor());
        EXPECT_EQ(window->mdiArea()->subWindowList(QMdiArea::StackingOrder).last()->widget(), editor());
    }
    auto* frame = qobject_cast<QMdiSubWindow*>(editor()->parentWidget());
    // The editor's frame sits 1500 twips in from the left at the top of the MDI area, beside the
    // list it covers.
    EXPECT_EQ(frame->pos(), QPoint(twipsToPixels(1500, editor()), 0));

    // The toolbar's reload of the active editor rebuilds the list behind it,
    // still disabled while an editor is open.
    window->reloadWindow(QStringLiteral("frm_0"));
    settle();
    ASSERT_TRUE(editor());
    ASSERT_TRUE(list());
    // After the reload, both windows exist again, and the list as a whole is still disabled
    // because the editor is open.
    EXPECT_FALSE(list()->isEnabled());
}

// Without any bank rows, Combo1 has no entries and shows 无银行名称记录 as its text.
TEST_F(CardWindowsTest, WithoutBanksTheBankBoxSaysSo)
{
    openList();
    button(list(), "Command1")->click();
    ASSERT_TRUE(editor());
    EXPECT_EQ(combo(1)->count(), 0);
    EXPECT_EQ(combo(1)->currentText(), QStringLiteral("无银行名称记录"));
}

TEST_F(CardWindowsTest, NumberBoxesRefuseWhatIsNotANumberAsItIsTypedOrPasted)
{
    openList();
    button(list(), "Command1")->click();
    // Each expect() queues one message the prompter must see. One 'a' typed gives one message, and
    // "12" is kept.
    ledger.prompter().expect(QStringLiteral("只能输入数字与小数点！"));
    QTest::keyClicks(text1(2), QStringLiteral("12a"));
    EXPECT_EQ(text1(2)->text(), QStringLiteral("12"));

    // The paste of "1ab" queues two messages and leaves only "1" in the box.
    ledger.prompter().expect(QStringLiteral("只能输入数字与小数点！"));
    ledger.prompter().expect(QStringLiteral("只能输入数字与小数点！"));
    QApplication::clipboard()->setText(QStringLiteral("1ab"));
    // The focus makes sure the Paste key sequence goes to the limit box.
    text1(5)->setFocus();
    QTest::keySequence(text1(5), QKeySequence::Paste);
    EXPECT_EQ(text1(5)->text(), QStringLiteral("1"));

    // Text in other boxes is not a number and need not be.
    QTest::keyClicks(text1(4), QStringLiteral("Zhang San"));
    // Text1(4), the holder, takes any text.
    EXPECT_EQ(text1(4)->text(), QStringLiteral("Zhang San"));

    // The repayment account opens only for "是".
    choose(combo(6), QStringLiteral("是"));
    // Combo6 set to 是 enables Text1(6), and 否 disables it again.
    EXPECT_TRUE(text1(6)->isEnabled());
    choose(combo(6), QStringLiteral("否"));
    EXPECT_FALSE(text1(6)->isEnabled());
}

TEST_F(CardWindowsTest, DoubleClickedCardFillsTheEditor)
{
    // Each case gives the stored expiry, the year and month the combos must show, the auto-repay
    // flag and account, the stored group string, and the lines Text2 must list.
    struct Case {
        const char* expiry;
        const char* year;
        const char* month;
        const char* autoRepay;
        const char* account;
        const char* group;
        QStringList shown;
    };
    // The stored group "33,22,11," is shown in Text2 as 11, 22, 33, one per line.
    const Case cases[] = {
        {"2012/5", "2012", "5", "否", "", "", {}},
        {"2025/12", "2025", "12", "是", "6222020200112233", "33,22,11,", {"11", "22", "33"}},
    };
    // The card number follows from the expiry: 1001 for "2012/5", otherwise 1002. ownLimit is 否
    // only when a group string is given.
    for (const Case& c : cases)
        addCard(c.expiry == std::string("2012/5") ? "1001" : "1002", c.expiry, c.autoRepay, c.account,
                *c.group ? "否" : "是", c.group);
    openList();
    // Three rows: the headings and the two cards.
    ASSERT_EQ(list()->grid()->rows(), 3);
    for (int row = 1; row <= 2; ++row) {
        const Case& c = cases[row - 1];
        SCOPED_TRACE(c.expiry);
        doubleClickRow(row);
        settle();
        ASSERT_TRUE(editor());
        // pickedRow records which grid row was double-clicked.
        EXPECT_EQ(list()->pickedRow(), row);
        EXPECT_EQ(text1(0)->text(), list()->grid()->textMatrix(row, 0));
        EXPECT_FALSE(text1(0)->isEnabled());
        EXPECT_EQ(text1(2)->text(), list()->grid()->textMatrix(row, 2));
        EXPECT_EQ(text1(5)->text(), QStringLiteral("10000"));
        EXPECT_EQ(combo(1)->currentText(), QStringLiteral("招商银行"));
        EXPECT_EQ(combo(9)->currentText(), QStringLiteral("银联/维萨"));
        EXPECT_EQ(combo(7)->currentText(), QString::fromUtf8(c.year));
        EXPECT_EQ(combo(8)->currentText(), QString::fromUtf8(c.month));
        // The chosen entry is the one shown: the arrow keys step on from it.
        EXPECT_EQ(combo(7)->itemText(combo(7)->currentIndex()), QString::fromUtf8(c.year));
        EXPECT_EQ(combo(4)->itemText(combo(4)->currentIndex()), combo(4)->currentText());
        EXPECT_EQ(combo(6)->currentText(), QString::fromUtf8(c.autoRepay));
        EXPECT_EQ(text1(6)->text(), QString::fromUtf8(c.account));
        // The account box is disabled after loading, even for the card with auto-repay 是.
        EXPECT_FALSE(text1(6)->isEnabled());
        EXPECT_EQ(editor()->groupText(), QString::fromUtf8(c.group));
        EXPECT_EQ(lines(control<QPlainTextEdit>(editor(), QStringLiteral("Text2"))), c.shown);
        EXPECT_TRUE(button(editor(), "Command3")->isVisibleTo(editor()));
        // Nothing changed: closing rebuilds the list and writes nothing.
        button(editor(), "Command2")->click();
        settle();
        EXPECT_FALSE(editor());
        ASSERT_TRUE(list());
        // Once the editor has closed, the grid of the rebuilt list takes clicks again.
        EXPECT_TRUE(list()->grid()->isEnabled());
    }
}

// The grid shows the CVV as ***. The editor holds the real value but masks it in password mode.
TEST_F(CardWindowsTest, TheCvvShowsOnlyInTheEditorAndThereOnlyWhileItsBoxHasTheFocus)
{
    addCard("1001");
    openList();
    ASSERT_EQ(list()->grid()->rows(), 2);
    EXPECT_EQ(list()->grid()->textMatrix(1, 5), QStringLiteral("***"));
    doubleClickRow(1);
    settle();
    ASSERT_TRUE(editor());
    QLineEdit* cvv = text1(3);
    EXPECT_EQ(cvv->text(), QStringLiteral("123")) << "saved as it was";
    EXPECT_EQ(cvv->echoMode(), QLineEdit::Password);
    // Tabbing into the box shows it; leaving hides it again.
    QWidget* before = combo(9);
    // Combo9 comes just before Text1(3) in the tab order, so one Tab from it moves the focus into
    // the CVV box.
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(cvv->hasFocus());
    EXPECT_EQ(cvv->echoMode(), QLineEdit::Normal);
    QTest::keyClick(cvv, Qt::Key_Tab);
    EXPECT_EQ(cvv->echoMode(), QLineEdit::Password);
}

// With today in 2026, the stored year 2012 is below the range 2016–2041. It is put in front as
// entry 0, which gives 27 entries.
TEST_F(CardWindowsTest, AnExpiryYearOutsideTheChoicesIsListedAndKeptWhenTheCardIsSaved)
{
    ledger.clock().setToday(QDate(2026, 12, 14));
    const std::int64_t id = addCard("1001", "2012/5");
    openList();
    doubleClickRow(1);
    settle();
    ASSERT_TRUE(editor());
    EXPECT_EQ(combo(7)->currentText(), QStringLiteral("2012"));
    ASSERT_EQ(combo(7)->count(), 27);
    EXPECT_EQ(combo(7)->itemText(0), QStringLiteral("2012"));
    EXPECT_EQ(combo(7)->itemText(1), QStringLiteral("2016"));
    EXPECT_EQ(combo(7)->currentIndex(), 0);

    // Messages are queued before the click that shows them. verifyAllShown then checks that the
    // queue was used up.
    ledger.prompter().expect(QStringLiteral("信用卡更新成功！"));
    button(editor(), "Command1")->click();
    settle();
    ledger.prompter().verifyAllShown();
    EXPECT_FALSE(editor());
    // Saving without touching the combos writes back "2012/5" unchanged.
    EXPECT_EQ(loadCardById(ledger.db(), id)->expiry, QStringLiteral("2012/5"));

    // A new card afterwards lists the usual years again.
    button(list(), "Command1")->click();
    settle();
    ASSERT_TRUE(editor());
    // The added year does not carry over: a new card lists the 26 usual years starting at 2016.
    EXPECT_EQ(combo(7)->count(), 26);
    EXPECT_EQ(combo(7)->itemText(0), QStringLiteral("2016"));
}

// A new card is saved through the editor's controls alone, and the list row is then checked column
// by column.
TEST_F(CardWindowsTest, SavingANewCardClosesTheEditorAndReadsTheListAnew)
{
    addBank("招商银行");
    openList();
    CardList* before = list();
    button(list(), "Command1")->click();
    text1(1)->setText(QStringLiteral("招行经典白"));
    QTest::keyClicks(text1(2), QStringLiteral("6225880011112222"));
    choose(combo(1), QStringLiteral("招商银行"));
    text1(4)->setText(QStringLiteral("张三"));
    QTest::keyClicks(text1(5), QStringLiteral("20000"));
    choose(combo(7), QStringLiteral("2027"));
    choose(combo(8), QStringLiteral("6"));
    choose(combo(2), QStringLiteral("5"));
    choose(combo(3), QStringLiteral("23"));
    choose(combo(6), QStringLiteral("否"));
    choose(combo(4), QStringLiteral("是"));

    ledger.prompter().expect(QStringLiteral("信用卡更新成功！"));
    button(editor(), "Command1")->click();
    settle();

    EXPECT_FALSE(editor());
    ASSERT_TRUE(list());
    // The same object pointer shows that the list was refilled in place, not closed and reopened.
    EXPECT_EQ(list(), before);  // read anew in place
    FlexGrid* grid = list()->grid();
    EXPECT_TRUE(grid->isEnabled());
    ASSERT_EQ(grid->rows(), 2);
    // The values never typed show the defaults written on save: organisation 银联/万事达, CVV 无, an
    // empty account and group, 是否独立帐单 是 and remark 无.
    const QStringList row = {"1",        "招行经典白",  "6225880011112222",
                             "招商银行", "银联/万事达", "无",
                             "张三",     "20000",       "2027/6",
                             "5",        "23",          "否",
                             "",         "是",          "",
                             "无"};
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(grid->textMatrix(1, c), row[c]) << c;
    // With no spending, the available credit of card 1 equals its limit of 20000 yuan.
    EXPECT_EQ(ledger.statement(1).available, yuan("20000"));
}

TEST_F(CardWindowsTest, RefusedSaveKeepsTheEditorOpenShowingTheDefaults)
{
    openList();
    button(list(), "Command1")->click();
    text1(1)->setText(QStringLiteral("卡"));
    QTest::keyClicks(text1(2), QStringLiteral("6225"));
    // setEditText puts a bank name that is not in the list into the box without choosing an entry.
    combo(1)->setEditText(QStringLiteral("某银行"));  // typed, not chosen: accepted
    ledger.prompter().expect(QStringLiteral("请检查，持卡人名称必填！"));
    button(editor(), "Command1")->click();
    settle();
    ASSERT_TRUE(editor());
    // After the refusal, the editor shows the defaults it filled in for the check: 银联/万事达, a CVV
    // of 无 and an empty Text1(7).
    EXPECT_EQ(combo(9)->currentText(), QStringLiteral("银联/万事达"));
    EXPECT_EQ(text1(3)->text(), QStringLiteral("无"));
    EXPECT_EQ(text1(7)->text(), QString());
}

// Two stored cards, 11 and 22, are the candidates the new card 33 can share a limit with.
TEST_F(CardWindowsTest, FormingAGroupMovesTheBoxesAndCountsThePicks)
{
    addBank("招商银行");
    addCard("11");
    addCard("22");
    openList();
    button(list(), "Command1")->click();
    auto* text2 = control<QPlainTextEdit>(editor(), QStringLiteral("Text2"));
    auto* caption = control<QLabel>(editor(), QStringLiteral("Label1(14)"));
    EXPECT_EQ(caption->text(), QStringLiteral("共用额度卡号："));
    EXPECT_EQ(text2->y(), combo(5)->y());

    QTest::keyClicks(text1(2), QStringLiteral("33"));
    text1(4)->setText(QStringLiteral("张三"));
    choose(combo(1), QStringLiteral("招商银行"));
    // The confirmation text has a carriage return between the question and the number, and it must
    // match exactly.
    ledger.prompter().expect(QStringLiteral("确认卡号输入正确？\r33"), Answer::Yes);
    choose(combo(4), QStringLiteral("否"));
    EXPECT_TRUE(combo(5)->isVisibleTo(editor()));
    EXPECT_TRUE(combo(5)->isEnabled());
    // Showing Combo5 moves Text2 down by 360 twips, from the combo's row to the row below it.
    EXPECT_EQ(text2->y(), combo(5)->y() + twipsToPixels(360, editor()));
    EXPECT_EQ(caption->text(), QStringLiteral("共用额度卡号1"));
    ASSERT_EQ(combo(5)->count(), 2);

    // Picking 22 and then 11 gives "33,22,11,": the own number first, then the picks in order,
    // each followed by a comma. The caption counts 3, and each picked card leaves Combo5, so it
    // ends empty.
    choose(combo(5), QStringLiteral("22"));
    choose(combo(5), QStringLiteral("11"));
    EXPECT_EQ(editor()->groupText(), QStringLiteral("33,22,11,"));
    EXPECT_EQ(lines(text2), (QStringList{"22", "11"}));
    EXPECT_EQ(caption->text(), QStringLiteral("共用额度卡号3"));
    EXPECT_EQ(combo(5)->count(), 0);

    // A failed "否" goes back to the prompt and puts the cursor on the holder.
    text1(4)->setText(QStringLiteral("王五"));
    // With the holder changed, the confirmation is followed by the error message, and Combo4 goes
    // back to the prompt.
    ledger.prompter().expect(QStringLiteral("确认卡号输入正确？\r33"), Answer::Yes);
    ledger.prompter().expect(QStringLiteral("请检查发卡行、持卡人与卡号是否已经正确输入！"));
    choose(combo(4), QStringLiteral("否"));
    EXPECT_EQ(combo(4)->currentText(), choosePrompt());
}

// Two stored cards, so removing the first leaves one data row.
TEST_F(CardWindowsTest, DeletingFromTheEditorAsksFirstThenRebuildsTheList)
{
    addCard("1001");
    addCard("1002");
    openList();
    doubleClickRow(1);
    settle();
    ASSERT_TRUE(editor());

    // Cancel at the question changes nothing and leaves the editor open.
    ledger.prompter().expect(QStringLiteral("确认删除此信用卡？"), Answer::Cancel);
    button(editor(), "Command3")->click();
    settle();
    ASSERT_TRUE(editor());

    ledger.prompter().expect(QStringLiteral("确认删除此信用卡？"), Answer::Ok);
    ledger.prompter().expect(QStringLiteral("删除成功！"));
    button(editor(), "Command3")->click();
    settle();
    EXPECT_FALSE(editor());
    ASSERT_TRUE(list());
    ASSERT_EQ(list()->grid()->rows(), 2);
    // The remaining row is card 1002.
    EXPECT_EQ(list()->grid()->textMatrix(1, 2), QStringLiteral("1002"));
}

TEST_F(CardWindowsTest, AStaleEditorRefusesToSaveAndTellsOfACardDeletedElsewhere)
{
    const std::int64_t id = addCard("1001");
    openList();
    doubleClickRow(1);
    settle();
    ASSERT_TRUE(editor());
    text1(1)->setText(QStringLiteral("改名"));
    // Meanwhile a spending beyond the available credit, recorded by another
    // program, raised the card's limit.
    auto other = openDatabase(ledger.folder(), QByteArrayLiteral("test-key"));
    // Raises the stored limit by 150 yuan, so the editor's copy no longer matches the row.
    other->execute(R"(UPDATE card SET "人民币额度" = "人民币额度" + ?1 WHERE "编号" = ?2)", yuan("150"), id);
    // A snapshot of the rows, compared after the refused save to show that nothing was written.
    const QString before = ledgerRows(ledger.db());
    ledger.prompter().expect(QStringLiteral("此信用卡在打开后已被更改，没有保存。请关闭此窗口后重新打开。"));
    button(editor(), "Command1")->click();
    settle();
    ASSERT_TRUE(editor());  // open with what was typed
    EXPECT_EQ(text1(1)->text(), QStringLiteral("改名"));
    EXPECT_EQ(ledgerRows(ledger.db()), before);

    // Removed elsewhere: the delete says so and the editor closes.
    other->execute(R"(DELETE FROM card WHERE "编号" = ?1)", id);
    ledger.prompter().expect(QStringLiteral("确认删除此信用卡？"), Answer::Ok);
    ledger.prompter().expect(QStringLiteral("此信用卡已被删除。"));
    button(editor(), "Command3")->click();
    settle();
    EXPECT_FALSE(editor());
    ASSERT_TRUE(list());
    // Only the heading row is left.
    EXPECT_EQ(list()->grid()->rows(), 1);
}

// Closing an editor otherwise rebuilds the list. During shutdown, neither window must remain
// afterwards.
TEST_F(CardWindowsTest, MainWindowClosesWithTheEditorOpenWithoutReopeningTheList)
{
    openList();
    button(list(), "Command1")->click();
    ASSERT_TRUE(editor());
    EXPECT_TRUE(window->close());
    settle();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(list());
    EXPECT_FALSE(editor());
}

// Card 11 is stored with auto-repay, an account and the group "22,11,", so every field starts
// filled.
TEST_F(CardWindowsTest, NewCardInTheOpenEditorForgetsTheCardShownBefore)
{
    addCard("11", "2025/12", "是", "9558", "否", "22,11,");
    openList();
    doubleClickRow(1);
    settle();
    ASSERT_TRUE(editor());
    ASSERT_EQ(editor()->groupText(), QStringLiteral("22,11,"));

    window->findChild<QAction*>(QStringLiteral("mnuguanli新增卡片"))->trigger();
    settle();
    ASSERT_TRUE(editor());
    EXPECT_EQ(text1(0)->text(), newCardId());
    EXPECT_FALSE(button(editor(), "Command3")->isVisibleTo(editor()));
    // Text1(1) to Text1(7) must all be emptied. Text1(0) instead shows the new id.
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(text1(i)->text(), QString()) << i;
    EXPECT_EQ(combo(6)->currentText(), choosePrompt());
    EXPECT_EQ(editor()->groupText(), QString());
    EXPECT_EQ(control<QPlainTextEdit>(editor(), QStringLiteral("Text2"))->toPlainText(), QString());
}

// The editor is 11280 × 5640 twips. Left-column boxes sit at x 1320 and right-column ones at x
// 6720, each 3135 × 300. From 1080 on, rows are 480 twips apart, for example 1080, 1560, 2040.
TEST_F(CardWindowsTest, EditorLayoutShowsEveryPromptWholeAndNothingOverlaps)
{
    openList();
    button(list(), "Command1")->click();
    CardEditor* e = editor();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->size(), QSize(twipsToPixels(11280, e), twipsToPixels(5640, e)));
    // Each part is converted to pixels on its own, so the expected rect rounds the same way as a
    // layout placed by twips edges.
    const auto at = [e](int left, int top, int width, int height) {
        return QRect(twipsToPixels(left, e), twipsToPixels(top, e), twipsToPixels(width, e), twipsToPixels(height, e));
    };
    const std::pair<const char*, int> left[] = {{"Text1(0)", 570},  {"Text1(1)", 1080}, {"Text1(2)", 1560},
                                                {"Combo1", 2040},   {"Combo9", 2520},   {"Text1(3)", 3000},
                                                {"Text1(4)", 3480}, {"Text1(5)", 3960}, {"Text1(7)", 4440}};
    for (const auto& [name, top] : left)
        EXPECT_EQ(control<QWidget>(e, QString::fromLatin1(name))->geometry(), at(1320, top, 3135, 300)) << name;
    const std::pair<const char*, int> right[] = {
        {"Combo2", 1080}, {"Combo3", 1560}, {"Combo6", 2040}, {"Text1(6)", 2520}, {"Combo4", 3000}};
    for (const auto& [name, top] : right)
        EXPECT_EQ(control<QWidget>(e, QString::fromLatin1(name))->geometry(), at(6720, top, 3135, 300)) << name;

    // The expiry boxes show "请下拉选择" whole; year, 年, month, 月 and the red
    // mark follow each other on one line, inside the window.
    const QFontMetrics metrics(combo(7)->font());
    for (int box : {7, 8}) {
        EXPECT_EQ(combo(box)->currentText(), choosePrompt());
        // The edit part must be at least as wide as the prompt's text advance in the combo's own
        // font, so the prompt is never cut.
        EXPECT_GE(combo(box)->lineEdit()->width(), metrics.horizontalAdvance(choosePrompt())) << "Combo" << box;
    }
    // These must run left to right in this order: each widget's right edge must not pass the next
    // one's left edge.
    const QWidget* row[] = {combo(7), control<QLabel>(e, QStringLiteral("Label5(0)")), combo(8),
                            control<QLabel>(e, QStringLiteral("Label5(1)")),
                            control<QLabel>(e, QStringLiteral("Label3(5)"))};
    EXPECT_EQ(combo(7)->x(), twipsToPixels(6720, e));
    for (std::size_t i = 1; i < std::size(row); ++i)
        EXPECT_LE(row[i - 1]->geometry().right(), row[i]->x()) << row[i]->objectName().toStdString();

    // No two boxes, buttons or unit labels overlap, and all stand inside the window.
    QList<const QWidget*> placed;
    // Only direct children are checked, and hidden ones are skipped. Every visible part must lie
    // inside the editor. Plain labels are checked only for that, while the Label5 unit labels also
    // join the pairwise overlap check against every part placed before them.
    const auto parts = e->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* part : parts) {
        if (!part->isVisibleTo(e))
            continue;
        EXPECT_TRUE(e->rect().contains(part->geometry())) << part->objectName().toStdString();
        if (qobject_cast<const QLabel*>(part) && !part->objectName().startsWith(QStringLiteral("Label5")))
            continue;
        for (const QWidget* other : placed)
            EXPECT_FALSE(part->geometry().intersects(other->geometry()))
                << part->objectName().toStdString() << " / " << other->objectName().toStdString();
        placed << part;
    }
}

TEST_F(CardWindowsTest, LongAndReorderingNamesStayInTheirColumnWholeAndInOrder)
{
    // A name of 10000 copies of 长, far longer than any column can show.
    const QString longName(10000, u'长');
    const std::int64_t longCard = addCard("1001");
    const std::int64_t evilCard = addCard("1002");
    ledger.db().execute(R"(UPDATE card SET "卡名称" = ?1 WHERE "编号" = ?2)", longName, longCard);
    // A right-to-left override: "evil" would show as "live".
    ledger.db().execute(R"(UPDATE card SET "卡名称" = ?1 WHERE "编号" = ?2)", QStringLiteral(u"\u202Eevil"), evilCard);
    openList();
    FlexGrid* grid = list()->grid();
    ASSERT_EQ(grid->rows(), 3);

    // The long name is cut short in a column of a sensible width, whole on hover.
    EXPECT_LT(twipsToPixels(grid->colWidth(1), grid), 600);
    const QModelIndex longCell = grid->model()->index(1, 1);
    EXPECT_EQ(longCell.data(Qt::ToolTipRole).toString(), longName);
    EXPECT_EQ(grid->model()->index(2, 1).data(Qt::DisplayRole).toString(), QStringLiteral("evil"));
    EXPECT_EQ(grid->model()->index(2, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("evil"));

    // The editor shows the stored long name whole and saves it whole…
    doubleClickRow(1);
    settle();
    ASSERT_TRUE(editor());
    EXPECT_EQ(text1(1)->text(), longName);
    ledger.prompter().expect(QStringLiteral("信用卡更新成功！"));
    button(editor(), "Command1")->click();
    settle();
    // The name is read back from the store directly, so the check does not depend on how the grid
    // displays it.
    Statement stored = ledger.db().prepare(R"(SELECT "卡名称" FROM card WHERE "编号" = ?1)");
    stored.bindAll(longCard);
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.text(0), longName);

    // …while typing stops at the length a name needs.
    button(list(), "Command1")->click();
    settle();
    ASSERT_TRUE(editor());
    text1(1)->setFocus();
    // Typing 80 characters leaves 60: the box accepts no more when typed, even though a stored
    // longer name loads and saves whole.
    QTest::keyClicks(text1(1), QString(80, u'a'));
    EXPECT_EQ(text1(1)->text().size(), 60);
}
