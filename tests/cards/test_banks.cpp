// The banks: saving from the editor's boxes, the bank list with its
// double-click actions, the round trip list -> editor -> list, and a bank
// changed elsewhere while its editor is open.

#include "Banks.h"
#include "FlexGrid.h"
#include "MainWindow.h"
#include "Platform.h"
#include "Register.h"
#include "TestSupport.h"
#include "Twips.h"
#include "cards/BankOps.h"
#include "store/Database.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The prompt shown when a bank is refused as incomplete.
const QString kIncomplete = QStringLiteral("填写不完整 ！");

using Boxes = std::array<QString, 11>;

// Fills positions from the front; a shorter list leaves the rest as null strings, as with the
// name-only bank below.
Boxes boxes(std::initializer_list<const char*> texts)
{
    Boxes out;
    int i = 0;
    for (const char* t : texts)
        out[static_cast<std::size_t>(i++)] = QString::fromUtf8(t);
    return out;
}

// 名称 … 备注 (positions 1 to 11).
const Boxes kIcbc = boxes({"中国工商银行", "工行", "ICBC", "95588", "", "", "www.icbc.com.cn",
                           "https://card.icbc.com.cn", "http://cc.icbc.com.cn", "牡丹卡", "年费已免"});
// Its card address is a program path and its card centre a Unix path, to show that double-clicks
// open only web addresses.
const Boxes kCmb = boxes({"招商银行", "招行", "CMB", "95555", "4008205555", "", "http://www.cmbchina.com",
                          "C:\\Windows\\System32\\calc.exe", "/usr/bin/xterm", "", "信用卡中心在上海"});

// Binds the eleven positions in column order and returns the new bank's id.
std::int64_t insertBank(Db& db, const Boxes& b)
{
    db.execute(R"(INSERT INTO bank ("名称", "简称", "缩写", "服务电话1", "服务电话2", "服务电话3", "银行网址", )"
               R"("卡片网址", "卡中心", "标记", "备注") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11))",
               b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10]);
    return db.lastInsertId();
}

// Positions 1 to 11 of a stored bank.
Boxes storedBank(Db& db, std::int64_t id)
{
    // A missing id leaves every position empty.
    Statement st = db.prepare(R"(SELECT "名称", "简称", "缩写", "服务电话1", "服务电话2", "服务电话3", "银行网址", )"
                              R"("卡片网址", "卡中心", "标记", "备注" FROM bank WHERE "编号" = ?1)");
    st.bind(1, id);
    Boxes out;
    if (st.next())
        for (int i = 0; i < 11; ++i)
            out[static_cast<std::size_t>(i)] = st.text(i);
    return out;
}

// Counts every stored bank.
int bankCount(Db& db)
{
    Statement st = db.prepare("SELECT COUNT(*) FROM bank");
    st.next();
    return static_cast<int>(st.int64(0));
}

}  // namespace

TEST(BankOps, NewBankNeedsNameShortNameAbbreviationFirstPhoneAndWebAddress)
{
    const Boxes required = boxes({"中国银行", "中行", "BOC", "95566", "", "", "www.boc.cn", "", "", "", ""});
    Ledger ledger;
    // Emptying any one of the five required boxes refuses the bank.
    for (int missing : {0, 1, 2, 3, 6}) {
        Boxes typed = required;
        typed[static_cast<std::size_t>(missing)].clear();
        ledger.prompter().expect(kIncomplete);
        // No snapshot (nullopt) is the path for a new bank.
        EXPECT_EQ(cards::saveBank(ledger.ctx(), {std::nullopt, typed}), cards::SaveBankResult::Incomplete) << missing;
        EXPECT_EQ(bankCount(ledger.db()), 0) << missing;
    }
    // The other six may stay empty.
    EXPECT_EQ(cards::saveBank(ledger.ctx(), {std::nullopt, required}), cards::SaveBankResult::Saved);
    // Cell 0 of a row is the id as text.
    const std::vector<cards::BankRow> rows = cards::loadBankRows(ledger.db());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(storedBank(ledger.db(), rows[0][0].toLongLong()), required);
}

