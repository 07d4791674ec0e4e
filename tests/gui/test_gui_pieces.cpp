/*
 * Tests three GUI helpers on real Qt widgets. An editable combo box has its text only when that
 * text equals an item exactly. Card entries fill a box so that the drop-down list and a screen
 * reader show each card's name, while the item text, search and completion use the number. A fatal
 * error report ends the program, while a database failure only prompts.
 */
#include "AccessibleCombo.h"
#include "CardCombo.h"
#include "ErrorReport.h"
#include "OperationError.h"
#include "TestSupport.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <gtest/gtest.h>

TEST(comboHasText, MatchesAnItemExactly)
{
    QComboBox box;
    box.setEditable(true);
    box.addItems({QStringLiteral("招商银行"), QStringLiteral("ABC Bank")});
    // A different case, a prefix and an empty text each fail to match: only the exact item text
    // counts.
    const std::pair<const char*, bool> cases[] = {
        {"招商银行", true}, {"ABC Bank", true}, {"abc bank", false}, {"招商", false}, {"", false},
    };
    for (const auto& [text, has] : cases) {
        box.setEditText(QString::fromUtf8(text));
        EXPECT_EQ(comboHasText(box), has) << text;
    }
}

TEST(fillCardEntries, TheListNamesTheCardsWhileTheTextStaysTheNumber)
{
    installAccessibleComboNames();
    QComboBox box;
    box.setEditable(true);
    box.setInsertPolicy(QComboBox::NoInsert);
    const std::vector<CardEntry> cards = {
        {QStringLiteral("6225880011112222"), QStringLiteral("招行白金（尾号2222）")},
        {QStringLiteral("4367420033334444"), QStringLiteral("4367420033334444")},
    };
    // Filled twice, as an editor opened again fills it: the same two entries.
    for (int fill = 0; fill < 2; ++fill)
        fillCardEntries(box, cards);
    box.addItem(QStringLiteral("1001"));  // an item added the plain way
    // With no current item, the edit shows a placeholder that matches no item; picking index 0
    // below must replace it.
    box.setCurrentIndex(-1);
    box.setEditText(QStringLiteral("请选择卡号"));
    box.show();

    // What the list draws and a screen reader reads for each entry; the
    // texts the windows compare with.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(box.view());
    ASSERT_TRUE(list);
    const QStringList shown = {cards[0].entry, cards[1].entry, QStringLiteral("1001")};
    const QStringList numbers = {cards[0].number, cards[1].number, QStringLiteral("1001")};
    // Three, not five: the second fill added no duplicates, and the plain item follows the two
    // cards.
    ASSERT_EQ(box.count(), 3);
    ASSERT_EQ(list->childCount(), 3);
    for (int i = 0; i < box.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(box.view()->model()->index(i, 0).data(Qt::DisplayRole).toString(), shown[i]);
        EXPECT_EQ(list->child(i)->text(QAccessible::Name), shown[i]);
        EXPECT_EQ(box.itemText(i), numbers[i]);
        EXPECT_EQ(box.findText(numbers[i]), i);
    }
    // The card's name is only drawn, never stored as item text, so searching for it finds nothing.
    EXPECT_EQ(box.findText(cards[0].entry), -1);

    // Picked, the box shows and speaks the number; typing completes a number.
    box.setCurrentIndex(0);
    EXPECT_EQ(box.currentText(), cards[0].number);
    EXPECT_EQ(box.lineEdit()->text(), cards[0].number);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&box)->text(QAccessible::Value), cards[0].number);
    // A prefix of the second number completes to the whole number, not to its name.
    box.completer()->setCompletionPrefix(QStringLiteral("4367"));
    EXPECT_EQ(box.completer()->currentCompletion(), cards[1].number);
}

TEST(reportOperationError, AFatalReportIsShownAndEndsTheProgramADatabaseFailureDoesNot)
{
    ScriptedPrompter prompter;
    const QString report = errorReportText(QStringLiteral("XF_0_CM1_01"), true);
    prompter.expect(report);
    try {
        reportOperationError(prompter, FatalError(report));
        // Reached only if reportOperationError returns after a fatal error.
        ADD_FAILURE() << "the program went on";
    } catch (const ProgramExited& e) {
        EXPECT_NE(e.code, 0);
    }

    prompter.expect(QString());
    // A database failure returns normally, and its prompt is the second one recorded, after the
    // fatal one.
    reportOperationError(prompter, DbError("disk I/O error", 10, 10));
    ASSERT_EQ(prompter.prompts().size(), 2u);
    EXPECT_TRUE(prompter.prompts()[1].text.startsWith(QStringLiteral("数据库操作失败，本次操作没有保存任何内容。")));
}
