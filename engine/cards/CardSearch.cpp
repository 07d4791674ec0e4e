/*
 * Turns typed text into a card number: an exact stored number is taken first, else four digits are
 * matched against the last four characters of every stored number. The result says whether one,
 * several or no card was found.
 */
#include "cards/CardSearch.h"

#include "cards/CardLookup.h"
#include "store/Db.h"

namespace {

bool isTail(const QString& text)
{
    if (text.size() != 4)
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

}  // namespace

CardSearch searchCard(Db& db, const QString& typed)
{
    CardSearch out;
    out.number = typed;
    if (recordExists(db, typed, QStringLiteral("card"), QStringLiteral("卡号"))) {
        out.found = CardSearch::Found::Number;
        return out;
    }
    if (!isTail(typed))
        return out;
    // GROUP BY makes cards sharing one number a single candidate, listed in the order of its
    // lowest 编号.
    Statement st = db.prepare(R"(SELECT "卡号" FROM card WHERE substr("卡号", -4) = ?1)"
                              R"( GROUP BY "卡号" ORDER BY MIN("编号"))");
    st.bind(1, typed);
    while (st.next())
        out.candidates << st.text(0);
    // With no match the search stays Found::None and keeps the typed text.
    if (out.candidates.size() == 1) {
        out.found = CardSearch::Found::Tail;
        out.number = out.candidates.front();
    } else if (out.candidates.size() > 1) {
        out.found = CardSearch::Found::Several;
    }
    return out;
}

QString severalCardsMessage(const CardSearch& search, const QString& typed)
{
    return QStringLiteral("尾号为") + typed + QStringLiteral("的信用卡有%1张：\n").arg(search.candidates.size())
           + search.candidates.join(u'\n') + QStringLiteral("\n请输入完整的卡号！");
}