// A save passes only while the stored bank still equals the snapshot the editor opened; the
// required-box rule does not apply, so all ten blanks are saved.
TEST(BankOps, ExistingBankTakesAnyBoxesWhileItIsAsTheEditorOpenedIt)
{
    Ledger ledger;
    const std::int64_t id = insertBank(ledger.db(), kIcbc);
    const std::optional<cards::StoredBank> opened = cards::readBank(ledger.db(), id);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->columns, kIcbc);
    const Boxes blanked = boxes({"", "", "", "", "", "", "", "", "", "", "新备注"});
    EXPECT_EQ(cards::saveBank(ledger.ctx(), {opened, blanked}), cards::SaveBankResult::Saved);
    EXPECT_EQ(storedBank(ledger.db(), id), blanked);

    // The snapshot taken before that save is stale now; then the bank goes.
    ledger.prompter().expect(QStringLiteral("此银行信息在打开后已被更改，没有保存。请关闭此窗口后重新打开。"));
    // The snapshot from before the first save no longer matches, so nothing is written.
    EXPECT_EQ(cards::saveBank(ledger.ctx(), {opened, kCmb}), cards::SaveBankResult::Stale);
    EXPECT_EQ(storedBank(ledger.db(), id), blanked);
    // This snapshot matches until the delete, and the save after the delete is refused with its
    // own prompt and recreates no row.
    const std::optional<cards::StoredBank> reopened = cards::readBank(ledger.db(), id);
    ledger.db().execute(R"(DELETE FROM bank)");
    ledger.prompter().expect(QStringLiteral("此银行信息已被删除，没有保存。"));
    EXPECT_EQ(cards::saveBank(ledger.ctx(), {reopened, kCmb}), cards::SaveBankResult::Stale);
    EXPECT_EQ(bankCount(ledger.db()), 0);
    ledger.prompter().expect(QStringLiteral("此银行信息已被删除。"));
    // Opening a deleted bank prompts and gives no snapshot.
    EXPECT_EQ(cards::openBank(ledger.ctx(), id), std::nullopt);
}

// List cells are shifted by one against Boxes: cell 0 is the id, so cell 9 is position 8 (卡中心).
TEST(BankOps, RowsInTableOrderWithMissingValuesEmpty)
{
    Ledger ledger;
    const std::int64_t cmb = insertBank(ledger.db(), kCmb);
    ledger.db().execute(R"(INSERT INTO bank ("名称") VALUES (?1))", QStringLiteral("只有名称"));
    const std::vector<cards::BankRow> rows = cards::loadBankRows(ledger.db());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], QString::number(cmb));
    EXPECT_EQ(rows[0][9], kCmb[8]);   // position 9, 卡中心
    EXPECT_EQ(rows[0][10], kCmb[9]);  // position 10, 标记; 备注 is not among the list's cells
    EXPECT_EQ(rows[1][1], QStringLiteral("只有名称"));
    // Values the row never had read as null strings.
    for (int c = 2; c < 11; ++c)
        EXPECT_EQ(rows[1][static_cast<std::size_t>(c)], QString()) << c;

    // The name-only row gets the id after cmb; reading it gives the name and ten empty positions.
    EXPECT_EQ(cards::readBank(ledger.db(), cmb + 1)->columns, boxes({"只有名称"}));
}

