/*
 * Runs a button-driven desk calculator. Digits, the point and backspace edit the readout text
 * while an entry is being typed. Each operator press counts an operand, and at the second it
 * applies the pending operation to m_first, shows the result and keeps it as the next first
 * operand. m_first holds either the typed text or a computed double, and is parsed only when an
 * operation needs its value.
 */
#include "calculators/DeskCalc.h"

#include "seams/Prompter.h"
#include "values/Number.h"

#include <QLocale>
#include <cmath>

namespace calculators {

namespace {
const QString kPoint = QStringLiteral(".");
}

DeskCalc::DeskCalc(Prompter& prompter) : m_prompter(prompter)
{
    clearAll();
}

void DeskCalc::clearAll()
{
    m_readout = QStringLiteral("0.");
    m_first = {};
    m_second = {};
    m_decimal = false;
    m_operands = 0;
    m_last = Input::None;
    m_pending = Operation::None;
}

void DeskCalc::digit(int d)
{
    // The first digit after an operator, a percent or a clear starts a fresh entry: readout "12."
    // then 5 gives "5.".
    if (m_last != Input::Number) {
        m_readout = kPoint;
        m_decimal = false;
    }
    const QChar typed(u'0' + d);
    if (m_decimal) {
        m_readout += typed;
    } else {
        // Digits go before the point: "12." then 3 gives "123.", and "-0." then 7 gives "-7.".
        QString whole = m_readout.left(m_readout.indexOf(u'.'));
        // A leading zero gives way to the next digit, as on any calculator.
        if (whole == QStringLiteral("0"))
            whole.clear();
        else if (whole == QStringLiteral("-0"))
            whole = QStringLiteral("-");
        m_readout = whole + typed + kPoint;
    }
    m_last = Input::Number;
}

void DeskCalc::decimalPoint()
{
    // A repeated point only sets m_decimal again, so "0.5" stays "0.5".
    if (m_last != Input::Number)
        m_readout = QStringLiteral("0.");
    m_decimal = true;
    m_last = Input::Number;
}

void DeskCalc::clearEntry()
{
    m_readout = QStringLiteral("0.");
    m_decimal = false;
    m_last = Input::ClearEntry;
}

bool DeskCalc::mayChangeReadout() const
{
    // Right after an operator the readout is the first operand, not an entry.
    return m_pending == Operation::Equals || m_last != Input::Operator;
}

void DeskCalc::changeSign()
{
    if (!mayChangeReadout())
        return;
    if (m_readout.startsWith(u'-'))
        m_readout.remove(0, 1);
    else
        m_readout.prepend(u'-');
}

void DeskCalc::percent()
{
    if (!mayChangeReadout())
        return;
    // For example, "50." becomes "0.5"; m_last becomes Percent, so the next digit starts a new
    // entry.
    m_readout = shown(valueOf(m_readout) / 100.0);
    m_last = Input::Percent;
}

void DeskCalc::backspace()
{
    // Backspace edits only an entry being typed; after an operator, a percent or a clear it does
    // nothing.
    if (m_last != Input::Number)
        return;
    if (m_decimal) {
        // "78." with the point typed looks like "78." without it.
        if (m_readout.endsWith(u'.'))
            m_decimal = false;
        else
            m_readout.chop(1);
        return;
    }
    // Without a typed point the last whole digit goes: "123." gives "12.", and "-5." gives "0.".
    QString whole = m_readout.left(m_readout.indexOf(u'.'));
    whole.chop(1);
    if (whole.isEmpty() || whole == QStringLiteral("-"))
        whole = QStringLiteral("0");
    m_readout = whole + kPoint;
}

void DeskCalc::operation(Operation op)
{
    const QString saved = m_readout;
    // Operators pressed in a row count one operand, so the later press only replaces the pending
    // operation.
    if (m_last != Input::Operator)
        ++m_operands;
    if (m_operands == 1) {
        m_first = m_readout;
    } else if (m_operands == 2) {
        m_second = saved;
        const double a = valueOf(m_first);
        const double b = valueOf(m_second);
        const Operand before = m_first;
        switch (m_pending) {
        case Operation::Add:
            m_first = a + b;
            break;
        case Operation::Subtract:
            m_first = a - b;
            break;
        case Operation::Multiply:
            m_first = a * b;
            break;
        case Operation::Divide:
            // Division by zero warns and leaves m_first as it was, so the readout goes back to the
            // first operand.
            if (b == 0.0)
                m_prompter.warn(QStringLiteral("除数不能为零"), QStringLiteral("计算器"));
            else
                m_first = a / b;
            break;
        // For example, 2 + 3 = 4 + makes 4 the first operand, not 5 + 4.
        case Operation::Equals:
            // After "=" a new number starts a new calculation.
            m_first = b;
            break;
        case Operation::None:
            break;
        }
        // A result beyond what a double holds would show "inf" and turn every
        // later step into "nan": refused like a division by zero.
        if (const double* computed = std::get_if<double>(&m_first); computed && !std::isfinite(*computed)) {
            m_prompter.warn(QStringLiteral("计算结果超出范围！"), QStringLiteral("计算器"));
            m_first = before;
        }
        if (const double* computed = std::get_if<double>(&m_first))
            m_readout = shown(*computed);
        else if (const QString* typed = std::get_if<QString>(&m_first))
            m_readout = *typed;
        // The result is the next first operand, so steps run left to right: 2 + 3 × 4 = gives 20.
        m_operands = 1;
    }
    m_last = Input::Operator;
    m_pending = op;
}

double DeskCalc::valueOf(const Operand& operand)
{
    if (const double* value = std::get_if<double>(&operand))
        return *value;
    if (const QString* text = std::get_if<QString>(&operand)) {
        // The readout is the calculator's own text: always with a point.
        if (const auto number = parseNumber(*text, QLocale::c()))
            return number->toDouble();
    }
    // Text that does not parse counts as 0.
    return 0.0;
}

QString DeskCalc::shown(double value)
{
    // -0.0 compares equal to 0.0, so both become +0.
    if (value == 0.0)
        value = 0.0;  // no "-0"
    // Fifteen significant digits in 'g' form drop trailing zeros, so 0.1 + 0.2 shows "0.3".
    return QString::number(value, 'g', 15);
}

}  // namespace calculators
