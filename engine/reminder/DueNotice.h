#pragma once
// The words of the desktop notification that the reminder posts: a title and
// a few short lines, the cards due soonest first, and the total. Plain text;
// the notifier escapes it where the desktop reads markup.

#include "reminder/DueCards.h"

#include <QString>
#include <vector>

namespace reminder {

struct Notice {
    QString title;
    QString body;

    bool operator==(const Notice&) const = default;
};

// A notification is a small box: beyond this many cards the body says how
// many more there are, and the total still counts every card.
inline constexpr int kNoticeLines = 5;

// The notice for `cards`, the cards with an amount due, in any order. One
// line per card, "招行金卡（尾号1234）：1520.5 元，6月25日到期", soonest first (in
// the given order on the same day); a card without a name is named by its
// bank, and a card without a number goes without its last four digits. After
// two cards or more, "合计：… 元", the exact sum. Throws MoneyOverflow when
// the sum does not fit, which no ledger reaches.
Notice dueNotice(std::vector<DueAmount> cards);

}  // namespace reminder
