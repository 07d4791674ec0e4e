// Every window of both programs as a screen reader reads it: opened the way
// the menus open it, in each of its modes, and walked through Qt's
// accessibility interface. Each control the user can reach has a name; a
// control with a label is named by the label's words; two controls of one
// window share a name only when the window's labels show those same words.
// A line per window tells how many named controls it has.

#include "AboutWindow.h"
#include "AccessibleCombo.h"
#include "FlexGrid.h"
#include "LoginWindow.h"
#include "MainWindow.h"
#include "Platform.h"
#include "ReminderWindow.h"
#include "SplashWindow.h"
#include "Startup.h"
#include "TestSupport.h"
#include "calculators/Register.h"
#include "cards/Register.h"
#include "instalments/Register.h"
#include "ledger/Register.h"
#include "reports/Register.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A label's words as a name: without the mnemonic ("(&P)" or the mark
// alone), the colon and blanks.
QString spokenWords(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\(&\\w\\)")));
    text.remove(u'&');
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    while (text.endsWith(QChar(0xFF1A)) || text.endsWith(u':'))
        text.chop(1);
    return text;
}

bool isControlRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Table:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Slider:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

// Controls whose parts (the list of a combo box, the cells of a grid, the
// text of a date box) belong to the control itself.
bool isWhole(QAccessible::Role role)
{
    return role == QAccessible::ComboBox || role == QAccessible::Table || role == QAccessible::List
           || role == QAccessible::Tree || role == QAccessible::SpinBox || role == QAccessible::ScrollBar;
}

struct Control {
    QString name;
    QString what;  // for the failure message: class and objectName
    QWidget* widget = nullptr;
};

void collect(QAccessibleInterface* iface, std::vector<Control>& out, int depth = 0)
{
    if (!iface || depth > 40)
        return;
    const int count = iface->childCount();
    for (int i = 0; i < count; ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (!child || !child->isValid())
            continue;
        // Another window (a child of the MDI area, a menu) is read on its own.
        auto* widget = qobject_cast<QWidget*>(child->object());
        if (widget && widget->isWindow())
            continue;
        if (qobject_cast<QMdiArea*>(widget))
            continue;
        // The viewport of a scroll area (a chart, a grid) is the area itself.
        if (auto* area = widget ? qobject_cast<QAbstractScrollArea*>(widget->parentWidget()) : nullptr;
            area && area->viewport() == widget)
            continue;
        const QAccessible::State state = child->state();
        const QAccessible::Role role = child->role();
        if (state.invisible || role == QAccessible::ScrollBar)
            continue;
        if (isControlRole(role) || state.focusable) {
            QString what = child->object() ? QString::fromLatin1(child->object()->metaObject()->className())
                                                 + QLatin1Char(' ') + child->object()->objectName()
                                           : QStringLiteral("item %1").arg(i);
            out.push_back({child->text(QAccessible::Name).trimmed(), what, widget});
        }
        if (!isWhole(role))
            collect(child, out, depth + 1);
    }
}

// Reads `window` as a screen reader does and checks every control's name;
// prints the window with its count of named controls.
void audit(QWidget* window, const QString& title)
{
    ASSERT_TRUE(window) << title.toStdString();
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
    ASSERT_TRUE(root);
    EXPECT_FALSE(root->text(QAccessible::Name).trimmed().isEmpty()) << title.toStdString() << ": window has no name";
    std::vector<Control> controls;
    collect(root, controls);

    QStringList labelWords;
    const auto labels = window->findChildren<QLabel*>();
    for (const QLabel* label : labels) {
        if (!label->isVisibleTo(window))
            continue;
        labelWords += spokenWords(label->text());
        // A label is read by what it shows: a name set on it would hide that.
        if (!label->text().isEmpty() && !label->accessibleName().isEmpty())
            ADD_FAILURE() << title.toStdString() << ": label " << label->objectName().toStdString() << " shows "
                          << label->text().toStdString() << " but is read as " << label->accessibleName().toStdString();
        // A control with a label is named by the label's words (by one of
        // its lines, when the label says more than what the control is).
        if (QWidget* buddy = label->buddy(); buddy && buddy->isVisibleTo(window)) {
            const QString name = QAccessible::queryAccessibleInterface(buddy)->text(QAccessible::Name);
            QStringList lines;
            for (const QString& line : label->text().split(u'\n'))
                lines += spokenWords(line);
            EXPECT_TRUE(lines.contains(spokenWords(name)))
                << title.toStdString() << ": " << buddy->objectName().toStdString() << " is read as "
                << name.toStdString() << " but labelled " << label->text().toStdString();
        }
    }

    int named = 0;
    QHash<QString, int> uses;
    for (const Control& c : controls) {
        if (c.name.isEmpty()) {
            ADD_FAILURE() << title.toStdString() << ": " << c.what.toStdString() << " has no name";
            continue;
        }
        ++named;
        ++uses[c.name];
    }
    for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
        // The same words twice are right only where the window shows them
        // as a label.
        if (it.value() > 1 && !labelWords.contains(spokenWords(it.key())))
            ADD_FAILURE() << title.toStdString() << ": " << it.value() << " controls named " << it.key().toStdString();
    }
    std::printf("[ accessible names ] %s: %d named controls\n", qPrintable(title), named);
    std::fflush(stdout);
}

