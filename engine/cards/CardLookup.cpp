/*
 * Looks cards up in the card table and turns them into the texts the lists and card boxes show.
 * One sixteen-column select, kCardColumns, feeds cardOf for both loadCard and loadCardById.
 * readWholeNumber decides when a key, or a stored 卡号id text, may be taken as an id. The list
 * helpers read every card once and pass its texts into a list's sink in a fixed order.
 */
#include "cards/CardLookup.h"

#include "store/Db.h"
#include "store/Schema.h"
#include "values/Dates.h"

#include <QHash>
#include <stdexcept>

namespace {

constexpr const char* kCardColumns =
    R"("编号", "卡名称", "卡号", "发卡行", "卡组织", "CVV", "持卡人", "人民币额度", "有效期", "帐单日", )"
    R"("最后还款日", "是否关联自动还款", "自动还款卡号", "是否独立帐单", "帐单卡", "备注")";

// A row of kCardColumns.
Card cardOf(const Statement& st)
{
    // Positions 0 to 15 follow kCardColumns. Reordering one without the other moves values into
    // the wrong fields.
    return Card{.id = st.int64(0),
                .name = st.text(1),
                .number = st.text(2),
                .bank = st.text(3),
                .scheme = st.text(4),
                .cvv = st.text(5),
                .holder = st.text(6),
                .limit = st.money(7),
                .expiry = st.text(8),
                .billingDay = st.text(9),
                .dueDay = st.text(10),
                .autoRepay = st.text(11),
                .autoRepayNumber = st.text(12),
                .ownStatement = st.text(13),
                .group = st.text(14),
                .remark = st.text(15)};
}

// A card id typed or stored as text: digits with an optional sign, nothing else.
bool readWholeNumber(const QString& key, qint64& id)
{
    const QString t = key.trimmed();
    if (t.isEmpty())
        return false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        // A sign counts only as the first character, and only when something follows it: "-5"
        // passes, while "+" alone and "5-" fail. For example, " 42 " trims to "42" and gives 42.
        const bool sign = i == 0 && (t[i] == u'+' || t[i] == u'-') && t.size() > 1;
        if (!sign && !t[i].isDigit())
            return false;
    }
    bool ok = false;
    // ok is false for a value beyond qint64's range, so an overlong digit string is refused rather
    // than read.
    id = t.toLongLong(&ok);
    return ok;
}

}  // namespace

int Card::billingDayNumber() const
{
    return dates::dayNumber(billingDay);
}

std::optional<Card> loadCard(Db& db, const QString& key)
{
    {
        // The braces end this statement before the fallback prepares its own. A key that is a
        // stored card number is found here even when it also reads as an id.
        Statement st = db.prepare(std::string("SELECT ") + kCardColumns
                                  + R"( FROM card WHERE "卡号" = ?1 ORDER BY "编号" DESC LIMIT 1)");
        st.bind(1, key);
        if (st.next())
            return cardOf(st);
    }
    qint64 id = 0;
    // For example, a key "12" that matches no 卡号 finds the card whose 编号 is 12, and "abc" finds
    // nothing.
    if (!readWholeNumber(key, id))
        return std::nullopt;
    return loadCardById(db, static_cast<std::int64_t>(id));
}

std::optional<Card> loadCardById(Db& db, std::int64_t id)
{
    Statement st = db.prepare(std::string("SELECT ") + kCardColumns + R"( FROM card WHERE "编号" = ?1)");
    st.bind(1, id);
    if (!st.next())
        return std::nullopt;
    return cardOf(st);
}

std::optional<Money> cardLimit(Db& db, std::int64_t cardId)
{
    Statement st = db.prepare(R"(SELECT "人民币额度" FROM card WHERE "编号" = ?1)");
    st.bind(1, cardId);
    if (!st.next())
        return std::nullopt;
    return st.money(0);
}