namespace {

// The bank windows inside a real main window whose platform records the
// addresses it is asked to open.
class BankWindows : public ::testing::Test {
protected:
    // The platform's first callback records each address it is asked to open instead of opening
    // it; the second accepts everything.
    BankWindows()
        : platform({ledger.folder(), ledger.folder() + QStringLiteral("/autostart"), ledger.folder()},
                   {[this](const QUrl& url) {
                        opened << url.toString();
                        return true;
                    },
                    [](const QString&) { return true; }})
    {
        main = std::make_unique<MainWindow>(ledger.ctx(), platform);
        cards::registerBankWindows(*main);
        main->show();
        // Waits until the window is exposed, so clicks and geometry act on a laid-out window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }

    // Both windows are found by object name, so each helper gives null once its window is closed.
    QWidget* list() const { return main->findWindow(QStringLiteral("mivra_yinhang")); }
    QWidget* editor() const { return main->findWindow(QStringLiteral("mivra_0")); }
    FlexGrid* grid() const { return list()->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1")); }
    // Editor boxes are named Text1(0) to Text1(10), matching Boxes positions.
    QLineEdit* box(int i) const { return editor()->findChild<QLineEdit*>(QStringLiteral("Text1(%1)").arg(i)); }
    template <typename T = QPushButton>
    T* control(QWidget* window, const char* name) const
    {
        return window->findChild<T*>(QString::fromUtf8(name));
    }

    FlexGrid* openList()
    {
        main->openWindow(QStringLiteral("mivra_yinhang"));
        return grid();
    }
    // Scrolls the cell into view, clicks it to select it, then double-clicks its centre as a user
    // would.
    void doubleClick(int row, int col)
    {
        FlexGrid* g = grid();
        const QModelIndex index = g->gridModel().index(row, col);
        g->scrollTo(index);
        const QPoint at = g->visualRect(index).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
    }
    // Asserts inside a void helper, so a missing button ends only this helper, not the test.
    void click(QWidget* window, const char* name)
    {
        QPushButton* button = control(window, name);
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        // Closed windows go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ledger and opened come before platform, whose constructor reads the ledger folder and whose
    // callback fills opened.
    Ledger ledger;
    QStringList opened;
    Platform platform;
    std::unique_ptr<MainWindow> main;
};

}  // namespace

TEST_F(BankWindows, EmptyListShowsHeadingsAndOneEmptyRowThatDoesNothing)
{
    FlexGrid* g = openList();
    ASSERT_TRUE(g);
    const QStringList headings = {"编号",     "银行名称", "简称",     "缩写",   "服务电话", "服务电话",
                                  "服务电话", "银行网址", "卡片网址", "卡中心", "备注"};
    const std::vector<int> widths = {600, 2400, 1000, 1000, 1200, 1200, 1200, 2000, 2000, 2000, 3000};
    // With no banks the grid still has the heading row and one empty row.
    ASSERT_EQ(g->rows(), 2);
    ASSERT_EQ(g->cols(), 11);
    for (int c = 0; c < 11; ++c) {
        EXPECT_EQ(g->textMatrix(0, c), headings[c]);
        EXPECT_EQ(g->textMatrix(1, c), QString());
        EXPECT_EQ(g->colWidth(c), widths[static_cast<std::size_t>(c)]);
    }
    // Double-clicks on the empty row, in editor and address columns alike, open nothing and leave
    // the list enabled.
    for (int col : {0, 1, 8, 10}) {
        doubleClick(1, col);
        EXPECT_EQ(editor(), nullptr) << col;
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(list()->isEnabled());
}

TEST_F(BankWindows, ListFillsTheInnerAreaWithButtonsAtTheBottom)
{
    insertBank(ledger.db(), kIcbc);
    FlexGrid* g = openList();
    const QSize inner = main->mdiArea()->viewport()->size();
    EXPECT_EQ(list()->size(), inner);
    EXPECT_EQ(list()->windowTitle(), QStringLiteral("银行管理"));

    // Geometry is checked in twips: e.g. an inner height of 8000 twips puts the add button's top
    // at 8000 − 50 − 495 = 7455.
    const int innerHeight = pixelsToTwips(inner.height(), list());
    QPushButton* add = control(list(), "Command1");
    QPushButton* close = control(list(), "Command2");
    ASSERT_TRUE(add && close);
    EXPECT_EQ(add->text(), QStringLiteral("新增银行信息"));
    EXPECT_EQ(close->text(), QStringLiteral("关闭此窗口"));
    EXPECT_EQ(add->geometry(), QRect(twipsToPixels(6360), twipsToPixels(innerHeight - 50 - 495), twipsToPixels(1815),
                                     twipsToPixels(495)));
    EXPECT_EQ(close->y(), add->y());
    EXPECT_EQ(control<QLabel>(list(), "Label1")->y(), add->y());
    EXPECT_EQ(g->height(), twipsToPixels(innerHeight - 495 - 200));
    EXPECT_EQ(g->width(), twipsToPixels(pixelsToTwips(inner.width()) - 20));

    // It follows the inner area when the main window is resized.
    main->resize(main->width() + 150, main->height() + 90);
    QApplication::processEvents();
    EXPECT_EQ(list()->size(), main->mdiArea()->viewport()->size());
    // After the resize the button bottom is still 50 twips above the list's bottom, within a pixel
    // of rounding.
    EXPECT_NEAR(add->y() + add->height() + twipsToPixels(50), list()->height(), 1);
}

TEST_F(BankWindows, WebColumnsOpenOnlyWebAddresses)
{
    insertBank(ledger.db(), kIcbc);
    insertBank(ledger.db(), kCmb);
    openList();
    struct Case {
        int row, col;
        const char* opens;  // "" when nothing is opened
    };
    const Case cases[] = {
        {1, 7, "http://www.icbc.com.cn"},  // a bare www. address gets http://
        {1, 8, "https://card.icbc.com.cn"},
        {1, 9, "http://cc.icbc.com.cn"},
        {2, 7, "http://www.cmbchina.com"},
        {2, 8, ""},  // a program is not run
        {2, 9, ""},
        {0, 7, ""},  // the heading row does nothing
        {0, 8, ""},
        {0, 9, ""},
        {0, 1, ""},
    };
    for (const Case& c : cases) {
        opened.clear();
        doubleClick(c.row, c.col);
        // An empty expected address means nothing was opened.
        const QStringList expected = *c.opens ? QStringList{QString::fromUtf8(c.opens)} : QStringList{};
        EXPECT_EQ(opened, expected) << c.row << "," << c.col;
        // Clicks in columns 7 to 9 and on the headings never open the editor.
        EXPECT_EQ(editor(), nullptr) << c.row << "," << c.col;
    }
}

TEST_F(BankWindows, EditingABankKeepsItsStoredRemark)
{
    insertBank(ledger.db(), kIcbc);
    const std::int64_t cmb = insertBank(ledger.db(), kCmb);
    openList();
    // A double-click on an ordinary cell opens the editor and disables the list while it is open.
    doubleClick(2, 3);
    ASSERT_TRUE(editor());
    EXPECT_FALSE(list()->isEnabled());
    // The editor shows all eleven positions, including the remark the list has no cell for.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(box(i)->text(), kCmb[static_cast<std::size_t>(i)]) << i;

    box(1)->setText(QStringLiteral("招商"));
    click(editor(), "Command1");
    EXPECT_EQ(editor(), nullptr);
    Boxes expected = kCmb;
    expected[1] = QStringLiteral("招商");
    EXPECT_EQ(storedBank(ledger.db(), cmb), expected);
    // The list was read anew: enabled again, showing the change.
    ASSERT_TRUE(list());
    EXPECT_TRUE(list()->isEnabled());
    EXPECT_EQ(grid()->textMatrix(2, 2), QStringLiteral("招商"));
}

TEST_F(BankWindows, AStaleEditorRefusesToSaveAndAStaleListOpensNoEditor)
{
    const std::int64_t icbc = insertBank(ledger.db(), kIcbc);
    insertBank(ledger.db(), kCmb);
    openList();
    doubleClick(1, 1);
    ASSERT_TRUE(editor());
    box(10)->setText(QStringLiteral("改过"));
    // Meanwhile another program changes the bank.
    auto other = openDatabase(ledger.folder(), QByteArrayLiteral("test-key"));
    other->execute(R"(UPDATE bank SET "标记" = '白金卡' WHERE "编号" = ?1)", icbc);
    // Every stored row is captured so the refused save can be shown to change nothing.
    const QString before = ledgerRows(ledger.db());
    ledger.prompter().expect(QStringLiteral("此银行信息在打开后已被更改，没有保存。请关闭此窗口后重新打开。"));
    click(editor(), "Command1");
    // The refused save leaves the editor open with its typed text.
    ASSERT_TRUE(editor());  // open with what was typed
    EXPECT_EQ(box(10)->text(), QStringLiteral("改过"));
    EXPECT_EQ(ledgerRows(ledger.db()), before);
    click(editor(), "Command2");

    // The list, rebuilt as the editor closed, still shows a bank the other program removes.
    other->execute(R"(DELETE FROM bank WHERE "编号" = ?1)", icbc);
    ledger.prompter().expect(QStringLiteral("此银行信息已被删除。"));
    // The stale row prompts that the bank is gone and opens no editor.
    doubleClick(1, 1);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_TRUE(list()->isEnabled());
}

TEST_F(BankWindows, AddingABankThroughTheEditor)
{
    const std::int64_t icbc = insertBank(ledger.db(), kIcbc);
    openList();
    doubleClick(1, 1);  // an edit first: the add button must still open an empty editor
    click(editor(), "Command2");
    click(list(), "Command1");
    ASSERT_TRUE(editor());
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(box(i)->text(), QString()) << i;

    box(0)->setText(QStringLiteral("中国银行"));
    // A name alone is refused and the editor stays open.
    ledger.prompter().expect(kIncomplete);
    click(editor(), "Command1");
    ASSERT_TRUE(editor());  // stays open with what was typed
    EXPECT_EQ(box(0)->text(), QStringLiteral("中国银行"));

    const Boxes rest = boxes({"", "中行", "BOC", "95566", "", "", "www.boc.cn"});
    // rest[0] is unused; the name typed above stays in box 0.
    for (int i = 1; i <= 6; ++i)
        box(i)->setText(rest[static_cast<std::size_t>(i)]);
    click(editor(), "Command1");
    EXPECT_EQ(editor(), nullptr);
    // Adding leaves the existing bank unchanged, and the rebuilt list has the heading, ICBC and
    // the new bank.
    EXPECT_EQ(storedBank(ledger.db(), icbc), kIcbc);
    ASSERT_EQ(grid()->rows(), 3);
    EXPECT_EQ(grid()->textMatrix(2, 1), QStringLiteral("中国银行"));
    EXPECT_EQ(grid()->textMatrix(2, 7), QStringLiteral("www.boc.cn"));
}

TEST_F(BankWindows, EditorLayoutAndAccessibleNames)
{
    insertBank(ledger.db(), kIcbc);
    openList();
    click(list(), "Command1");
    QWidget* e = editor();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("银行管理"));
    EXPECT_EQ(e->size(), QSize(twipsToPixels(3945), twipsToPixels(6195)));
    const QStringList spoken = {"银行名称", "银行简称", "银行缩写", "服务电话", "服务电话", "服务电话",
                                "银行网址", "卡片网址", "卡中心",   "标记",     "备注"};
    for (int i = 0; i < 11; ++i) {
        // Boxes stand 480 twips apart from 120: box 3's top is 120 + 1440 = 1560 twips.
        EXPECT_EQ(box(i)->geometry(),
                  QRect(twipsToPixels(1080), twipsToPixels(120 + 480 * i), twipsToPixels(2655), twipsToPixels(350)));
        EXPECT_EQ(box(i)->accessibleName(), spoken[i]);
    }
    EXPECT_EQ(control(e, "Command1")->text(), QStringLiteral("保  存"));
    EXPECT_EQ(control(e, "Command2")->text(), QStringLiteral("退  出"));
}

TEST_F(BankWindows, MainWindowStillClosesWhileTheEditorIsOpen)
{
    // Closing the editor rebuilds the list; while the main window closes all
    // its children that must not open a list again and keep the frame open.
    insertBank(ledger.db(), kIcbc);
    openList();
    doubleClick(1, 1);
    ASSERT_TRUE(editor());
    // Closing the main window must succeed and leave neither window behind.
    EXPECT_TRUE(main->close());
    EXPECT_EQ(list(), nullptr);
    EXPECT_EQ(editor(), nullptr);
}