class AccessibilityTest : public ::testing::Test {
protected:
    AccessibilityTest() : platform({ledger.folder(), ledger.folder() + QStringLiteral("/autostart"), ledger.folder()})
    {
        installAccessibleComboNames();
        window = std::make_unique<MainWindow>(ledger.ctx(), platform);
        registerShellWindows(*window);
        cards::registerWindows(*window);
        ledger::registerWindows(*window);
        instalments::registerWindows(*window);
        calculators::registerWindows(*window);
        reports::registerWindows(*window);
        window->resize(1200, 760);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    QWidget* open(const char* name)
    {
        QWidget* w = window->openWindow(QString::fromLatin1(name));
        settle();
        return w;
    }
    QWidget* find(const char* name) { return window->findWindow(QString::fromLatin1(name)); }
    void close(const char* name)
    {
        if (QWidget* w = find(name)) {
            if (auto* frame = qobject_cast<QWidget*>(w->parentWidget()); frame && !w->isWindow())
                frame->close();
            else
                w->close();
        }
        settle();
    }
    // Opens the list and runs its "new" command, as the menu item "新增…" does.
    QWidget* openNew(const char* list, const char* command, const char* editor)
    {
        EXPECT_TRUE(window->runCommand({QString::fromLatin1(list), QString::fromUtf8(command)}));
        settle();
        return find(editor);
    }
    // Picks an entry as the user does: the box's handler runs.
    static void choose(QComboBox* box, const QString& entry)
    {
        const int index = box->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
        settle();
    }
    // Double-clicks a data row of the list's grid: the list opens its editor.
    QWidget* openRow(const char* list, int row, const char* editor)
    {
        QWidget* w = open(list);
        auto* grid = w ? w->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1")) : nullptr;
        EXPECT_TRUE(grid && grid->rows() > row) << list;
        if (!grid || grid->rows() <= row)
            return nullptr;
        grid->setRow(row);
        emit grid->dblClick();
        settle();
        return find(editor);
    }

    // A bank, two cards, spending unpaid and repaid, a repayment and an
    // instalment plan: every list has rows and every editor a stored mode.
    void fillLedger()
    {
        Db& db = ledger.db();
        db.execute(R"(INSERT INTO bank ("名称", "简称") VALUES ('招商银行', '招行'))");
        const std::int64_t card = ledger.addCard(QStringLiteral("6225880011112222"), QStringLiteral("5"));
        ledger.addCard(QStringLiteral("6225880033334444"), QStringLiteral("12"));
        db.execute(R"(UPDATE card SET "发卡行" = '招商银行')");
        ledger.addSpending(card, QStringLiteral("2024-03-01 00:00:00"), yuan("120"));
        ledger.addSpending(card, QStringLiteral("2024-02-01 00:00:00"), yuan("80"), true);
        db.execute(R"(UPDATE cardzhang SET "已消费金额" = ?1 WHERE "卡号id" = ?2)", yuan("120"), QString::number(card));
        db.execute(R"(INSERT INTO cardhuan ("卡号id", "还款日期", "还款金额", "备注") VALUES (?1, ?2, ?3, '无'))",
                   QString::number(card), QStringLiteral("2024-02-20 00:00:00"), yuan("80"));
        db.execute(R"(INSERT INTO cardfenqi ("卡号id", "分期日期", "分期金额", "分期期数", "分期费用",)"
                   R"( "每期还款金额", "备注") VALUES (?1, '2024-02-01 00:00:00', ?2, 2, ?3, ?4, '无'))",
                   QString::number(card), yuan("180"), yuan("0"), yuan("90"));
    }

    Ledger ledger;
    Platform platform;
    std::unique_ptr<MainWindow> window;
};

}  // namespace

