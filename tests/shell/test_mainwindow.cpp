/*
 * Tests the main window's menus, toolbar, drop-down filters, child windows, shortcut keys, close
 * prompts, status bar, saved geometry, edit commands and toolbar pictures, plus the login window.
 * The MainWindowTest fixture builds a Platform whose open-link and start-program hooks only record
 * into opened, started and startedOnDemand. It also clears stored settings, writes an empty guide
 * file into the ledger folder and pins the clock to 2024-06-10 14:05:09. Each test then calls
 * makeWindow or makeWindowWithEveryTarget before any helper that reads window. TestList and
 * CommandTarget are small child windows that offer commands through offerCommand, so menu items
 * and keys can be checked by counting button presses.
 */
#include "AboutWindow.h"
#include "FlexGrid.h"
#include "LoginWindow.h"
#include "MainWindow.h"
#include "Platform.h"
#include "Style.h"
#include "TestSupport.h"
#include "Twips.h"
#include "WindowCommands.h"
#include "protection/Password.h"
#include "reminder/DueCards.h"
#include "seams/Settings.h"
#include "store/Database.h"

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <map>

namespace {

// A list window as the later subsystems build them: a grid named
// MSFlexGrid1 with its headings in row 0, and an add button that runs the
// command the list offers as "新增消费".
class TestList : public QWidget {
public:
    // The first row sets the column count, so rows must hold at least the heading row; a later row
    // shorter than the heading leaves its last cells blank.
    explicit TestList(std::vector<QStringList> rows)
        : grid(new FlexGrid(this)), add(new QPushButton(QStringLiteral("新增消费"), this))
    {
        setWindowTitle(QStringLiteral("测试列表"));
        grid->setObjectName(QStringLiteral("MSFlexGrid1"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(grid);
        layout->addWidget(add);
        grid->setCols(static_cast<int>(rows.front().size()));
        grid->setRows(static_cast<int>(rows.size()));
        // Every given cell is written with setTextMatrix, so row 0 becomes the headings that the
        // drop-down filters look up by name.
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            for (int c = 0; c < rows[static_cast<std::size_t>(r)].size(); ++c)
                grid->setTextMatrix(r, c, rows[static_cast<std::size_t>(r)][c]);
        // Offering the command under 新增消费 lets the menu item mnuguanli新增消费 reach this button; the
        // test that triggers it twice checks this by counting addPressed.
        offerCommand(*this, QStringLiteral("新增消费"), *add, [this] { ++addPressed; });
        resize(500, 300);
    }
    FlexGrid* grid;
    QPushButton* add;
    // Counts runs of the offered command, not clicks on the add button made any other way.
    int addPressed = 0;
};

// A window the menus open, with the button that runs its "new" command.
class CommandTarget : public QWidget {
public:
    // presses is held by reference in the callback, so the int must outlive this window; the
    // fixture's std::map entries never move, so a reference taken there stays valid while other
    // keys are added.
    CommandTarget(const QString& caption, const QString& command, int& presses, bool frameless)
    {
        setWindowTitle(caption);
        auto* add = new QPushButton(command, this);
        // With an empty command nothing is offered; the button still exists but no menu key can
        // press it.
        if (!command.isEmpty())
            offerCommand(*this, command, *add, [&presses] { ++presses; });
        // frameless is true only for the window named frmtest, giving the borderless case of the
        // menu-key test.
        setWindowFlag(Qt::FramelessWindowHint, frameless);
        resize(300, 200);
    }
};

// Heading row plus four cards; column 2 holds the card numbers that the filter cases compare, row
// 3 has an empty bank cell, and the billing days are 15, 5, 1 and 20.
const std::vector<QStringList> kListRows = {
    {"编号", "发卡行", "卡号", "帐单日"}, {"1", "招商银行", "1111", "15"},
    {"2", "工商银行", "2222", "5"},       {"3", "", "3333", "1"},
    {"4", "招商银行", "4444", "20"},
};

class MainWindowTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so ledger already exists when platform takes its
    // folders, and opened and started exist before the hooks can append to them.
    MainWindowTest()
        : platform({ledger.folder(), ledger.folder() + QStringLiteral("/autostart"), ledger.folder()},
                   {[this](const QUrl& url) {
                        opened << url.toString();
                        return true;
                    },
                    [this](const QString& path) {
                        started << path;
                        // Reads the variable at the moment of the start request, which lets a test
                        // check that only the F8 start had it set.
                        startedOnDemand << qEnvironmentVariableIsSet(reminder::kOnDemandVariable);
                        return true;
                    }})
    {
        // Clears every stored setting in the program's settings scope, so each test starts as a
        // first run with no saved geometry.
        QSettings(QStringLiteral("Paydove"), QStringLiteral("Paydove")).clear();
        // An empty guide file in the ledger folder; the help command and the status panels open
        // its local-file URL, which the tests compare with opened.
        QFile guide(QDir(ledger.folder()).filePath(QStringLiteral("使用说明.txt")));
        EXPECT_TRUE(guide.open(QIODevice::WriteOnly));
        // The pinned time feeds the date drop-down (30 days from 2024/6/10 back to 2024/5/12) and
        // the date and time panels.
        ledger.clock().set(QDateTime(QDate(2024, 6, 10), QTime(14, 5, 9)));
    }

    // Replaces any earlier window and registers only xiaofei, whose factory builds a TestList of
    // kListRows.
    MainWindow& makeWindow()
    {
        window = std::make_unique<MainWindow>(ledger.ctx(), platform);
        window->registerWindow(QStringLiteral("xiaofei"),
                               [](MainWindow&) -> QWidget* { return new TestList(kListRows); });
        return *window;
    }

    // The static_cast relies on xiaofei being registered by makeWindow; a second call returns the
    // window already open.
    TestList* openList() { return static_cast<TestList*>(window->openWindow(QStringLiteral("xiaofei"))); }

    // Every window a menu key opens, each counting the runs of its "new"
    // command; the About window as the program has it; and a borderless window.
    MainWindow& makeWindowWithEveryTarget()
    {
        // Each target's factory runs when the window is opened, not when it is registered, so
        // presses[key] is created or looked up at that moment.
        window = std::make_unique<MainWindow>(ledger.ctx(), platform);
        const std::pair<const char*, const char*> targets[] = {
            {"xiaofei", "新增消费"},
            {"frmhuankuan", "新增还款"},
            {"frmfenqi", "新增分期"},
            {"frmdocument", "新增信用卡"},
            {"mivra_yinhang", "新增银行信息"},
            {"frmdocchaxun", "更新此信息"},
            {"frmtest", ""},
        };
        for (const auto& [name, command] : targets) {
            const QString key = QString::fromUtf8(name);
            // key and the converted command are captured by value, because the loop's locals are
            // gone before any factory runs.
            window->registerWindow(key, [this, key, command = QString::fromUtf8(command)](MainWindow&) -> QWidget* {
                return new CommandTarget(key, command, presses[key], key == QStringLiteral("frmtest"));
            });
        }
        // The About window as the program builds it, so the fixed-size frame and the framed-child
        // key cases use its real size and title.
        window->registerWindow(QStringLiteral("frmAbout"), [this](MainWindow&) -> QWidget* {
            return new AboutWindow(platform, ledger.prompter());
        });
        window->show();
        // The main window must be active and waiting, or the key clicks sent to it later would not
        // reach its shortcuts.
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }
    // Runs of each target's new command, keyed by window name.
    std::map<QString, int> presses;

    // Texts as the menu holds them, so a literal & in a name comes back doubled.
    QStringList menuTexts(DropDown button) const
    {
        QStringList out;
        const auto actions = window->dropDownButton(button)->menu()->actions();
        for (const QAction* a : actions)
            out << a->text();
        return out;
    }

    Ledger ledger;
    QStringList opened, started;
    QList<bool> startedOnDemand;  // whether the reminder was told it was asked for
    Platform platform;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, MenusHaveTheirCaptionsNamesAndShortcutsInOrder)
{
    MainWindow& w = makeWindow();
    // One expected menu entry; an empty keys string means the action has no shortcut.
    struct Item {
        const char* name;
        const char* caption;  // "" for a separator
        const char* keys;
    };
    const std::vector<std::pair<const char*, std::vector<Item>>> menus = {
        {"文件(&F)",
         {{"mnuFileClose", "关闭(&C)", "Ctrl+W"},
          {"mnuFileBar0", "", ""},
          {"mnuFilemnufile导出", "导出(&T)", ""},
          {"mnuFile导出当前列表", "导出当前列表…", ""},
          {"mnuFile导入账单", "导入账单…", ""},
          {"mnuFileRestore", "恢复备份…", ""},
          {"mnuFileBar1", "", ""},
          {"mnuFileExit", "退出(&X)", ""}}},
        {"编辑(&E)",
         {{"mnuEditUndo", "撤销", "Ctrl+Z"},
          {"mnuEditRedo", "重做", "Ctrl+Y"},
          {"mnuEditBar0", "", ""},
          {"mnuEditCut", "剪切(&T)", "Ctrl+X"},
          {"mnuEditCopy", "复制(&C)", "Ctrl+C"},
          {"mnuEditPaste", "粘贴(&P)", "Ctrl+V"},
          {"mnuViewOptions", "选项(&O)...", ""}}},
        {"功能(&V)",
         {{"mnuView分期计算器", "分期计算器", ""},
          {"mnuView取现计算器", "取现计算器", ""},
          {"mnuView系统计算器", "系统计算器", ""},
          {"mnuViewBar0", "", ""},
          {"mnuView刷卡推荐", "刷卡推荐", ""},
          {"mnuView消费统计", "消费统计", ""}}},
        {"新增(&N)",
         {{"mnuguanli新增消费", "新增消费(&X)", "Ctrl+N"},
          {"mnuguanli新增还款", "新增还款(&H)", "Ctrl+H"},
          {"mnumnuguanliBar1", "", ""},
          {"mnuguanli新增分期", "新增分期(&F)", "Ctrl+F"},
          {"mnuguanli新增卡片", "新增卡片(&K)", "Ctrl+K"}}},
        {"查询(&C)",
         {{"mnuchaxun银行信息", "银行信息(&Y)", "F2"},
          {"mnuchaxun卡片信息", "卡片信息(&K)", "F3"},
          {"mnumnuchaxunBar0", "", ""},
          {"mnuchaxun近期还款", "近期还款(&J)", "F8"},
          {"mnuchaxun消费查询", "消费查询(&X)", "F4"},
          {"mnuchaxun还款查询", "还款查询(&H)", "F5"}}},
        {"管理(&G)",
         {{"mnuguanli分期管理", "分期管理(&F)", "F6"},
          {"mnumnuguanliBar0", "", ""},
          {"mnuchaxun帐单统计", "帐户管理(&Z)", "F7"}}},
        {"帮助(&H)", {{"mnuHelphelp", "帮助(&H)", "F1"}, {"mnuHelpAbout", "关于(&A) ", "F12"}}},
    };
    // The top-level menus must match in count before indexing, or a missing menu would read out of
    // range.
    const auto top = w.menuBar()->actions();
    ASSERT_EQ(top.size(), static_cast<qsizetype>(menus.size()));
    for (std::size_t m = 0; m < menus.size(); ++m) {
        EXPECT_EQ(top[static_cast<qsizetype>(m)]->text().toStdString(), menus[m].first);
        const auto items = top[static_cast<qsizetype>(m)]->menu()->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(menus[m].second.size())) << menus[m].first;
        for (std::size_t i = 0; i < static_cast<std::size_t>(items.size()); ++i) {
            const Item& expected = menus[m].second[i];
            const QAction* item = items[static_cast<qsizetype>(i)];
            EXPECT_EQ(item->objectName().toStdString(), expected.name);
            // A separator is recognised only from an empty expected caption, so every separator
            // row must keep "" there.
            EXPECT_EQ(item->isSeparator(), *expected.caption == '\0') << expected.name;
            EXPECT_EQ(item->text().toStdString(), expected.caption);
            // PortableText gives Ctrl+W, F2 and similar text on every platform, so the expected
            // strings hold on any desktop.
            EXPECT_EQ(item->shortcut().toString(QKeySequence::PortableText).toStdString(), expected.keys);
        }
    }
}

TEST_F(MainWindowTest, ToolbarHasFiveDropDownsThenEightButtons)
{
    MainWindow& w = makeWindow();
    auto* toolbar = w.findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    ASSERT_TRUE(toolbar);
    // 17 entries: five drop-downs with a separator after each of the first four (9), then eight
    // plain buttons; an empty pair marks a separator.
    const std::pair<const char*, const char*> expected[] = {
        {"银行", "下拉搜索，单击返回"},   {"", ""},
        {"卡号", "下拉搜索，单击返回"},   {"", ""},
        {"日期", "下拉搜索，单击返回"},   {"", ""},
        {"帐单日", "下拉搜索，单击返回"}, {"", ""},
        {"还款日", "下拉搜索，单击返回"}, {"关闭", "关闭当前窗口"},
        {"剪切", "剪切已选中的内容"},     {"复制", "复制已选中的内容"},
        {"粘贴", "粘贴已选中的内容"},     {"新消费", "增加新的消费"},
        {"新还款", "增加新的还款"},       {"看帐单", "查看包含有交易的所有信用卡"},
        {"新卡片", "增加新的信用卡"},
    };
    const auto actions = toolbar->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(expected)));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(i + 1);
        QAction* action = actions[i];
        QString text = action->text();
        QString tip = action->toolTip();
        // For a drop-down the text and tip live on the tool button, not the action, so they are
        // read there; MenuButtonPopup splits it into a clickable part and an arrow that shows the
        // list.
        if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action)); button && button->menu()) {
            text = button->text();
            tip = button->toolTip();
            EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
        }
        EXPECT_EQ(action->isSeparator(), *expected[i].first == '\0');
        if (!action->isSeparator()) {
            EXPECT_EQ(text.toStdString(), expected[i].first);
            EXPECT_EQ(tip.toStdString(), expected[i].second);
        }
    }
}

