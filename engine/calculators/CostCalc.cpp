#include "calculators/CostCalc.h"

#include "cards/CardLookup.h"
#include "seams/Prompter.h"
#include "values/Number.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace calculators {

namespace {

const QString kTitle = QStringLiteral("提示");
const QString kChoose = QStringLiteral("选");
const QString kCrLf = QStringLiteral("\r\n");

// The most periods a plan may have: far beyond any bank's offer, and small
// enough that dividing an amount by it cannot overflow.
constexpr std::int64_t kMaxPeriods = std::numeric_limits<std::int32_t>::max();

std::optional<double> readRate(const QString& text)
{
    const auto number = parseNumber(text);
    if (!number)
        return std::nullopt;
    const double value = number->toDouble();
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// `value` rounded to `places` decimal places, half to even, as a scaled whole
// number. Near a half the double is read as the shortest decimal that gives
// it back, so that 0.125 computed from typed numbers rounds as the decimal it
// stands for and not as the binary fraction next to it.
std::optional<std::int64_t> scaledRounded(double value, int places)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double scaled = value * std::pow(10.0, places);
    // Far from a half (and inside 64 bits) the binary value rounds the same way
    // as the decimal one: the quick way serves the daily interest of long loans.
    constexpr double kInt64Edge = 9.0e18;
    const double fraction = scaled - std::floor(scaled);
    if (std::abs(scaled) < kInt64Edge && std::abs(fraction - 0.5) > 1e-9 * std::max(1.0, std::abs(scaled)))
        return static_cast<std::int64_t>(std::nearbyint(scaled));
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc())
        return std::nullopt;
    const auto number = parseNumber(QString::fromLatin1(buffer, end - buffer), QLocale::c());
    if (!number)
        return std::nullopt;
    return number->toScaledInteger(places);
}

// An amount worked out from a rate, rounded to `places` (at most four) decimal
// places; nothing when it does not fit.
std::optional<Money> moneyRounded(double yuan, int places)
{
    const auto scaled = scaledRounded(yuan, places);
    if (!scaled)
        return std::nullopt;
    std::int64_t factor = 1;
    for (int i = places; i < 4; ++i)
        factor *= 10;
    std::int64_t units = 0;
    if (__builtin_mul_overflow(*scaled, factor, &units))
        return std::nullopt;
    return Money::fromUnits(units);
}

std::optional<Money> sum(Money a, Money b)
{
    std::int64_t units = 0;
    if (__builtin_add_overflow(a.units(), b.units(), &units))
        return std::nullopt;
    return Money::fromUnits(units);
}

double asYuan(Money m)
{
    return static_cast<double>(m.units()) / static_cast<double>(Money::kScale);
}

bool unchosen(const QString& text)
{
    return text.isEmpty() || text == kChoose;
}

bool isEmptyOrZeroRate(const QString& text)
{
    const auto rate = readRate(text);
    return !rate || *rate == 0.0;
}

bool isEmptyOrZeroAmount(const QString& text)
{
    const auto amount = Money::parseAmount(text);
    return !amount || amount->isZero();
}

// A whole number of periods from 1 up; nothing for any other text.
std::optional<std::int64_t> readPeriods(const QString& text)
{
    const auto number = parseNumber(text);
    // Digits carry no trailing zeros: a negative exponent means a fraction.
    if (!number || number->negative || number->isZero() || number->exponent < 0)
        return std::nullopt;
    const auto count = number->toScaledInteger(0);
    if (!count || *count > kMaxPeriods)
        return std::nullopt;
    return count;
}

class Checker {
public:
    explicit Checker(Prompter& prompter) : m_prompter(prompter) {}
    // Shows the message of the first check that fails.
    bool fails(bool failed, const char* message)
    {
        if (failed && !m_failed) {
            m_prompter.tell(QString::fromUtf8(message), kTitle);
            m_failed = true;
        }
        return m_failed;
    }

private:
    Prompter& m_prompter;
    bool m_failed = false;
};

std::optional<CostResult> tooLarge(Prompter& prompter)
{
    prompter.tell(QStringLiteral("计算结果超出范围！"), kTitle);
    return std::nullopt;
}

}  // namespace

QString CostResult::report() const
{
    const bool spending = mode == CostMode::Spending;
    const QString gap = kCrLf + kCrLf;
    return QStringLiteral("计算完成！") + gap + (spending ? QStringLiteral("消费模式") : QStringLiteral("取现模式"))
           + gap + (spending ? QStringLiteral("消费金额：") : QStringLiteral("取现金额：")) + amount.toString()
           + (spending ? QStringLiteral("        期数:") : QStringLiteral("        天数:")) + QString::number(count)
           + gap + QStringLiteral("总还款额：") + total.toString() + gap
           + (spending ? QStringLiteral("每期还款额：") : QStringLiteral("每天还款额：")) + perPeriod.toString() + gap
           + QStringLiteral("合计手续费：") + fee.toString() + gap;
}