TEST_F(AccessibilityTest, MainWindowWithItsToolbarAndStatusBar)
{
    // The status bar's panels are read by what they show.
    window->tick();
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(window->statusPanel(i))->text(QAccessible::Name).isEmpty());
    audit(window.get(), QStringLiteral("主窗口 frmMain"));
    // Too narrow for every tool: the toolbar's extension button shows.
    window->resize(420, 500);
    settle();
    auto* more = window->findChild<QToolBar*>(QStringLiteral("Toolbar1"))
                     ->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_TRUE(more);
    EXPECT_TRUE(more->isVisible());
    audit(window.get(), QStringLiteral("主窗口 frmMain（窄，工具栏扩展按钮）"));
}

TEST_F(AccessibilityTest, ShellWindows)
{
    LoginWindow login(ledger.db(), ledger.prompter());
    login.show();
    audit(&login, QStringLiteral("登录 frmLogin"));
    SplashWindow splash;
    splash.show();
    audit(&splash, QStringLiteral("启动画面 frmSplash"));
    audit(open("frmOptions"), QStringLiteral("选项设置（修改密码） frmOptions"));
    audit(open("frmAbout"), QStringLiteral("关于 frmAbout"));
    audit(open("frmRestore"), QStringLiteral("恢复备份 frmRestore"));
    close("frmRestore");
}

TEST_F(AccessibilityTest, CardAndBankWindows)
{
    audit(openNew("frmdocument", "新增信用卡", "frm_0"), QStringLiteral("信用卡管理 frm_0（新增）"));
    close("frm_0");
    audit(openNew("mivra_yinhang", "新增银行信息", "mivra_0"), QStringLiteral("银行信息 mivra_0（新增）"));
    close("mivra_0");
    fillLedger();
    window->reloadWindow(QStringLiteral("frmdocument"));
    window->reloadWindow(QStringLiteral("mivra_yinhang"));
    settle();
    audit(find("frmdocument"), QStringLiteral("卡片管理 frmdocument"));
    audit(openRow("frmdocument", 1, "frm_0"), QStringLiteral("信用卡管理 frm_0（已存）"));
    close("frm_0");
    // A card that shares the limit of the holder's cards: the box that picks
    // them shows, under a caption that counts them.
    ledger.db().execute(R"(UPDATE card SET "持卡人" = '张三')");
    QWidget* editor = openNew("frmdocument", "新增信用卡", "frm_0");
    ASSERT_TRUE(editor);
    editor->findChild<QLineEdit*>(QStringLiteral("Text1(2)"))->setText(QStringLiteral("6225880055556666"));
    editor->findChild<QLineEdit*>(QStringLiteral("Text1(4)"))->setText(QStringLiteral("张三"));
    choose(editor->findChild<QComboBox*>(QStringLiteral("Combo1")), QStringLiteral("招商银行"));
    ledger.prompter().expect(QStringLiteral("确认卡号输入正确？\r6225880055556666"), Answer::Yes);
    choose(editor->findChild<QComboBox*>(QStringLiteral("Combo4")), QStringLiteral("否"));
    EXPECT_TRUE(editor->findChild<QComboBox*>(QStringLiteral("Combo5"))->isVisible());
    audit(editor, QStringLiteral("信用卡管理 frm_0（组成共用额度）"));
    close("frm_0");

    audit(find("mivra_yinhang"), QStringLiteral("银行信息列表 mivra_yinhang"));
    audit(openRow("mivra_yinhang", 1, "mivra_0"), QStringLiteral("银行信息 mivra_0（已存）"));
    close("mivra_0");
    audit(open("frmdaochu"), QStringLiteral("导出 frmdaochu"));
    close("frmdaochu");
}

