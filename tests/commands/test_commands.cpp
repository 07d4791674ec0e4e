// The menus and the toolbar over every real window of mivra. Each item runs
// a command by name: one a window offers, the window itself, or one of the
// main window's own; none looks for a button by its caption. A command no
// window offers is found here, not by a user whose menu item does nothing; a
// caption changed leaves its command working; the menu keys and the toolbar
// buttons reach the real windows.

#include "MainWindowFixture.h"
#include "Startup.h"
#include "WindowCommands.h"
#include "calculators/Register.h"
#include "cards/Register.h"
#include "instalments/Register.h"
#include "ledger/Register.h"
#include "reports/Register.h"

#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <set>

namespace {

// Every window the program registers, as mivra's composition root does.
void registerEveryWindow(MainWindow& main)
{
    registerShellWindows(main);
    cards::registerWindows(main);
    ledger::registerWindows(main);
    instalments::registerWindows(main);
    calculators::registerWindows(main);
    reports::registerWindows(main);
}

// The menu items and toolbar buttons whose command reaches nothing, each as
// "item: why". A window a command names is opened to look for the action it
// offers, as running the command would.
QStringList unreachableCommands(MainWindow& main)
{
    QStringList out;
    for (const auto& [item, command] : main.commandItems()) {
        const QString what = (item->objectName().isEmpty() ? item->text() : item->objectName()) + u':';
        if (command.window.isEmpty()) {
            if (!main.hasCommand(command.name))
                out << what + QStringLiteral(" no command ") + command.name;
            continue;
        }
        QWidget* target = main.isRegistered(command.window) ? main.openWindow(command.window) : nullptr;
        if (!target)
            out << what + QStringLiteral(" no window ") + command.window;
        else if (!command.name.isEmpty() && !offeredCommand(*target, command.name))
            out << what + u' ' + command.window + QStringLiteral(" offers no ") + command.name;
    }
    return out;
}

// Texts one to a line, as a failure shows them.
std::string lines(const QStringList& texts)
{
    return texts.join(u'\n').toStdString();
}

// Records the warnings given while it lives.
class Warnings {
public:
    Warnings() : m_previous(qInstallMessageHandler(record)) { s_current = this; }
    ~Warnings()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList seen;

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg && s_current)
            s_current->seen << text;
    }
    static inline Warnings* s_current = nullptr;
    QtMessageHandler m_previous;
};

class CommandsTest : public MainWindowTest {
protected:
    void open() { openMainWindow(registerEveryWindow); }

    QAction* item(const char* name) { return window->findChild<QAction*>(QString::fromUtf8(name)); }
    // The toolbar's plain button with this caption.
    QToolButton* toolButton(const char* caption)
    {
        auto* toolbar = window->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
        const auto actions = toolbar->actions();
        for (QAction* action : actions) {
            if (action->text() == QString::fromUtf8(caption))
                return qobject_cast<QToolButton*>(toolbar->widgetForAction(action));
        }
        return nullptr;
    }
    void close(const char* name)
    {
        if (QWidget* w = find(name))
            (w->isWindow() ? w : w->parentWidget())->close();
        keys::settle();
    }
};

TEST_F(CommandsTest, EveryMenuItemAndToolbarButtonRunsACommandThatIsThere)
{
    open();
    std::set<const QAction*> running;
    for (const auto& [item, command] : window->commandItems())
        running.insert(item);
    // Every item of every menu ...
    const auto menus = window->menuBar()->actions();
    for (const QAction* menu : menus) {
        const auto items = menu->menu()->actions();
        for (const QAction* item : items)
            EXPECT_EQ(running.contains(item), !item->isSeparator()) << item->objectName().toStdString();
    }
    // ... and every button of the toolbar but the drop-downs, which filter
    // the active window's rows.
    auto* toolbar = window->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    const auto tools = toolbar->actions();
    for (QAction* tool : tools) {
        auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(tool));
        const bool dropDown = button && button->menu();
        EXPECT_EQ(running.contains(tool), !tool->isSeparator() && !dropDown) << tool->text().toStdString();
    }
    // Each command is there: the main window's own or lent, or the window it
    // names with the action it names.
    EXPECT_EQ(lines(unreachableCommands(*window)), "");
}

TEST_F(CommandsTest, ACommandNoWindowOffersIsFoundAndToldNotSilentlyDropped)
{
    // A spending list with its button captioned 新增消费 that offers no
    // command: a window that forgot to offer it, or offers it under another name.
    openMainWindow([](MainWindow& main) {
        registerEveryWindow(main);
        main.registerWindow(QStringLiteral("xiaofei"), [](MainWindow&) -> QWidget* {
            auto* list = new QWidget;
            new QPushButton(QStringLiteral("新增消费"), list);
            offerCommand(*list, QStringLiteral("新增"), [] {});
            return list;
        });
    });
    EXPECT_EQ(lines(unreachableCommands(*window)), "mnuguanli新增消费: xiaofei offers no 新增消费\n"
                                                   "新消费: xiaofei offers no 新增消费");

    // Run, each way that reaches nothing says so and answers false.
    Warnings warnings;
    EXPECT_FALSE(window->runCommand({QStringLiteral("xiaofei"), QStringLiteral("新增消费")}));
    EXPECT_FALSE(window->runCommand({QStringLiteral("无此窗口"), QStringLiteral("新增消费")}));
    EXPECT_FALSE(window->runCommand({QString(), QStringLiteral("无此命令")}));
    EXPECT_EQ(lines(warnings.seen), "The window \"xiaofei\" offers no command \"新增消费\".\n"
                                    "No window is registered as \"无此窗口\".\n"
                                    "The main window has no command \"无此命令\".");
    EXPECT_TRUE(window->runCommand({QStringLiteral("xiaofei"), QStringLiteral("新增")}));
}

