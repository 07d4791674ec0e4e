#pragma once
// The names of the programs' windows and of the commands the windows offer,
// each spelt once. A window's name is its objectName: the main window
// registers, opens and finds a child by it, an editor names the list it
// belongs to by it, and the tests find the window by it. A command's name is
// the objectName of the action a window offers (WindowCommands.h), which the
// menus and the toolbar trigger; it stays when a button's caption changes.
//
// The names are kept as the original program had them: tests and the
// accessibility readers know the windows by these words.

#include <QString>

namespace window {

// The main window and the start of the ledger (shell/).
inline const QString kMain = QStringLiteral("frmMain");
inline const QString kLogin = QStringLiteral("frmLogin");
inline const QString kSplash = QStringLiteral("frmSplash");
inline const QString kOptions = QStringLiteral("frmOptions");
inline const QString kAbout = QStringLiteral("frmAbout");
inline const QString kRestore = QStringLiteral("frmRestore");
inline const QString kRecoveryCode = QStringLiteral("frmRecoveryCode");
inline const QString kRecoveryInput = QStringLiteral("frmRecoveryInput");

// Cards and banks (cards/).
inline const QString kCardList = QStringLiteral("frmdocument");
inline const QString kCardEditor = QStringLiteral("frm_0");
inline const QString kBankList = QStringLiteral("mivra_yinhang");
inline const QString kBankEditor = QStringLiteral("mivra_0");
inline const QString kCardExport = QStringLiteral("frmdaochu");

// Spending, repayments and statements (ledger/).
inline const QString kSpendingList = QStringLiteral("xiaofei");
inline const QString kSpendingEditor = QStringLiteral("xf_0");
inline const QString kRepaymentList = QStringLiteral("frmhuankuan");
inline const QString kRepaymentEditor = QStringLiteral("bq_0");
inline const QString kStatementOverview = QStringLiteral("frmdocchaxun");

// Instalment plans (instalments/).
inline const QString kInstalmentList = QStringLiteral("frmfenqi");
inline const QString kInstalmentEditor = QStringLiteral("ff_0");

// Calculators (calculators/).
inline const QString kCostCalculator = QStringLiteral("mivra_fenqicalc");
inline const QString kDeskCalculator = QStringLiteral("mivra_calc");

// Reports and the statement import (reports/).
inline const QString kCardAdvice = QStringLiteral("frmtuijian");
inline const QString kStats = QStringLiteral("frmtongji");
inline const QString kImportPreview = QStringLiteral("frmImport");
inline const QString kImportColumns = QStringLiteral("frmImportColumns");
inline const QString kImportProgress = QStringLiteral("frmImportProgress");

// The reminder, the start program's one window (reminder/).
inline const QString kReminder = QStringLiteral("Form1");

}  // namespace window

namespace command {

// What the lists offer: each opens its editor for a new row.
inline const QString kNewSpending = QStringLiteral("新增消费");
inline const QString kNewRepayment = QStringLiteral("新增还款");
inline const QString kNewInstalment = QStringLiteral("新增分期");
inline const QString kNewCard = QStringLiteral("新增信用卡");
inline const QString kNewBank = QStringLiteral("新增银行信息");

// What the cost calculator offers: the mode it calculates in.
inline const QString kSpendingMode = QStringLiteral("消费");
inline const QString kCashMode = QStringLiteral("取现");

// The main window's own, which it registers itself.
inline const QString kCloseWindow = QStringLiteral("关闭");
inline const QString kExit = QStringLiteral("退出");
inline const QString kUndo = QStringLiteral("撤销");
inline const QString kRedo = QStringLiteral("重做");
inline const QString kCut = QStringLiteral("剪切");
inline const QString kCopy = QStringLiteral("复制");
inline const QString kPaste = QStringLiteral("粘贴");
inline const QString kRecentRepayments = QStringLiteral("近期还款");
inline const QString kHelp = QStringLiteral("帮助");

// What the subsystems lend the main window's menus (MainWindow::registerCommand).
inline const QString kExportList = QStringLiteral("mnuFile导出当前列表");
inline const QString kImportStatement = QStringLiteral("mnuFile导入账单");

}  // namespace command