TEST_F(MainWindowTest, DropDownMenusListBanksCardsDatesAndDistinctDays)
{
    MainWindow& w = makeWindow();
    // With an empty ledger the bank, card and day lists stay empty, but the date list is built
    // from the clock alone.
    w.Add_TbTool();
    EXPECT_TRUE(menuTexts(DropDown::Bank).isEmpty());
    EXPECT_TRUE(menuTexts(DropDown::Card).isEmpty());
    EXPECT_TRUE(menuTexts(DropDown::BillingDay).isEmpty());
    EXPECT_TRUE(menuTexts(DropDown::DueDay).isEmpty());
    const QStringList days = menuTexts(DropDown::Date);
    // Thirty days counting today: June 10 down to June 1 is 10 days, May 31 down to May 12 is 20
    // more; month and day carry no leading zeros.
    ASSERT_EQ(days.size(), 30);
    EXPECT_EQ(days.front().toStdString(), "2024/6/10");
    EXPECT_EQ(days.back().toStdString(), "2024/5/12");

    Db& db = ledger.db();
    db.execute(
        R"(INSERT INTO bank ("名称", "简称") VALUES ('招商银行', '招行'), ('工商银行', '工行'), ('A&B银行', 'AB'))");
    // Two cards share billing day 5, so the billing-day list below must show it once.
    const auto a = ledger.addCard(QStringLiteral("1111"), QStringLiteral("5"));
    const auto b = ledger.addCard(QStringLiteral("2222"), QStringLiteral("5"));
    ledger.addCard(QStringLiteral("3333"), QStringLiteral("20"));
    // Today is the 10th: due day 10 has passed for this month, 11 has not.
    db.execute(R"(UPDATE card SET "最后还款日" = '10' WHERE "编号" = ?1)", a);
    db.execute(R"(UPDATE card SET "最后还款日" = '11' WHERE "编号" = ?1)", b);
    // Add_TbTool is called again to rebuild the lists from the changed ledger.
    w.Add_TbTool();
    // A "&" in a name is shown as itself, not taken as a shortcut mark.
    EXPECT_EQ(menuTexts(DropDown::Bank), (QStringList{"招商银行", "工商银行", "A&&B银行"}));
    // The unescaped name is kept in the itemText property, and that text is what a filter uses.
    EXPECT_EQ(w.dropDownButton(DropDown::Bank)->menu()->actions().back()->property("itemText").toString(),
              QStringLiteral("A&B银行"));
    EXPECT_EQ(menuTexts(DropDown::Card), (QStringList{"1111", "2222", "3333"}));
    // Each card item carries the card's id with ka appended as its data, not the number shown.
    EXPECT_EQ(w.dropDownButton(DropDown::Card)->menu()->actions().front()->data().toString(),
              QStringLiteral("%1ka").arg(a));
    // Days 5, 5 and 20 give two distinct items, 每月5日 and 每月20日.
    EXPECT_EQ(menuTexts(DropDown::BillingDay), (QStringList{"每月5日", "每月20日"}));
    EXPECT_EQ(menuTexts(DropDown::DueDay), (QStringList{"下月10日", "本月11日", "本月25日"}));
    // C_So returns false for an item already in the billing-day list and true for one that is not.
    EXPECT_FALSE(w.C_So(static_cast<int>(DropDown::BillingDay), QStringLiteral("每月5日")));
    EXPECT_TRUE(w.C_So(static_cast<int>(DropDown::BillingDay), QStringLiteral("每月6日")));
}

