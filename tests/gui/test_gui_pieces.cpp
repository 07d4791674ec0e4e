#include "AccessibleCombo.h"
#include "ErrorReport.h"
#include "OperationError.h"
#include "TestSupport.h"

#include <QComboBox>
#include <gtest/gtest.h>

TEST(comboHasText, MatchesAnItemExactly)
{
    QComboBox box;
    box.setEditable(true);
    box.addItems({QStringLiteral("招商银行"), QStringLiteral("ABC Bank")});
    const std::pair<const char*, bool> cases[] = {
        {"招商银行", true}, {"ABC Bank", true}, {"abc bank", false}, {"招商", false}, {"", false},
    };
    for (const auto& [text, has] : cases) {
        box.setEditText(QString::fromUtf8(text));
        EXPECT_EQ(comboHasText(box), has) << text;
    }
}

TEST(reportOperationError, AFatalReportIsShownAndEndsTheProgramADatabaseFailureDoesNot)
{
    ScriptedPrompter prompter;
    const QString report = errorReportText(QStringLiteral("XF_0_CM1_01"), true);
    prompter.expect(report);
    try {
        reportOperationError(prompter, FatalError(report));
        ADD_FAILURE() << "the program went on";
    } catch (const ProgramExited& e) {
        EXPECT_NE(e.code, 0);
    }

    prompter.expect(QString());
    reportOperationError(prompter, DbError("disk I/O error", 10, 10));
    ASSERT_EQ(prompter.prompts().size(), 2u);
    EXPECT_TRUE(prompter.prompts()[1].text.startsWith(QStringLiteral("数据库操作失败，本次操作没有保存任何内容。")));
}