TEST_F(AccessibilityTest, SpendingRepaymentAndStatementWindows)
{
    audit(open("frmdocchaxun"), QStringLiteral("帐单查询 frmdocchaxun（无行）"));
    close("frmdocchaxun");
    fillLedger();
    audit(openNew("xiaofei", "新增消费", "xf_0"), QStringLiteral("消费 xf_0（新增）"));
    close("xf_0");
    audit(find("xiaofei"), QStringLiteral("消费查询 xiaofei"));
    // Rows newest first: the unpaid spending, then the repaid one (read only).
    audit(openRow("xiaofei", 1, "xf_0"), QStringLiteral("消费 xf_0（已存）"));
    close("xf_0");
    audit(openRow("xiaofei", 2, "xf_0"), QStringLiteral("消费 xf_0（已还，只读）"));
    close("xf_0");

    audit(openNew("frmhuankuan", "新增还款", "bq_0"), QStringLiteral("还款 bq_0（新增）"));
    close("bq_0");
    audit(find("frmhuankuan"), QStringLiteral("还款查询 frmhuankuan"));
    audit(openRow("frmhuankuan", 1, "bq_0"), QStringLiteral("还款 bq_0（已存，只读）"));
    close("bq_0");
    close("frmhuankuan");

    audit(open("frmdocchaxun"), QStringLiteral("帐单查询 frmdocchaxun（有行）"));
    audit(openRow("frmdocchaxun", 1, "bq_0"), QStringLiteral("还款 bq_0（由帐单预填）"));
    close("bq_0");
}

TEST_F(AccessibilityTest, InstalmentWindows)
{
    fillLedger();
    audit(openNew("frmfenqi", "新增分期", "ff_0"), QStringLiteral("分期 ff_0（新增）"));
    close("ff_0");
    audit(find("frmfenqi"), QStringLiteral("分期管理 frmfenqi"));
    audit(openRow("frmfenqi", 1, "ff_0"), QStringLiteral("分期 ff_0（已存）"));
    close("ff_0");
}

TEST_F(AccessibilityTest, CalculatorsInEachMode)
{
    EXPECT_TRUE(window->runCommand({QStringLiteral("mivra_fenqicalc"), QStringLiteral("消费")}));
    settle();
    audit(find("mivra_fenqicalc"), QStringLiteral("分期计算器 mivra_fenqicalc（消费）"));
    EXPECT_TRUE(window->runCommand({QStringLiteral("mivra_fenqicalc"), QStringLiteral("取现")}));
    settle();
    audit(find("mivra_fenqicalc"), QStringLiteral("取现计算器 mivra_fenqicalc（取现）"));
    audit(open("mivra_calc"), QStringLiteral("计算器 mivra_calc"));
}

TEST_F(AccessibilityTest, ReportWindowsAndTheReminder)
{
    fillLedger();
    audit(open("frmtuijian"), QStringLiteral("刷卡推荐 frmtuijian"));
    audit(open("frmtongji"), QStringLiteral("消费统计 frmtongji"));
    ReminderWindow reminder(ledger.ctx(), platform);
    reminder.show();
    settle();
    audit(&reminder, QStringLiteral("近期还款提醒 Form1（start）"));
}

// The combo box speaks its label as its name and the entry shown as its
// value, with a buddy label as with a name set on it.
TEST_F(AccessibilityTest, ComboBoxNameIsItsLabelAndItsValueTheEntryShown)
{
    QWidget form;
    auto* label = new QLabel(QStringLiteral("发卡银行："), &form);
    auto* byBuddy = new QComboBox(&form);
    byBuddy->addItems({QStringLiteral("请下拉选择"), QStringLiteral("招商银行")});
    label->setBuddy(byBuddy);
    auto* byName = new QComboBox(&form);
    byName->setEditable(true);
    byName->setEditText(QStringLiteral("请下拉选择"));
    byName->setAccessibleName(QStringLiteral("最后还款日"));
    form.show();

    QAccessibleInterface* buddyIface = QAccessible::queryAccessibleInterface(byBuddy);
    EXPECT_EQ(buddyIface->role(), QAccessible::ComboBox);
    EXPECT_EQ(buddyIface->text(QAccessible::Name).toStdString(), "发卡银行：");
    EXPECT_EQ(buddyIface->text(QAccessible::Value).toStdString(), "请下拉选择");
    QAccessibleInterface* nameIface = QAccessible::queryAccessibleInterface(byName);
    EXPECT_EQ(nameIface->text(QAccessible::Name).toStdString(), "最后还款日");
    EXPECT_EQ(nameIface->text(QAccessible::Value).toStdString(), "请下拉选择");
    // Its parts: the drop-down list, and the text box that takes the typing.
    ASSERT_EQ(nameIface->childCount(), 2);
    EXPECT_EQ(nameIface->child(1)->object(), static_cast<QObject*>(byName->lineEdit()));
    EXPECT_EQ(nameIface->focusChild()->object(), static_cast<QObject*>(byName->lineEdit()));
    EXPECT_EQ(nameIface->indexOfChild(nameIface->child(0)), 0);
}