TEST_F(MainWindowTest, DropDownItemsFilterTheActiveGridAndTheButtonUndoesIt)
{
    MainWindow& w = makeWindow();
    // Collects one column, heading included, over every row of the grid.
    const auto column = [](FlexGrid* grid, int c) {
        QStringList out;
        for (int r = 0; r < grid->rows(); ++r)
            out << grid->textMatrix(r, c);
        return out;
    };
    struct Case {
        DropDown button;
        const char* item;
        // A row stays when its cell text occurs within the chosen item's text, so an empty cell
        // stays under any item.
        QStringList keptNumbers;  // column 2, heading included
    };
    const Case cases[] = {
        // The bank's name: its rows stay, and the row with no bank (an empty cell occurs in any text).
        {DropDown::Bank, "招商银行", {"卡号", "1111", "3333", "4444"}},
        // Contained, not equal: under 每月15日 the days 1 and 5 stay with 15.
        {DropDown::BillingDay, "每月15日", {"卡号", "1111", "2222", "3333"}},
        {DropDown::Card, "2222", {"卡号", "2222"}},
        // Nothing matches: only the heading row is left.
        {DropDown::Card, "9999", {"卡号"}},
        // No column headed 日期 or 最后还款日: nothing happens.
        {DropDown::Date, "2024/6/10", {"卡号", "1111", "2222", "3333", "4444"}},
        {DropDown::DueDay, "本月25日", {"卡号", "1111", "2222", "3333", "4444"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // reloadWindow gives an unfiltered list for each case, so one case's filter never narrows
        // the next.
        TestList* list = static_cast<TestList*>(w.reloadWindow(QStringLiteral("xiaofei")));
        w.filterActiveWindow(c.button, QString::fromUtf8(c.item));
        EXPECT_EQ(column(list->grid, 2), c.keptNumbers);
    }

    // Column 0 is never filtered, even when its heading has the word.
    TestList* list = static_cast<TestList*>(w.reloadWindow(QStringLiteral("xiaofei")));
    list->grid->setTextMatrix(0, 0, QStringLiteral("卡号"));
    w.filterActiveWindow(DropDown::Card, QStringLiteral("1"));
    EXPECT_EQ(list->grid->rows(), 5);

    // The button part of a drop-down undoes the filter: with the ledger as it
    // was, the hidden rows come back in the same window; once the ledger has
    // changed, the window is loaded anew.
    w.filterActiveWindow(DropDown::Bank, QStringLiteral("工商银行"));
    // Under 工商银行 the heading, the 2222 row and the row with an empty bank stay: 3 rows.
    ASSERT_EQ(list->grid->rows(), 3);
    // Clicking the button part, not an item from its arrow, is what undoes the filter.
    w.dropDownButton(DropDown::Bank)->click();
    auto* fresh = static_cast<TestList*>(w.findWindow(QStringLiteral("xiaofei")));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh, list);
    EXPECT_EQ(fresh->grid->rows(), 5);

    w.filterActiveWindow(DropDown::Bank, QStringLiteral("工商银行"));
    ASSERT_EQ(list->grid->rows(), 3);
    // A marker on the old window: a newly loaded window will not have it.
    list->setProperty("before", true);
    // Writing the same value back still counts as a ledger change, so the next click must reload
    // the window instead of showing the hidden rows.
    ledger.db().execute(R"(UPDATE pwd SET "check1" = "check1")");
    w.dropDownButton(DropDown::Bank)->click();
    fresh = static_cast<TestList*>(w.findWindow(QStringLiteral("xiaofei")));
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->property("before").isValid());
    EXPECT_EQ(fresh->grid->rows(), 5);
}