std::optional<CostResult> calculateCost(Prompter& prompter, const CostForm& form)
{
    const bool cash = form.cash;
    Checker check(prompter);
    if (check.fails(form.spending == form.cash, "您想算消费还是取现？")
        || check.fails(isEmptyOrZeroRate(form.feeRate), "手续费必须输入！")
        || check.fails(cash && isEmptyOrZeroRate(form.dailyRate), "日利率必须输入！")
        || check.fails(cash && isEmptyOrZeroAmount(form.minimumFee), "取现手续费必须输入！")
        || check.fails(isEmptyOrZeroAmount(form.amount), "消费金额必须输入！")
        || check.fails(unchosen(form.billingDay) || !isNumeric(form.billingDay), "请选择帐单日！")
        || check.fails(unchosen(form.dueDay) || !isNumeric(form.dueDay), "请选择还款日！")
        // A period count of 0 or a fraction would divide by nothing sensible.
        || check.fails(!cash && !readPeriods(form.periods), "请选择期数！")
        || check.fails(unchosen(form.feeUnit), "请选择手续费按月或按年！")
        || check.fails(!cash && form.feeUnit != QStringLiteral("月") && form.feeUnit != QStringLiteral("年"),
                       "请选择手续费按月或按年！"))
        return std::nullopt;

    CostResult result;
    result.mode = cash ? CostMode::Cash : CostMode::Spending;
    result.amount = *Money::parseAmount(form.amount);
    const Money a = result.amount;
    double rate = *readRate(form.feeRate);
    if (form.feeUnit == QStringLiteral("年")) {
        // A yearly rate becomes a monthly one, kept to five places.
        const auto monthly = scaledRounded(rate / 12.0, 5);
        if (!monthly)
            return tooLarge(prompter);
        rate = static_cast<double>(*monthly) / 1e5;
    }

    if (!cash) {
        const std::int64_t n = *readPeriods(form.periods);
        const double fee = asYuan(a) * static_cast<double>(n) * rate / 100.0;
        const auto feeAmount = moneyRounded(fee, 4);
        const auto feeShown = moneyRounded(fee, 2);
        const auto total = feeAmount ? sum(a, *feeAmount) : std::nullopt;
        if (!total || !feeShown)
            return tooLarge(prompter);
        result.count = n;
        result.total = *total;
        result.perPeriod = total->dividedRoundedToFen(n);
        result.fee = *feeShown;
        return result;
    }

    if (form.repayDate <= form.spendDate) {
        prompter.tell(QStringLiteral("还款日期错误！"), kTitle);
        return std::nullopt;
    }
    const double daily = *readRate(form.dailyRate);
    const Money minimum = *Money::parseAmount(form.minimumFee);
    const auto byRate = moneyRounded(asYuan(a) * rate / 100.0, 4);
    if (!byRate)
        return tooLarge(prompter);
    auto total = sum(a, *byRate > minimum ? *byRate : minimum);
    const std::int64_t days = form.spendDate.daysTo(form.repayDate);
    // Interest is charged every day on the amount, the fee and the interest
    // so far; each day's interest is an amount of its own.
    for (std::int64_t day = 0; total && day < days; ++day) {
        const auto interest = moneyRounded(asYuan(*total) * daily / 100.0, 4);
        total = interest ? sum(*total, *interest) : std::nullopt;
    }
    if (!total)
        return tooLarge(prompter);
    const Money rounded = total->dividedRoundedToFen(1);
    const auto fee = sum(rounded, -a);
    if (!fee)
        return tooLarge(prompter);
    result.count = days;
    result.total = rounded;
    result.perPeriod = rounded.dividedRoundedToFen(days);
    result.fee = *fee;
    return result;
}

QString guardNumberBox(Prompter& prompter, NumberBox kind, QString text)
{
    const auto reads = [kind](const QString& t) {
        return kind == NumberBox::Rate ? readRate(t).has_value() : Money::parseAmount(t).has_value();
    };
    // Each replacement is itself a change of the box and is tested again.
    while (!reads(text)) {
        prompter.tell(QStringLiteral("只能输入数字与小数点！"), kTitle);
        if (text.size() < 2)
            text = QStringLiteral("0");
        else
            text.chop(1);
    }
    return text;
}

QString noCardLabel()
{
    return QStringLiteral("银行：请选择      卡类型：请选择");
}

std::optional<CardDays> pickCard(Db& db, Prompter& prompter, const QString& number, const QStringList& listed)
{
    if (!listed.contains(number)) {
        prompter.tell(QStringLiteral("您所输入的卡号有误！"), kTitle);
        return std::nullopt;
    }
    return cardDays(db, number);
}

std::optional<CardDays> cardDays(Db& db, const QString& number)
{
    const std::optional<Card> card = loadCard(db, number);
    if (!card)
        return std::nullopt;
    return CardDays{QStringLiteral("银行：") + card->bank + QStringLiteral("      卡类型：") + card->name,
                    card->billingDay, card->dueDay};
}

}  // namespace calculators