TEST_F(CommandsTest, ACaptionChangedLeavesItsCommandWorking)
{
    ledger.addCard(QStringLiteral("6222"), QStringLiteral("5"));
    open();
    struct List {
        const char* list;
        const char* item;  // the menu item that runs its "new" command
        const char* command;
        const char* editor;
    };
    const List lists[] = {
        {"xiaofei", "mnuguanli新增消费", "新增消费", "xf_0"},
        {"frmhuankuan", "mnuguanli新增还款", "新增还款", "bq_0"},
        {"frmfenqi", "mnuguanli新增分期", "新增分期", "ff_0"},
        {"frmdocument", "mnuguanli新增卡片", "新增信用卡", "frm_0"},
        {"mivra_yinhang", nullptr, "新增银行信息", "mivra_0"},
    };
    for (const List& l : lists) {
        SCOPED_TRACE(l.list);
        ASSERT_TRUE(window->openWindow(QString::fromLatin1(l.list)));
        auto* add = control<QPushButton>(l.list, "Command1");
        ASSERT_TRUE(add);
        add->setText(QStringLiteral("另一个名字"));
        // The menu item (or the command by its name) ...
        if (l.item)
            item(l.item)->trigger();
        else
            EXPECT_TRUE(window->runCommand({QString::fromLatin1(l.list), QString::fromUtf8(l.command)}));
        keys::settle();
        EXPECT_TRUE(find(l.editor));
        close(l.editor);
        ASSERT_FALSE(find(l.editor));
        // ... and the button under its new caption run the same command.
        add->click();
        keys::settle();
        EXPECT_TRUE(find(l.editor));
        close(l.editor);
    }

    // The calculator's modes: its boxes are found by their names.
    ASSERT_TRUE(window->openWindow(QStringLiteral("mivra_fenqicalc")));
    auto* spending = control<QCheckBox>("mivra_fenqicalc", "Check1");
    auto* cash = control<QCheckBox>("mivra_fenqicalc", "Check2");
    ASSERT_TRUE(spending && cash);
    spending->setText(QStringLiteral("甲"));
    cash->setText(QStringLiteral("乙"));
    const std::pair<const char*, bool> modes[] = {{"mnuView取现计算器", false}, {"mnuView分期计算器", true}};
    for (const auto& [menuItem, spendingMode] : modes) {
        SCOPED_TRACE(menuItem);
        item(menuItem)->trigger();
        keys::settle();
        EXPECT_EQ(spending->isChecked(), spendingMode);
        EXPECT_EQ(cash->isChecked(), !spendingMode);
        // The number of periods counts in the spending mode alone.
        EXPECT_EQ(control<QWidget>("mivra_fenqicalc", "Combo2")->isVisible(), spendingMode);
    }
}

TEST_F(CommandsTest, MenuKeysAndToolbarButtonsReachTheRealWindows)
{
    ledger.addCard(QStringLiteral("6222"), QStringLiteral("5"));
    struct Way {
        const char* what;
        QKeyCombination key;  // pressed on the main window, or
        const char* tool;     // the toolbar button clicked
        std::vector<const char*> opens;
    };
    const Way ways[] = {
        {"Ctrl+N", Qt::CTRL | Qt::Key_N, nullptr, {"xiaofei", "xf_0"}},
        {"Ctrl+H", Qt::CTRL | Qt::Key_H, nullptr, {"frmhuankuan", "bq_0"}},
        {"Ctrl+F", Qt::CTRL | Qt::Key_F, nullptr, {"frmfenqi", "ff_0"}},
        {"Ctrl+K", Qt::CTRL | Qt::Key_K, nullptr, {"frmdocument", "frm_0"}},
        {"F2", Qt::Key_F2, nullptr, {"mivra_yinhang"}},
        {"F3", Qt::Key_F3, nullptr, {"frmdocument"}},
        {"F4", Qt::Key_F4, nullptr, {"xiaofei"}},
        {"F5", Qt::Key_F5, nullptr, {"frmhuankuan"}},
        {"F6", Qt::Key_F6, nullptr, {"frmfenqi"}},
        {"F7", Qt::Key_F7, nullptr, {"frmdocchaxun"}},
        {"F12", Qt::Key_F12, nullptr, {"frmAbout"}},
        {"新消费", {}, "新消费", {"xiaofei", "xf_0"}},
        {"新还款", {}, "新还款", {"frmhuankuan", "bq_0"}},
        {"看帐单", {}, "看帐单", {"frmdocchaxun"}},
        {"新卡片", {}, "新卡片", {"frmdocument", "frm_0"}},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        open();
        if (way.tool) {
            QToolButton* button = toolButton(way.tool);
            ASSERT_TRUE(button);
            button->click();
            keys::settle();
        } else {
            press(way.key);
        }
        for (const char* name : way.opens)
            EXPECT_TRUE(find(name)) << name;
        // The window opened last is the active one: an editor before its list.
        QWidget* last = find(way.opens.back());
        EXPECT_TRUE(last && window->activeChild() == last);
        window.reset();
    }
}

}  // namespace
