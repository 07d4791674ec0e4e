// The two calculators inside a real main window: opened from the menu, the
// cost calculator's modes, card prefill, number boxes and report, and the
// desk calculator driven by clicks and by real key presses.

#include "MainWindow.h"
#include "Platform.h"
#include "Register.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test gets a main window with the calculators registered and the ledger's clock fixed on 20
// March 2024, so every date the windows derive from today can be written out in full below.
class CalcWindowsTest : public ::testing::Test {
protected:
    // The platform reads ledger.folder() here, which works only because ledger is declared before
    // platform; the second of its three folders is an autostart subfolder.
    CalcWindowsTest() : platform({ledger.folder(), ledger.folder() + QStringLiteral("/autostart"), ledger.folder()})
    {
        // Set before the window exists, so nothing the window builds can see a different today.
        ledger.clock().setToday(QDate(2024, 3, 20));
        window = std::make_unique<MainWindow>(ledger.ctx(), platform);
        calculators::registerWindows(*window);
        window->resize(1000, 720);
        window->show();
    }

    // Triggers the menu action found by its object name, then returns the active MDI child; a
    // missing action records a failure but still returns whatever child is active, which may be
    // null.
    QWidget* menu(const char* item)
    {
        auto* action = window->findChild<QAction*>(QString::fromUtf8(item));
        EXPECT_TRUE(action) << item;
        if (action)
            action->trigger();
        // Lets the events posted by the trigger run, so the window the action opens is the active
        // child when it is read.
        QCoreApplication::processEvents();
        return window->activeChild();
    }

    // Looks a child up by type and object name and records a failure when it is absent; a null
    // window gives null instead of crashing, so one missing control fails the check without
    // aborting the test.
    template <typename T>
    T* control(QWidget* w, const QString& name)
    {
        T* found = w ? w->findChild<T*>(name) : nullptr;
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }

    // Saves what the window looks like when PAYDOVE_SHOTS names a folder.
    void shot(QWidget* w, const char* name)
    {
        // Without the variable the shot is skipped, so normal runs write no files.
        const QString folder = qEnvironmentVariable("PAYDOVE_SHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(150);  // the buttons pressed by keys come back up
        // The calculator's parent is its frame in the MDI area, so the picture includes the title
        // bar.
        w->parentWidget()->grab().save(folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
    }

    // Members are destroyed in reverse order, so the window goes before the platform and ledger it
    // was built on.
    Ledger ledger;
    Platform platform;
    std::unique_ptr<MainWindow> window;
};

}  // namespace

TEST_F(CalcWindowsTest, CostCalculatorSwitchesModesFromTheMenu)
{
    QWidget* calc = menu("mnuView分期计算器");
    ASSERT_TRUE(calc);
    EXPECT_EQ(calc->objectName(), QStringLiteral("mivra_fenqicalc"));
    EXPECT_EQ(calc->windowTitle(), QStringLiteral("分期计算器"));
    auto* spending = control<QCheckBox>(calc, QStringLiteral("Check1"));
    auto* cash = control<QCheckBox>(calc, QStringLiteral("Check2"));
    auto* unit = control<QComboBox>(calc, QStringLiteral("Combo3"));
    auto* periods = control<QComboBox>(calc, QStringLiteral("Combo2"));
    auto* repayDate = control<QDateEdit>(calc, QStringLiteral("DTPicker2"));
    auto* daily = control<QLineEdit>(calc, QStringLiteral("Text4"));
    // The spending layout: 月 with two units, the periods box and its label shown, the repayment
    // date and its label hidden, and the daily box disabled.
    const auto spendingShown = [&] {
        EXPECT_TRUE(spending->isChecked());
        EXPECT_FALSE(cash->isChecked());
        EXPECT_EQ(unit->currentText(), QStringLiteral("月"));
        EXPECT_EQ(unit->count(), 2);
        EXPECT_TRUE(periods->isVisible());
        EXPECT_TRUE(control<QLabel>(calc, QStringLiteral("Label3(6)"))->isVisible());
        EXPECT_FALSE(repayDate->isVisible());
        EXPECT_FALSE(control<QLabel>(calc, QStringLiteral("Label3(13)"))->isVisible());
        EXPECT_FALSE(daily->isEnabled());
    };
    spendingShown();

    // The other entry while the window is open: the same window, the other mode.
    EXPECT_EQ(menu("mnuView取现计算器"), calc);
    // The cash layout: 笔 as the only unit, the periods box hidden and both cash boxes enabled.
    EXPECT_FALSE(spending->isChecked());
    EXPECT_TRUE(cash->isChecked());
    EXPECT_EQ(unit->currentText(), QStringLiteral("笔"));
    EXPECT_EQ(unit->count(), 1);
    EXPECT_FALSE(periods->isVisible());
    EXPECT_TRUE(repayDate->isVisible());
    // The repayment date starts one month after today: 2024-03-20 gives 2024-04-20.
    EXPECT_EQ(repayDate->date(), QDate(2024, 4, 20));
    EXPECT_TRUE(daily->isEnabled());
    EXPECT_TRUE(control<QLineEdit>(calc, QStringLiteral("Text5"))->isEnabled());

    // Going back restores the whole spending layout, so the same lambda checks it again.
    menu("mnuView分期计算器");
    spendingShown();

    // A user's click on the ticked box clears it: no mode, the layout stays.
    QTest::mouseClick(spending, Qt::LeftButton, {}, QPoint(5, spending->height() / 2));
    // Clicking five pixels in at mid-height hits the indicator, like a user; only the tick goes,
    // not the layout.
    EXPECT_FALSE(spending->isChecked());
    EXPECT_FALSE(cash->isChecked());
    EXPECT_TRUE(periods->isVisible());
    // Registered before the click, because the prompt is shown during it.
    ledger.prompter().expect(QStringLiteral("您想算消费还是取现？"));
    control<QPushButton>(calc, QStringLiteral("Command1"))->click();
    // Clicking 取现 sets its mode up.
    QTest::mouseClick(cash, Qt::LeftButton, {}, QPoint(5, cash->height() / 2));
    // A user's click on the other box ticks it and switches the layout to cash.
    EXPECT_TRUE(cash->isChecked());
    EXPECT_TRUE(repayDate->isVisible());
}

TEST_F(CalcWindowsTest, CostCalculatorFillsItsCardsAndDaysAndReports)
{
    // Card with billing day 8; the update gives it a bank and a name, so its label reads 金卡.
    const std::int64_t id = ledger.addCard(QStringLiteral("6225880011112222"), QStringLiteral("8"));
    ledger.db().execute(R"(UPDATE card SET "发卡行" = ?1, "卡名称" = ?2 WHERE "编号" = ?3)", QStringLiteral("招商银行"),
                        QStringLiteral("金卡"), id);
    // The second card, billing day 12, has no name, so its label falls back to 卡 and its number.
    ledger.addCard(QStringLiteral("4367420033334444"), QStringLiteral("12"));
    QWidget* calc = menu("mnuView分期计算器");
    ASSERT_TRUE(calc);
    auto* card = control<QComboBox>(calc, QStringLiteral("Combo1"));
    auto* billingDay = control<QComboBox>(calc, QStringLiteral("Combo4"));
    ASSERT_EQ(card->count(), 2);
    // The list names each card by name and last four digits; the box's text is the number.
    EXPECT_EQ(card->itemData(0, Qt::DisplayRole).toString(), QStringLiteral("金卡（尾号2222）"));
    EXPECT_EQ(card->itemText(1), QStringLiteral("4367420033334444"));
    auto* label = control<QLabel>(calc, QStringLiteral("Label2"));
    // 31 billing days and 36 period choices.
    EXPECT_EQ(billingDay->count(), 31);
    EXPECT_EQ(control<QComboBox>(calc, QStringLiteral("Combo2"))->count(), 36);
    // The purchase date starts on today.
    EXPECT_EQ(control<QDateEdit>(calc, QStringLiteral("DTPicker1"))->date(), QDate(2024, 3, 20));

    // The card the box shows is the card whose days the calculation takes:
    // on opening, picked, typed whole, picked again after another.
    const auto pick = [card](int index) {
        // setCurrentIndex does not emit activated in Qt, so the signal is emitted by hand, as a
        // user's pick from the list would.
        card->setCurrentIndex(index);
        emit card->activated(index);
    };
    const auto type = [card](const char* number) {
        // Selecting all first makes the typed digits replace the number shown.
        card->lineEdit()->selectAll();
        QTest::keyClicks(card->lineEdit(), QString::fromUtf8(number));
    };
    // Each step runs its action, then checks the number in the box, the billing day, and the card
    // name at the end of the label.
    const struct {
        const char* step;
        std::function<void()> act;
        const char* number;
        const char* day;
        const char* cardName;
    } steps[] = {
        {"opened", [] {}, "6225880011112222", "8", "金卡"},
        {"picked", [&] { pick(1); }, "4367420033334444", "12", "卡4367420033334444"},
        {"picked back", [&] { pick(0); }, "6225880011112222", "8", "金卡"},
        {"typed", [&] { type("4367420033334444"); }, "4367420033334444", "12", "卡4367420033334444"},
        {"typed back", [&] { type("6225880011112222"); }, "6225880011112222", "8", "金卡"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        EXPECT_EQ(card->currentText(), QString::fromUtf8(s.number));
        EXPECT_EQ(billingDay->currentText(), QString::fromUtf8(s.day));
        // Combo5 keeps 25 whichever card is shown.
        EXPECT_EQ(control<QComboBox>(calc, QStringLiteral("Combo5"))->currentText(), QStringLiteral("25"));
        EXPECT_TRUE(label->text().endsWith(QStringLiteral("卡类型：") + QString::fromUtf8(s.cardName)))
            << label->text().toStdString();
    }
    // After the last step the first card is shown again, so the whole label is its bank and name.
    EXPECT_EQ(label->text(), QStringLiteral("银行：招商银行      卡类型：金卡"));

    // A mistyped number confirmed with Enter is refused; the labels stay.
    card->lineEdit()->selectAll();
    // The text goes to the combo after its line edit was selected, so 1234 replaces the number.
    QTest::keyClicks(card, QStringLiteral("1234"));
    ledger.prompter().expect(QStringLiteral("您所输入的卡号有误！"));
    // Enter looks the typed number up; 1234 matches no card, so the prompt appears and the label
    // keeps the last good card.
    QTest::keyClick(card, Qt::Key_Return);
    EXPECT_EQ(label->text(), QStringLiteral("银行：招商银行      卡类型：金卡"));

    // Rate 0.5, amount 600, 12 periods: the expected figures fit 600 × 0.5% × 12 = 36 in fees, 636
    // in total and 636 / 12 = 53 a period.
    QTest::keyClicks(control<QLineEdit>(calc, QStringLiteral("Text3")), QStringLiteral("0.5"));
    QTest::keyClicks(control<QLineEdit>(calc, QStringLiteral("Text6")), QStringLiteral("600"));
    control<QComboBox>(calc, QStringLiteral("Combo2"))->setEditText(QStringLiteral("12"));
    auto* report = control<QPlainTextEdit>(calc, QStringLiteral("Text7"));
    QTest::mouseClick(control<QPushButton>(calc, QStringLiteral("Command1")), Qt::LeftButton);
    EXPECT_EQ(report->toPlainText(),
              QStringLiteral("计算完成！\n\n消费模式\n\n消费金额：600        期数:12\n\n总还款额：636\n\n"
                             "每期还款额：53\n\n合计手续费：36\n\n"));
    shot(calc, "fenqicalc-spending");

    // A result too small to show leaves the report as it was.
    auto* amount = control<QLineEdit>(calc, QStringLiteral("Text6"));
    // At 0.01 the same rate over 12 periods comes to 0.0006 in fees, and the report still holding
    // 636 shows it was not rewritten.
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("0.01"));
    QTest::mouseClick(control<QPushButton>(calc, QStringLiteral("Command1")), Qt::LeftButton);
    EXPECT_TRUE(report->toPlainText().contains(QStringLiteral("636")));

    // The menu switches the open window to cash mode; the amount box and the report are the same
    // widgets as before.
    menu("mnuView取现计算器");
    QTest::keyClicks(control<QLineEdit>(calc, QStringLiteral("Text4")), QStringLiteral("0.05"));
    QTest::keyClicks(control<QLineEdit>(calc, QStringLiteral("Text5")), QStringLiteral("10"));
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("500"));
    auto* feeRate = control<QLineEdit>(calc, QStringLiteral("Text3"));
    // Selecting first replaces the 0.5 typed in spending mode with 1.
    feeRate->selectAll();
    QTest::keyClicks(feeRate, QStringLiteral("1"));
    // From 20 March to 9 April is 11 + 9 = 20 days, the 天数 in the report; 515.12 / 20 = 25.756
    // rounds to 25.76 a day.
    control<QDateEdit>(calc, QStringLiteral("DTPicker2"))->setDate(QDate(2024, 4, 9));
    QTest::mouseClick(control<QPushButton>(calc, QStringLiteral("Command1")), Qt::LeftButton);
    EXPECT_EQ(report->toPlainText(),
              QStringLiteral("计算完成！\n\n取现模式\n\n取现金额：500        天数:20\n\n总还款额：515.12\n\n"
                             "每天还款额：25.76\n\n合计手续费：15.12\n\n"));
    shot(calc, "fenqicalc-cash");
}

