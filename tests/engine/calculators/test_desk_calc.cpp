// The desk calculator's arithmetic and readout, key by key, without a window.

#include "TestSupport.h"
#include "calculators/DeskCalc.h"

#include <gtest/gtest.h>

using namespace calculators;

namespace {

// One character a click: digits, ".", "+", "-", "*" (X), "/", "=", "%",
// "E" CE, "N" +/-, "B" Backspace, "C" start again.
void run(DeskCalc& calc, const char* keys)
{
    for (const char* k = keys; *k; ++k) {
        switch (*k) {
        case '.':
            calc.decimalPoint();
            break;
        case '+':
            calc.operation(Operation::Add);
            break;
        case '-':
            calc.operation(Operation::Subtract);
            break;
        case '*':
            calc.operation(Operation::Multiply);
            break;
        case '/':
            calc.operation(Operation::Divide);
            break;
        case '=':
            calc.operation(Operation::Equals);
            break;
        case '%':
            calc.percent();
            break;
        case 'E':
            calc.clearEntry();
            break;
        case 'N':
            calc.changeSign();
            break;
        case 'B':
            calc.backspace();
            break;
        case 'C':
            calc.clearAll();
            break;
        default:
            ASSERT_TRUE(*k >= '0' && *k <= '9') << *k;
            calc.digit(*k - '0');
        }
    }
}

}  // namespace

TEST(DeskCalc, Sequences)
{
    struct Case {
        const char* keys;
        const char* readout;
    };
    const Case cases[] = {
        {"", "0."},
        {"78", "78."},
        {"78.5", "78.5"},
        {"7..5", "7.5"},  // a second point changes nothing
        {".5", "0.5"},
        {"007", "7."},  // leading zeros give way
        {"7+8=", "15"},
        {"7+8==", "15"},   // "=" again keeps the result
        {"7+8==2+", "2"},  // a number after "=" starts anew
        {"2+3*4=", "20"},  // left to right, no precedence
        {"10-4-3=", "3"},
        {"1/3=", "0.333333333333333"},
        {"0.1+0.2=", "0.3"},
        {"7+", "7."},     // the first operand is shown as typed
        {"7+*8=", "56"},  // a second operator replaces the first
        {"5+=", "5."},
        {"7+8E", "0."},
        {"7+8E2=", "9"},  // CE keeps the pending addition
        {"50%", "0.5"},
        {"5+%", "5."},      // % right after an operator does nothing
        {"7+8=%", "0.15"},  // ... but works on a result
        {"200+10%=", "200.1"},
        {"12N", "-12."},
        {"12NN", "12."},
        {"12N3", "-123."},
        {"3+N", "3."},  // +/- right after an operator does nothing
        {"7+8=N", "-15"},
        {"7+8=N+1=", "-14"},
        {"0N5", "-5."},
        {"123B", "12."},
        {"1.25B", "1.2"},
        {"1.B5", "15."},
        {"7B", "0."},
        {"7N B", "0."},
        {"7+8=B", "15"},  // a result is not an entry
        {"7+8C", "0."},
        {"7+8C2=", "2."},   // nothing pending after C
        {"9/0=+1=", "10"},  // after the warning the first operand goes on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ScriptedPrompter prompter;
        DeskCalc calc(prompter);
        std::string keys = c.keys;
        std::erase(keys, ' ');
        if (keys.find("/0") != std::string::npos)
            prompter.expect(QStringLiteral("除数不能为零"));
        run(calc, keys.c_str());
        EXPECT_EQ(calc.readout(), QString::fromLatin1(c.readout));
    }
}

TEST(DeskCalc, DivisionByZeroWarnsAndKeepsTheTypedFirstOperand)
{
    ScriptedPrompter prompter;
    DeskCalc calc(prompter);
    prompter.expect(QStringLiteral("除数不能为零"));
    run(calc, "9/0=");
    EXPECT_EQ(calc.readout(), QStringLiteral("9."));
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts().front().title, QStringLiteral("计算器"));
    // A computed first operand is shown in the general form.
    prompter.expect(QStringLiteral("除数不能为零"));
    run(calc, "C1+2/0.0=");
    EXPECT_EQ(calc.readout(), QStringLiteral("3"));
}

TEST(DeskCalc, AResultTooLargeWarnsAndKeepsTheFirstOperand)
{
    ScriptedPrompter prompter;
    DeskCalc calc(prompter);
    // 1e200 typed as digits: 1 followed by 200 zeros, then squared.
    const std::string big = "1" + std::string(200, '0');
    prompter.expect(QStringLiteral("计算结果超出范围！"));
    run(calc, (big + "*" + big + "=").c_str());
    EXPECT_EQ(calc.readout(), QStringLiteral("1") + QString(200, u'0') + u'.');
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts().front().title, QStringLiteral("计算器"));
    run(calc, "+1=");
    EXPECT_EQ(calc.readout(), QStringLiteral("1e+200"));
}
