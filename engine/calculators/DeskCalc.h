#pragma once
// The desk calculator behind mivra_calc: a readout typed into digit by digit,
// four operations evaluated strictly left to right (2 + 3 × 4 = 20), per
// cent, sign change and clearing the entry. The readout and the arithmetic
// are double: this is a scratch pad, not a ledger amount.

#include <QString>
#include <variant>

class Prompter;

namespace calculators {

enum class Operation { None, Add, Subtract, Multiply, Divide, Equals };

class DeskCalc {
public:
    explicit DeskCalc(Prompter& prompter);

    // What the display shows: a number being typed keeps a trailing point
    // ("78."), a computed one is in the general form ("15", "0.5").
    const QString& readout() const { return m_readout; }

    void digit(int d);  // 0 to 9
    void decimalPoint();
    void operation(Operation op);
    void clearEntry();  // CE: the operands and the pending operation stay
    void changeSign();  // +/-
    void percent();     // %
    // A desk calculator's keys beyond its buttons: Backspace drops the last
    // digit typed; C (Esc) starts again from nothing.
    void backspace();
    void clearAll();

private:
    enum class Input { None, Number, Operator, ClearEntry, Percent };
    // An operand is the readout as typed, or a number computed from others.
    using Operand = std::variant<std::monostate, QString, double>;

    static double valueOf(const Operand& operand);
    static QString shown(double value);
    bool mayChangeReadout() const;

    Prompter& m_prompter;
    QString m_readout;
    Operand m_first;
    Operand m_second;
    bool m_decimal = false;
    int m_operands = 0;
    Input m_last = Input::None;
    Operation m_pending = Operation::None;
};

}  // namespace calculators