TEST_F(MainWindowTest, WindowsOpenOnceAndNewCommandsPressTheAddButton)
{
    MainWindow& w = makeWindow();
    TestList* list = openList();
    ASSERT_TRUE(list);
    // Opening the same name again gives the same window and adds no second subwindow.
    EXPECT_EQ(openList(), list);
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);
    // An unregistered name opens nothing and gives nullptr.
    EXPECT_EQ(w.openWindow(QStringLiteral("nothing here")), nullptr);
    w.findChild<QAction*>(QStringLiteral("mnuguanli新增消费"))->trigger();
    EXPECT_EQ(list->addPressed, 1);
    // A list disabled by its open editor still takes the command.
    list->setEnabled(false);
    w.findChild<QAction*>(QStringLiteral("mnuguanli新增消费"))->trigger();
    EXPECT_EQ(list->addPressed, 2);
    // Other commands reach the platform layer.
    w.findChild<QAction*>(QStringLiteral("mnuchaxun近期还款"))->trigger();
    w.findChild<QAction*>(QStringLiteral("mnuHelphelp"))->trigger();
    // Only 近期还款 starts a program; help only opens the guide, so started holds exactly one path.
    EXPECT_EQ(started, QStringList{ledger.folder() + QStringLiteral("/start")});
    // F8 tells the reminder it was asked for, and nothing else started later is told so.
    EXPECT_EQ(startedOnDemand, QList<bool>{true});
    // The variable is unset again after the start, so programs started later are not told the
    // reminder was asked for.
    EXPECT_FALSE(qEnvironmentVariableIsSet(reminder::kOnDemandVariable));
    EXPECT_EQ(opened, QStringList{QUrl::fromLocalFile(ledger.folder() + QStringLiteral("/使用说明.txt")).toString()});
}

