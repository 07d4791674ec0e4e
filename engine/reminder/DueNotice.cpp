#include "reminder/DueNotice.h"

#include "values/ShownText.h"

#include "cards/CardLookup.h"

#include <QStringList>
#include <algorithm>

namespace reminder {

namespace {
// How a user names the card: its name, else its bank, with the last four digits
// of its number. Never the whole number: a notification may show on a locked
// screen.
QString cardText(const DueAmount& card)
{
    QString name = shown::withoutDirectionControls(card.name).trimmed();
    if (name.isEmpty())
        name = shown::withoutDirectionControls(card.bank).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("信用卡");
    const QString number = card.number.trimmed();
    return number.isEmpty() ? name : name + lastFour(number);
}

QString amountText(Money amount)
{
    return amount.toString() + QStringLiteral(" 元");
}
}  // namespace

Notice dueNotice(std::vector<DueAmount> cards)
{
    std::stable_sort(cards.begin(), cards.end(),
                     [](const DueAmount& a, const DueAmount& b) { return a.dueDate < b.dueDate; });
    QStringList lines;
    Money total;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const DueAmount& card = cards[i];
        total += card.due;
        if (i < kNoticeLines) {
            lines << QStringLiteral("%1：%2，%3月%4日到期")
                         .arg(cardText(card), amountText(card.due))
                         .arg(card.dueDate.month())
                         .arg(card.dueDate.day());
        }
    }
    if (cards.size() > kNoticeLines)
        lines << QStringLiteral("另有 %1 张卡待还款").arg(cards.size() - kNoticeLines);
    if (cards.size() > 1)
        lines << QStringLiteral("合计：") + amountText(total);
    return {QStringLiteral("信用卡还款提醒"), lines.join(u'\n')};
}

}  // namespace reminder