TEST_F(CalcWindowsTest, CostCalculatorCalculatesWithTheCardItOpensWith)
{
    // A single card with billing day 8 is the one the box shows on opening.
    ledger.addCard(QStringLiteral("6225880011112222"), QStringLiteral("8"));
    QWidget* calc = menu("mnuView分期计算器");
    ASSERT_TRUE(calc);
    // No card picked by hand: the one shown is the one used, and the
    // prompter fails the test on "请选择帐单日！".
    QTest::keyClicks(control<QLineEdit>(calc, QStringLiteral("Text3")), QStringLiteral("0.5"));
    QTest::keyClicks(control<QLineEdit>(calc, QStringLiteral("Text6")), QStringLiteral("600"));
    control<QComboBox>(calc, QStringLiteral("Combo2"))->setEditText(QStringLiteral("12"));
    // Calculating without picking a card must find that card's billing day and finish.
    QTest::mouseClick(control<QPushButton>(calc, QStringLiteral("Command1")), Qt::LeftButton);
    EXPECT_TRUE(
        control<QPlainTextEdit>(calc, QStringLiteral("Text7"))->toPlainText().startsWith(QStringLiteral("计算完成！")));
}

TEST_F(CalcWindowsTest, NumberBoxesRefuseWhatIsNoNumber)
{
    QWidget* calc = menu("mnuView分期计算器");
    ASSERT_TRUE(calc);
    auto* amount = control<QLineEdit>(calc, QStringLiteral("Text6"));
    // The box is focused first so the key clicks behave as typing.
    amount->setFocus();
    QTest::keyClicks(amount, QStringLiteral("12"));
    ledger.prompter().expect(QStringLiteral("只能输入数字与小数点！"));
    // A letter is refused with the prompt and leaves the text as it was.
    QTest::keyClicks(amount, QStringLiteral("a"));
    EXPECT_EQ(amount->text(), QStringLiteral("12"));
    // The first Backspace leaves 1 and shows nothing; only emptying the box brings the prompt.
    QTest::keyClick(amount, Qt::Key_Backspace);
    // An emptied box shows the message and becomes 0.
    ledger.prompter().expect(QStringLiteral("只能输入数字与小数点！"));
    QTest::keyClick(amount, Qt::Key_Backspace);
    EXPECT_EQ(amount->text(), QStringLiteral("0"));
    // Only the horizontal bits are compared, so any vertical alignment is allowed.
    EXPECT_EQ(amount->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST_F(CalcWindowsTest, DeskCalculatorWorksByClicksAndKeys)
{
    QWidget* calc = menu("mnuView系统计算器");
    ASSERT_TRUE(calc);
    EXPECT_EQ(calc->objectName(), QStringLiteral("mivra_calc"));
    EXPECT_EQ(calc->windowTitle(), QStringLiteral("计算器"));
    auto* frame = qobject_cast<QMdiSubWindow*>(calc->parentWidget());
    ASSERT_TRUE(frame);
    // The calculator's frame offers minimize but not maximize.
    EXPECT_FALSE(frame->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(frame->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    auto* readout = control<QLineEdit>(calc, QStringLiteral("Readout"));
    EXPECT_EQ(readout->text(), QStringLiteral("0."));

    const auto click = [&](const char* name) {
        QTest::mouseClick(control<QPushButton>(calc, QString::fromLatin1(name)), Qt::LeftButton);
    };
    // 7 + 8 = gives 15, and Cancel then leaves 15 on the clipboard.
    click("Number(7)");
    click("Operator(1)");
    click("Number(8)");
    click("Operator(4)");
    EXPECT_EQ(readout->text(), QStringLiteral("15"));
    click("Cancel");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("15"));

    // The keys, pressed as the user does: they reach the calculator, which
    // keeps the focus when its buttons are clicked.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(QApplication::focusWidget(), calc);
    // The readout shows only the last number typed, 4.
    QTest::keyClicks(calc, QStringLiteral("2+3*4"));
    EXPECT_EQ(readout->text(), QStringLiteral("4."));
    // Return gives 20, so the keys are worked left to right: (2 + 3) × 4, not 2 + 3 × 4 = 14.
    QTest::keyClick(calc, Qt::Key_Return);
    EXPECT_EQ(readout->text(), QStringLiteral("20"));
    QTest::keyClicks(calc, QStringLiteral("12.5"));
    // Backspace drops the 5 and leaves the point: 12.
    QTest::keyClick(calc, Qt::Key_Backspace);
    EXPECT_EQ(readout->text(), QStringLiteral("12."));
    QTest::keyClicks(calc, QStringLiteral("/4"));
    // The keypad Enter, with its modifier, works like Return: 12 / 4 = 3.
    QTest::keyClick(calc, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(readout->text(), QStringLiteral("3"));
    QTest::keyClick(calc, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("3"));
    // Escape clears the readout back to 0.
    QTest::keyClick(calc, Qt::Key_Escape);
    EXPECT_EQ(readout->text(), QStringLiteral("0."));

    // Dividing by zero shows the prompt and leaves 9 in the readout.
    ledger.prompter().expect(QStringLiteral("除数不能为零"));
    QTest::keyClicks(calc, QStringLiteral("9/0="));
    EXPECT_EQ(readout->text(), QStringLiteral("9."));
    ASSERT_FALSE(ledger.prompter().prompts().empty());
    // The prompt carries the calculator's title.
    EXPECT_EQ(ledger.prompter().prompts().back().title, QStringLiteral("计算器"));
    // 50% turns the entry into 0.5.
    QTest::keyClicks(calc, QStringLiteral("50%"));
    EXPECT_EQ(readout->text(), QStringLiteral("0.5"));
    shot(calc, "calc");
}