TEST_F(MainWindowTest, MenuKeysWorkWhileAFramedOrABorderlessChildIsActive)
{
    struct Key {
        const char* name;
        QKeyCombination key;
        const char* opens;  // the window then open
        bool presses;       // and its "new" button pressed
    };
    // opens is the window expected open after the key, with "" skipping that check; presses says
    // whether its new button ran once or not at all.
    const Key keys[] = {
        {"Ctrl+N", Qt::CTRL | Qt::Key_N, "xiaofei", true},
        {"Ctrl+H", Qt::CTRL | Qt::Key_H, "frmhuankuan", true},
        {"Ctrl+F", Qt::CTRL | Qt::Key_F, "frmfenqi", true},
        {"Ctrl+K", Qt::CTRL | Qt::Key_K, "frmdocument", true},
        {"F2", Qt::Key_F2, "mivra_yinhang", false},
        {"F3", Qt::Key_F3, "frmdocument", false},
        {"F4", Qt::Key_F4, "xiaofei", false},
        {"F5", Qt::Key_F5, "frmhuankuan", false},
        {"F6", Qt::Key_F6, "frmfenqi", false},
        {"F7", Qt::Key_F7, "frmdocchaxun", false},
        {"F12", Qt::Key_F12, "frmAbout", false},
        {"F8", Qt::Key_F8, "", false},
        {"F1", Qt::Key_F1, "", false},
    };
    // The About window is a framed, fixed-size child and frmtest a borderless one; every key must
    // work with either active.
    for (const char* active : {"frmAbout", "frmtest"}) {
        for (const Key& k : keys) {
            SCOPED_TRACE(std::string(active) + " active, " + k.name);
            // A fresh main window per key, so windows opened by an earlier key do not satisfy a
            // later check.
            MainWindow& w = makeWindowWithEveryTarget();
            // Clearing here is safe because CommandTarget takes its reference in the factory,
            // which runs only at the openWindow call below.
            presses.clear();
            started.clear();
            opened.clear();
            ASSERT_TRUE(w.openWindow(QString::fromLatin1(active)));
            // The key goes to the main window, not the child, to show that the shortcuts stay
            // active while a child has the focus.
            QTest::keyClick(&w, k.key.key(), k.key.keyboardModifiers());
            if (*k.opens) {
                EXPECT_TRUE(w.findWindow(QString::fromLatin1(k.opens)));
                EXPECT_EQ(presses[QString::fromLatin1(k.opens)], k.presses ? 1 : 0);
            }
            // F8 alone starts a program and F1 alone opens a link; every other key must leave both
            // lists empty.
            EXPECT_EQ(started.size(), k.key.key() == Qt::Key_F8 ? 1 : 0);
            EXPECT_EQ(opened.size(), k.key.key() == Qt::Key_F1 ? 1 : 0);
        }
        // Ctrl+W asks about the active child and closes it.
        SCOPED_TRACE(active);
        MainWindow& w = makeWindowWithEveryTarget();
        QWidget* child = w.openWindow(QString::fromLatin1(active));
        ASSERT_TRUE(child);
        // The prompt names the child by its title; for frmtest that title is its key, set in
        // CommandTarget.
        ledger.prompter().expect(QStringLiteral("关闭 ") + child->windowTitle() + QStringLiteral(" ？"), Answer::Ok);
        QTest::keyClick(&w, Qt::Key_W, Qt::ControlModifier);
        ledger.prompter().verifyAllShown();
        EXPECT_FALSE(w.findWindow(QString::fromLatin1(active)));
    }
}

