/*
 * Holds the main window's menu bar and toolbar buttons as tables. Each table is a function-local
 * static, built on its first call and returned by reference from then on. Every entry pairs what
 * the user sees with a Command. own makes a command the main window runs itself. opens names only
 * a window. A pair sets both a window and a command: that window is opened first, and then the
 * command it offers is triggered. A separator has a null caption and only a name.
 */
#include "MainMenus.h"

#include "WindowNames.h"

namespace mainmenus {

namespace {

// The main window's own command, or one a subsystem lent it.
Command own(const QString& name)
{
    // The window part is empty, so MainWindow::runCommand looks the name up among its registered
    // commands. An unknown name only logs a warning and returns false.
    return {{}, name};
}

// The window `name`, opened or brought forward.
Command opens(const QString& name)
{
    // The command name is empty, so runCommand opens the window, or brings it forward, and stops
    // there.
    return {name, {}};
}

Item separator(const char* name)
{
    // buildMenus adds a separator for the null caption and gives it this objectName, with no key
    // or command.
    return {nullptr, name, {}, {}};
}

}  // namespace

const std::vector<Menu>& menus()
{
    using namespace window;
    using namespace command;
    // MainWindow::leaveKeysToMenus collects the shortcuts set here and strips them from every MDI
    // frame's own menu. Ctrl+W therefore reaches "关闭(&C)" instead of being ambiguous.
    static const std::vector<Menu> table = {
        {"文件(&F)",
         "mnuFile",
         {
             {"关闭(&C)", "mnuFileClose", Qt::CTRL | Qt::Key_W, own(kCloseWindow)},
             separator("mnuFileBar0"),
             {"导出(&T)", "mnuFilemnufile导出", {}, opens(kCardExport)},
             {"导出当前列表…", "mnuFile导出当前列表", {}, own(kExportList)},
             {"导入账单…", "mnuFile导入账单", {}, own(kImportStatement)},
             {"恢复备份…", "mnuFileRestore", {}, opens(kRestore)},
             separator("mnuFileBar1"),
             {"退出(&X)", "mnuFileExit", {}, own(kExit)},
         }},
        {"编辑(&E)",
         "mnuEdit",
         {
             {"撤销", "mnuEditUndo", Qt::CTRL | Qt::Key_Z, own(kUndo)},
             {"重做", "mnuEditRedo", Qt::CTRL | Qt::Key_Y, own(kRedo)},
             separator("mnuEditBar0"),
             {"剪切(&T)", "mnuEditCut", Qt::CTRL | Qt::Key_X, own(kCut)},
             {"复制(&C)", "mnuEditCopy", Qt::CTRL | Qt::Key_C, own(kCopy)},
             {"粘贴(&P)", "mnuEditPaste", Qt::CTRL | Qt::Key_V, own(kPaste)},
             {"选项(&O)...", "mnuViewOptions", {}, opens(kOptions)},
         }},
        {"功能(&V)",
         "mnuView",
         {
             {"分期计算器", "mnuView分期计算器", {}, {kCostCalculator, kSpendingMode}},
             {"取现计算器", "mnuView取现计算器", {}, {kCostCalculator, kCashMode}},
             {"系统计算器", "mnuView系统计算器", {}, opens(kDeskCalculator)},
             separator("mnuViewBar0"),
             {"刷卡推荐", "mnuView刷卡推荐", {}, opens(kCardAdvice)},
             {"消费统计", "mnuView消费统计", {}, opens(kStats)},
         }},
        {"新增(&N)",
         "mnuNew",
         {
             {"新增消费(&X)", "mnuguanli新增消费", Qt::CTRL | Qt::Key_N, {kSpendingList, kNewSpending}},
             {"新增还款(&H)", "mnuguanli新增还款", Qt::CTRL | Qt::Key_H, {kRepaymentList, kNewRepayment}},
             separator("mnumnuguanliBar1"),
             {"新增分期(&F)", "mnuguanli新增分期", Qt::CTRL | Qt::Key_F, {kInstalmentList, kNewInstalment}},
             {"新增卡片(&K)", "mnuguanli新增卡片", Qt::CTRL | Qt::Key_K, {kCardList, kNewCard}},
         }},
        {"查询(&C)",
         "mnuchaxun",
         {
             {"银行信息(&Y)", "mnuchaxun银行信息", Qt::Key_F2, opens(kBankList)},
             {"卡片信息(&K)", "mnuchaxun卡片信息", Qt::Key_F3, opens(kCardList)},
             separator("mnumnuchaxunBar0"),
             {"近期还款(&J)", "mnuchaxun近期还款", Qt::Key_F8, own(kRecentRepayments)},
             {"消费查询(&X)", "mnuchaxun消费查询", Qt::Key_F4, opens(kSpendingList)},
             {"还款查询(&H)", "mnuchaxun还款查询", Qt::Key_F5, opens(kRepaymentList)},
         }},
        {"管理(&G)",
         "mnuguanli",
         {
             {"分期管理(&F)", "mnuguanli分期管理", Qt::Key_F6, opens(kInstalmentList)},
             separator("mnumnuguanliBar0"),
             {"帐户管理(&Z)", "mnuchaxun帐单统计", Qt::Key_F7, opens(kStatementOverview)},
         }},
        {"帮助(&H)",
         "mnuHelp",
         {
             {"帮助(&H)", "mnuHelphelp", Qt::Key_F1, own(kHelp)},
             {"关于(&A) ", "mnuHelpAbout", Qt::Key_F12, opens(kAbout)},
         }},
    };
    return table;
}

const std::vector<ToolButton>& toolButtons()
{
    using namespace window;
    using namespace command;
    // A pair such as {kSpendingList, kNewSpending} opens that list and then triggers the command
    // the list offers by that name. If the list offers no such command, a warning is logged and
    // nothing else happens.
    static const std::vector<ToolButton> table = {
        {"关闭", "关闭当前窗口", own(kCloseWindow)},
        {"剪切", "剪切已选中的内容", own(kCut)},
        {"复制", "复制已选中的内容", own(kCopy)},
        {"粘贴", "粘贴已选中的内容", own(kPaste)},
        {"新消费", "增加新的消费", {kSpendingList, kNewSpending}},
        {"新还款", "增加新的还款", {kRepaymentList, kNewRepayment}},
        {"看帐单", "查看包含有交易的所有信用卡", opens(kStatementOverview)},
        {"新卡片", "增加新的信用卡", {kCardList, kNewCard}},
    };
    return table;
}

}  // namespace mainmenus