std::unordered_map<std::int64_t, CardTexts> cardTextsById(Db& db)
{
    std::unordered_map<std::int64_t, CardTexts> cards;
    Statement st =
        db.prepare(R"(SELECT "编号", "卡名称", "卡号", "发卡行", "持卡人", "人民币额度", "有效期", "帐单日", )"
                   R"("最后还款日", "是否独立帐单", "帐单卡" FROM card)");
    while (st.next()) {
        cards[st.int64(0)] = {st.text(1), st.text(2), st.text(3), st.text(4), st.money(5).toString(),
                              st.text(6), st.text(7), st.text(8), st.text(9), st.text(10)};
    }
    return cards;
}

QString lastFour(const QString& cardNumber)
{
    // right(4) of a shorter number gives the whole number, so "123" reads "（尾号123）".
    return QStringLiteral("（尾号") + cardNumber.right(4) + QStringLiteral("）");
}

QString lastFourOf(Db& db, const QString& cardId)
{
    qint64 id = 0;
    // A stored 卡号id that is not a whole number, or that names no card, gives the empty text.
    if (!readWholeNumber(cardId, id))
        return {};
    const std::optional<Card> card = loadCardById(db, static_cast<std::int64_t>(id));
    return card ? lastFour(card->number) : QString();
}

std::vector<CardEntry> cardEntries(Db& db)
{
    std::vector<CardEntry> out;
    std::vector<QString> names;
    QHash<QString, int> alike;
    Statement st = db.prepare(R"(SELECT "卡号", "卡名称" FROM card ORDER BY "编号")");
    while (st.next()) {
        const QString number = st.text(0);
        const QString name = st.text(1).trimmed();
        out.push_back({number, name.isEmpty() ? number : name + lastFour(number)});
        names.push_back(name);
        // Every entry text is counted, the number-only ones included, so the second pass knows
        // which texts appear more than once.
        ++alike[out.back().entry];
    }
    // The same name on two cards whose numbers end alike: the whole number
    // tells them apart.
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Only named cards are rewritten. Two nameless cards with one number keep that number as
        // their entry.
        if (!names[i].isEmpty() && alike.value(out[i].entry) > 1)
            out[i].entry = names[i] + QStringLiteral("（") + out[i].number + QStringLiteral("）");
    }
    return out;
}

bool recordExists(Db& db, const QString& value, const QString& table, const QString& column)
{
    if (value.isEmpty() || table.isEmpty() || column.isEmpty())
        return false;
    // Names are not values: they cannot be bound, so only the ledger's own
    // table and column names are let into the statement.
    if (!schema::hasColumn(table, column))
        throw std::invalid_argument("recordExists: unknown table or column");
    // The table and column names, checked against the schema above, are quoted into the statement
    // text; only the value is bound.
    const QString sql = QStringLiteral(R"(SELECT 1 FROM "%1" WHERE "%2" = ?1 LIMIT 1)").arg(table, column);
    Statement st = db.prepare(sql.toStdString());
    st.bind(1, value);
    return st.next();
}

KeptCardTexts keepCardTexts(CellSink& sink, const CardTexts& card)
{
    KeptCardTexts kept{};
    std::size_t i = 0;
    for (const QString* text : {&card.name, &card.number, &card.bank, &card.holder, &card.limit, &card.expiry,
                                &card.billingDay, &card.dueDay, &card.ownStatement, &card.group})
        kept[i++] = sink.keep(*text);
    return kept;
}

void putCardTexts(CellSink& sink, const KeptCardTexts& card, int first, int later)
{
    // For example, first 3 and later 12 put name to limit into columns 3 to 7, and expiry to group
    // into columns 12 to 16.
    for (std::size_t i = 0; i < 5; ++i)
        sink.kept(first + static_cast<int>(i), card[i]);
    for (std::size_t i = 5; i < card.size(); ++i)
        sink.kept(later + static_cast<int>(i) - 5, card[i]);
}