TEST_F(MainWindowTest, FixedSizeChildKeepsItsFrameAtItsOwnSize)
{
    MainWindow& w = makeWindowWithEveryTarget();
    auto* about = w.openWindow(QStringLiteral("frmAbout"));
    ASSERT_TRUE(about);
    auto* frame = qobject_cast<QMdiSubWindow*>(about->parentWidget());
    ASSERT_TRUE(frame);
    // The About window measures 6015 × 3735 twips with its frame, and the
    // frame cannot be dragged larger.
    const QSize outer(twipsToPixels(6015, about), twipsToPixels(3735, about));
    EXPECT_EQ(frame->size(), outer);
    EXPECT_EQ(frame->minimumSize(), outer);
    EXPECT_EQ(frame->maximumSize(), outer);
    // With minimum and maximum both set to the outer size, a larger resize leaves the frame
    // unchanged.
    frame->resize(outer + QSize(200, 200));
    EXPECT_EQ(frame->size(), outer);
    // Everything in it stands inside what the frame shows.
    EXPECT_EQ(about->geometry(), frame->contentsRect());
    const auto parts = about->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* part : parts)
        EXPECT_TRUE(about->rect().contains(part->geometry())) << part->objectName().toStdString();
}

TEST_F(MainWindowTest, CloseAsksAndClosesTheActiveWindowOrTheProgram)
{
    MainWindow& w = makeWindow();
    w.show();
    openList();
    // Answering Cancel leaves the child open.
    ledger.prompter().expect(QStringLiteral("关闭 测试列表 ？"), Answer::Cancel);
    w.closeActiveWindow();
    EXPECT_TRUE(w.findWindow(QStringLiteral("xiaofei")));
    ledger.prompter().expect(QStringLiteral("关闭 测试列表 ？"), Answer::Ok);
    // The menu item runs the same close path as closeActiveWindow, this time answered Ok.
    w.findChild<QAction*>(QStringLiteral("mnuFileClose"))->trigger();
    EXPECT_FALSE(w.findWindow(QStringLiteral("xiaofei")));
    EXPECT_EQ(ledger.prompter().prompts().back().title.toStdString(), "关闭窗口");
    EXPECT_EQ(ledger.prompter().prompts().back().buttons, Buttons::OkCancel);

    QApplication::processEvents();  // the closed window goes
    // With no child left, closing asks about the main window, named in the prompt, and hides it.
    ledger.prompter().expect(QStringLiteral("关闭 Paydove ？"), Answer::Ok);
    w.closeActiveWindow();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWindowTest, StatusBarNamesTheActiveWindowAndTellsTheTime)
{
    MainWindow& w = makeWindow();
    // load fills the panels: panel 1 gets the thanks text, panels 2 and 3 the pinned date and
    // time.
    w.load();
    EXPECT_EQ(w.statusPanel(1)->text(), MainWindow::thanksText());
    EXPECT_EQ(w.statusPanel(2)->text().toStdString(), "当前日期：2024/6/10");
    EXPECT_EQ(w.statusPanel(3)->text().toStdString(), "当前时间：14:05:09");
    openList();
    // tick updates panel 1 to name the active child by its title.
    w.tick();
    EXPECT_EQ(w.statusPanel(1)->text().toStdString(), "操作窗口：测试列表");
    QTest::mouseClick(w.statusPanel(2), Qt::LeftButton);
    EXPECT_EQ(opened.size(), 1);  // the panels lead to the user guide
}

TEST_F(MainWindowTest, LocaleOfTheDesktopChangesNoDateShown)
{
    // ctest runs this again on C.UTF-8 and en_US.UTF-8 desktops; here the
    // program's default is English too.
    struct DefaultLocale {
        // The destructor puts the old default locale back when the test ends, including after a
        // failed ASSERT returns early.
        QLocale before;
        ~DefaultLocale() { QLocale::setDefault(before); }
    } restore;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    MainWindow& w = makeWindow();
    w.load();
    EXPECT_EQ(w.statusPanel(2)->text().toStdString(), "当前日期：2024/6/10");
    EXPECT_EQ(w.statusPanel(3)->text().toStdString(), "当前时间：14:05:09");
    const QStringList days = menuTexts(DropDown::Date);
    ASSERT_EQ(days.size(), 30);
    EXPECT_EQ(days.front().toStdString(), "2024/6/10");
    EXPECT_EQ(days.back().toStdString(), "2024/5/12");

    QWidget holder;
    QDateEdit* picker = style::datePicker(&holder, QDate(2024, 6, 5));
    EXPECT_EQ(picker->text().toStdString(), "2024/6/5");
    // The date picker uses a Chinese locale whatever the default is, so its text keeps the
    // 2024/6/5 form.
    EXPECT_EQ(picker->locale().language(), QLocale::Chinese);
}

TEST_F(MainWindowTest, FirstStartShowsTheWholeToolbarStatusBarAndLargestChild)
{
    MainWindow& w = makeWindow();
    // A reserved area that the first-run size must cover, given in twips.
    w.reserveArea(QSize(twipsToPixels(12780), twipsToPixels(5640)));  // the card editor at its place
    w.load();                                                         // no stored geometry
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QSize wanted = w.firstRunSize();
    // Most of the screen's free area, at least as large as that needs,
    // within the free area, centred on it.
    const QRect free = w.screen()->availableGeometry();
    const QSize frame = w.frameGeometry().size() - w.size();
    // The share of the free area, rounded per side, is the starting outer size before the frame is
    // taken off.
    const QSize share(qRound(free.width() * MainWindow::kFirstStartShare),
                      qRound(free.height() * MainWindow::kFirstStartShare));
    // The order matters: take off the frame, raise to the wanted size, then cap at the free area
    // minus the frame, so the cap wins on a small screen.
    EXPECT_EQ(w.size(), (share - frame).expandedTo(wanted).boundedTo(free.size() - frame));
    // Only the horizontal centre is checked, allowing one pixel for rounding when halving odd
    // widths.
    EXPECT_LE(std::abs(w.frameGeometry().center().x() - free.center().x()), 1);
    EXPECT_TRUE(free.contains(w.frameGeometry()));

    // At that size (the whole of it on a large enough screen) nothing hides.
    w.resize(wanted);
    // Lets the layout run after the resize, or widget visibility and sizes would still be the old
    // ones.
    QApplication::processEvents();
    auto* toolbar = w.findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    const auto actions = toolbar->actions();
    for (QAction* action : actions) {
        if (!action->isSeparator()) {
            EXPECT_TRUE(toolbar->widgetForAction(action)->isVisible()) << action->text().toStdString();
        }
    }
    for (int panel = 1; panel <= 3; ++panel)
        EXPECT_GE(w.statusPanel(panel)->width(), w.statusPanel(panel)->sizeHint().width()) << panel;
    EXPECT_GE(w.mdiArea()->viewport()->width(), twipsToPixels(12780));
    EXPECT_GE(w.mdiArea()->viewport()->height(), twipsToPixels(5640));
    w.close();
    // From now on the stored geometry rules.
    EXPECT_EQ(settings::value(QStringLiteral("MainWidth"), {}).toString().toInt(), pixelsToTwips(w.width()));
}

TEST_F(MainWindowTest, GeometryIsRestoredAndSavedInTwips)
{
    settings::setValue(QStringLiteral("MainLeft"), QStringLiteral("1000"));
    {
        MainWindow& w = makeWindow();
        w.load();  // a stored left edge: the defaults for the rest
        // Only the left edge is stored, yet the top also comes out at 1000 twips, with a 6500 by
        // 6500 twip size.
        EXPECT_EQ(w.pos(), QPoint(twipsToPixels(1000), twipsToPixels(1000)));
        EXPECT_EQ(w.size(), QSize(twipsToPixels(6500), twipsToPixels(6500)));
        w.show();
        w.move(200, 120);
        w.resize(640, 480);
        w.close();
    }
    // 640 pixels is saved as 9600 twips, 15 twips a pixel at this test's screen scale.
    EXPECT_EQ(settings::value(QStringLiteral("MainWidth"), {}).toString().toStdString(), "9600");
    {
        MainWindow& w = makeWindow();
        w.load();
        EXPECT_EQ(w.size(), QSize(640, 480));
        w.show();
        w.resize(300, 300);
        w.showMinimized();
        w.close();  // minimised: what was saved before stays
    }
    // Still 9600, because the 300-pixel size was not saved while minimised.
    EXPECT_EQ(settings::value(QStringLiteral("MainWidth"), {}).toString().toStdString(), "9600");
}

TEST_F(MainWindowTest, EditCommandsWorkOnTheFocusedBoxAndTheGridSelection)
{
    MainWindow& w = makeWindow();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QWidget* child = w.openWindow(QStringLiteral("xiaofei"));
    auto* box = new QLineEdit(QStringLiteral("6225 8801"), child);
    box->show();
    box->setFocus();
    // The main window must be active for the edit commands to find the box as the focus widget.
    QApplication::setActiveWindow(&w);
    box->selectAll();
    w.findChild<QAction*>(QStringLiteral("mnuEditCut"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "6225 8801");
    EXPECT_TRUE(box->text().isEmpty());
    w.findChild<QAction*>(QStringLiteral("mnuEditPaste"))->trigger();
    EXPECT_EQ(box->text().toStdString(), "6225 8801");

    auto* list = static_cast<TestList*>(child);
    list->grid->setFocus();
    list->grid->selectRow(1);
    w.findChild<QAction*>(QStringLiteral("mnuEditCopy"))->trigger();
    // Copying from the grid gives the selected row's cells joined by tabs, with no trailing
    // newline.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "1\t招商银行\t1111\t15");
}

TEST_F(MainWindowTest, ToolbarButtonsEachHaveTheirOwnPictureSharpAtDoubleScale)
{
    MainWindow& w = makeWindow();
    auto* toolbar = w.findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    std::map<QString, QImage> pictures;
    const auto actions = toolbar->actions();
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action));
        ASSERT_TRUE(button);
        SCOPED_TRACE(button->text().toStdString());
        const QIcon icon = button->icon();
        ASSERT_FALSE(icon.isNull());
        // Drawn from the vector at twice the size, not a small picture scaled up.
        const QPixmap big = icon.pixmap(QSize(24, 24), 2.0);
        EXPECT_EQ(big.size(), QSize(48, 48));
        const QImage image = big.toImage();
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        // More than an eighth of the 2304 pixels, 288, must have any coverage, so a blank or
        // near-blank picture fails.
        EXPECT_GT(inked, 48 * 48 / 8);
        // Each picture is compared with every earlier one, so no two buttons may share a picture.
        for (const auto& [other, picture] : pictures)
            EXPECT_NE(picture, image) << "the same picture as " << other.toStdString();
        pictures.emplace(button->text(), image);
    }
    // 13 pictures, one for each of the five drop-downs and eight buttons.
    EXPECT_EQ(pictures.size(), 13U);
}

TEST(LoginWindow, AcceptsOnlyTheExactPassword)
{
    Ledger ledger;
    password::store(ledger.db(), QStringLiteral("secret"));
    LoginWindow login(ledger.db(), ledger.prompter());
    auto* box = login.findChild<QLineEdit*>(QStringLiteral("txtPassword"));
    auto* ok = login.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    ASSERT_TRUE(box && ok);
    EXPECT_EQ(box->echoMode(), QLineEdit::Password);
    login.show();

    ledger.prompter().expect(QStringLiteral("密码错误，再试一次！"));
    // The right letters in the wrong case must fail, so the comparison is case-sensitive.
    QTest::keyClicks(box, QStringLiteral("SECRET"));
    // Password echo shows one asterisk per typed character, six here.
    EXPECT_EQ(box->displayText().toStdString(), "******");
    ok->click();
    EXPECT_EQ(ledger.prompter().prompts().back().title.toStdString(), "登录");
    EXPECT_FALSE(login.OK);
    EXPECT_EQ(box->selectedText().toStdString(), "SECRET");  // selected, for typing again

    QTest::keyClicks(box, QStringLiteral("secret"));  // replaces the selection
    QTest::keyClick(box, Qt::Key_Return);             // the default button
    EXPECT_TRUE(login.OK);
    EXPECT_EQ(login.result(), QDialog::Accepted);
}

TEST(LoginWindow, CancelLeavesItNotAccepted)
{
    Ledger ledger;
    password::store(ledger.db(), QStringLiteral("secret"));
    LoginWindow login(ledger.db(), ledger.prompter());
    login.show();
    // Cancel closes the dialog without setting OK.
    login.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    EXPECT_FALSE(login.OK);
    EXPECT_FALSE(login.isVisible());
}

}  // namespace
