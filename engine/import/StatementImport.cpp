// The columns found by their headings, each row read as a spending, a
// repayment or a row left out, its card found, and the rows the ledger holds
// already recognised; then the ticked rows booked as one operation.

#include "import/StatementImport.h"

#include "cards/CardLookup.h"
#include "cards/Credit.h"
#include "import/HeadingWords.h"
#include "ledger/RepaymentOps.h"
#include "ledger/SpendingOps.h"
#include "seams/Context.h"
#include "seams/Settings.h"
#include "store/Db.h"
#include "store/Journal.h"
#include "values/Dates.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <unordered_map>

namespace import {

namespace {

// The heading row is looked for among this many rows: wallet bills put a
// score of lines about the account before it.
constexpr int kHeadingSearchRows = 30;

QString cellOf(const SourceRow& row, int column)
{
    return column >= 0 && column < row.cells.size() ? row.cells[column].trimmed() : QString();
}

// The column each role takes, in the order of Role (the text's columns are a
// list of their own); also the order a remembered mapping is kept in.
constexpr int ColumnMap::*kColumnOf[] = {
    &ColumnMap::date,    &ColumnMap::postingDate, &ColumnMap::amount, &ColumnMap::income,
    &ColumnMap::expense, &ColumnMap::direction,   &ColumnMap::type,   nullptr,
    &ColumnMap::card,    &ColumnMap::status};
constexpr int kTextRole = static_cast<int>(Role::Text);
static_assert(std::size(kColumnOf) == static_cast<int>(Role::Status) + 1);

// The columns one row's cells name, and how many of its cells are headings.
ColumnMap columnsOf(const QStringList& cells, int& matched)
{
    ColumnMap map;
    matched = 0;
    int ranks[std::size(kColumnOf)];
    std::fill(std::begin(ranks), std::end(ranks), 1000);
    std::vector<std::pair<int, int>> text;  // rank, column
    for (int i = 0; i < cells.size(); ++i) {
        const auto word = findHeadingWord(normaliseHeading(cells[i]));
        if (!word)
            continue;
        ++matched;
        if (word->role == Role::Text) {
            text.emplace_back(word->rank, i);
            continue;
        }
        int* column = &(map.*kColumnOf[static_cast<int>(word->role)]);
        int& best = ranks[static_cast<int>(word->role)];
        if (word->rank < best) {
            best = word->rank;
            *column = i;
        }
    }
    std::stable_sort(text.begin(), text.end());
    for (const auto& [rank, column] : text)
        map.text.push_back(column);
    return map;
}

QString settingKey(const QString& layout)
{
    // QSettings gives "/" and "\" a meaning in a key; a heading may hold them.
    return QString::fromLatin1(QCryptographicHash::hash(layout.toUtf8(), QCryptographicHash::Sha1).toHex());
}

const QString kColumnsGroup = QStringLiteral("ImportColumns");

// "date;postingDate;amount;income;expense;direction;type;card;status;text,text…"
QString mapText(const ColumnMap& m)
{
    QStringList parts;
    for (int role = 0; role < static_cast<int>(std::size(kColumnOf)); ++role) {
        if (role != kTextRole)
            parts << QString::number(m.*kColumnOf[role]);
    }
    QStringList text;
    for (const int c : m.text)
        text << QString::number(c);
    parts << text.join(u',');
    return parts.join(u';');
}

std::optional<ColumnMap> mapFromText(const QString& text, int columns)
{
    const QStringList parts = text.split(u';');
    if (parts.size() != static_cast<qsizetype>(std::size(kColumnOf)))
        return std::nullopt;
    const auto column = [columns](const QString& part) -> std::optional<int> {
        bool ok = false;
        const int c = part.toInt(&ok);
        if (!ok || c < -1 || c >= columns)
            return std::nullopt;
        return c;
    };
    ColumnMap m;
    qsizetype part = 0;
    for (int role = 0; role < static_cast<int>(std::size(kColumnOf)); ++role) {
        if (role == kTextRole)
            continue;
        const auto c = column(parts[part++]);
        if (!c)
            return std::nullopt;
        m.*kColumnOf[role] = *c;
    }
    for (const QString& t : parts.back().split(u',', Qt::SkipEmptyParts)) {
        const auto c = column(t);
        if (!c || *c < 0)
            return std::nullopt;
        m.text.push_back(*c);
    }
    return m;
}

}  // namespace

ColumnMap findColumns(const SourceTable& table)
{
    ColumnMap best;
    int bestMatched = 0;
    const int rows = std::min<int>(kHeadingSearchRows, static_cast<int>(table.rows.size()));
    for (int r = 0; r < rows; ++r) {
        int matched = 0;
        ColumnMap map = columnsOf(table.rows[r].cells, matched);
        if (map.usable() && matched > bestMatched) {
            map.headingRow = r;
            best = std::move(map);
            bestMatched = matched;
        }
    }
    return best;
}

QString layoutKey(const QStringList& headings)
{
    QStringList normalised;
    for (const QString& h : headings)
        normalised << normaliseHeading(h);
    while (!normalised.isEmpty() && normalised.back().isEmpty())
        normalised.removeLast();
    return normalised.join(u'\t');
}

std::optional<ColumnMap> rememberedColumns(const SourceTable& table)
{
    const int rows = std::min<int>(kHeadingSearchRows, static_cast<int>(table.rows.size()));
    for (int r = 0; r < rows; ++r) {
        const QStringList& cells = table.rows[r].cells;
        const QString layout = layoutKey(cells);
        if (layout.isEmpty())
            continue;
        const QStringList kept = settings::groupValue(kColumnsGroup, settingKey(layout), {}).toStringList();
        if (kept.size() != 2 || kept[0] != layout)
            continue;
        if (auto map = mapFromText(kept[1], static_cast<int>(cells.size())); map && map->usable()) {
            map->headingRow = r;
            return map;
        }
    }
    return std::nullopt;
}

void rememberColumns(const SourceTable& table, const ColumnMap& map)
{
    if (map.headingRow < 0 || map.headingRow >= static_cast<int>(table.rows.size()))
        return;
    const QString layout = layoutKey(table.rows[map.headingRow].cells);
    settings::setGroupValue(kColumnsGroup, settingKey(layout), QStringList{layout, mapText(map)});
}

// ---------------------------------------------------------------------------
// Planning

namespace {

enum class Flow { Unknown, Out, In, Neutral };

bool containsAny(const QString& text, std::initializer_list<const char16_t*> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&text](const char16_t* w) { return text.contains(QStringView(w)); });
}

// What a direction cell says: 收/支, 借/贷, or a wallet's 不计收支.
Flow flowOf(const QString& cell)
{
    const QString t = plainForms(cell).trimmed().toUpper();
    if (t.isEmpty())
        return Flow::Unknown;
    if (t == u"/" || t == u"其他" || containsAny(t, {u"不计收支", u"中性"}))
        return Flow::Neutral;
    if (containsAny(t, {u"收入", u"收款", u"存入", u"转入", u"贷", u"退款"}) || t == u"收" || t == u"入" || t == u"CR"
        || t == u"C")
        return Flow::In;
    if (containsAny(t, {u"支出", u"付款", u"支付", u"消费", u"转出", u"借", u"支"}) || t == u"付" || t == u"出"
        || t == u"DR" || t == u"D")
        return Flow::Out;
    return Flow::Unknown;
}

// A payment that did not go through: closed, failed, cancelled.
bool didNotHappen(const QString& status)
{
    return containsAny(status, {u"关闭", u"失败", u"撤销", u"取消"});
}

// Money moved between the user's own accounts, or into a wallet's balance.
bool isTransfer(const QString& text)
{
    return containsAny(text, {u"转账", u"提现", u"转入", u"转出", u"余额宝", u"零钱通", u"理财", u"零钱充值",
                              u"余额充值", u"账户充值"});
}

bool isRepayment(const QString& text)
{
    return text.contains(u"还款");
}

// A payment from a wallet's balance or a debit card: no credit card of the
// user's paid it.
bool isBalance(const QString& cardCell)
{
    return containsAny(cardCell, {u"余额", u"零钱", u"花呗", u"借记卡", u"储蓄卡"});
}

// Summary lines after the rows: 合计, 总计, 共 12 笔…
bool isSummary(const SourceRow& row)
{
    static const QRegularExpression words(QStringLiteral(R"(合计|总计|汇总|小计|总额|共\s*\d+\s*笔)"));
    return std::any_of(row.cells.begin(), row.cells.end(),
                       [](const QString& cell) { return words.match(cell).hasMatch(); });
}

struct KnownCard {
    std::int64_t id;
    QString digits;   // the card number's digits
    QString display;  // name and last four, as the card boxes list it
};

QString digitsOf(const QString& text)
{
    QString digits;
    for (const QChar c : plainForms(text)) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return digits;
}

struct CardMatch {
    enum class Found { Card, Several, Unknown, Nothing } found = Found::Nothing;
    const KnownCard* card = nullptr;
    QString tail;  // the last four named, for Several
};

class Cards {
public:
    explicit Cards(Db& db)
    {
        Statement st = db.prepare(R"(SELECT "编号", "卡名称", "卡号" FROM card ORDER BY "编号")");
        while (st.next()) {
            const QString name = st.text(1);
            const QString number = st.text(2);
            m_cards.push_back({st.int64(0), digitsOf(number), (name.isEmpty() ? number : name) + lastFour(number)});
        }
    }

    const KnownCard* byId(std::int64_t id) const
    {
        const auto found =
            std::find_if(m_cards.begin(), m_cards.end(), [id](const KnownCard& c) { return c.id == id; });
        return found == m_cards.end() ? nullptr : &*found;
    }

    // A card column's cell: a whole number, a masked one (6225 **** 1234),
    // a wallet's "招商银行信用卡(1234)" or the four digits alone.
    CardMatch inCardCell(const QString& cell) const
    {
        static const QRegularExpression runs(QStringLiteral(R"(\d+)"));
        QString last;
        for (auto it = runs.globalMatch(plainForms(cell)); it.hasNext();)
            last = it.next().captured();
        const QString all = digitsOf(cell);
        if (all.size() >= 12) {
            // Cards that share one number count as one: the one added last, as the editors take it.
            const KnownCard* whole = nullptr;
            for (const KnownCard& c : m_cards) {
                if (c.digits == all)
                    whole = &c;
            }
            if (whole)
                return {CardMatch::Found::Card, whole, {}};
        }
        if (last.size() < 4)
            return {all.isEmpty() ? CardMatch::Found::Nothing : CardMatch::Found::Unknown, nullptr, {}};
        return byTail(last.right(4));
    }

    // The text of a row: only the forms that surely name a card ("尾号1234",
    // "信用卡(1234)"), since the text holds order numbers as well.
    CardMatch inText(const QString& text) const
    {
        static const QRegularExpression named(QStringLiteral(R"((?:尾号|末四位|后四位|卡\s*\()\s*(\d{4})\b)"));
        const auto m = named.match(plainForms(text));
        return m.hasMatch() ? byTail(m.captured(1)) : CardMatch{};
    }

private:
    CardMatch byTail(const QString& tail) const
    {
        CardMatch match{CardMatch::Found::Unknown, nullptr, tail};
        QString number;
        for (const KnownCard& c : m_cards) {
            if (!c.digits.endsWith(tail))
                continue;
            if (match.card && c.digits != number)
                return {CardMatch::Found::Several, nullptr, tail};
            match = {CardMatch::Found::Card, &c, tail};
            number = c.digits;
        }
        return match;
    }

    std::vector<KnownCard> m_cards;
};

QString lineWarning(int line, const QString& what)
{
    return QStringLiteral("第 %1 行：").arg(line) + what;
}

// A remark as it is compared: without blanks and punctuation, Latin letters
// in lower case.
QString comparable(const QString& text)
{
    QString plain;
    for (const QChar c : plainForms(text)) {
        if (c.isLetterOrNumber())
            plain += c.toLower();
    }
    return plain;
}

QString remarkOf(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("无") : text;
}

// A stored row that an imported row may be.
struct Stored {
    Money amount;    // as stored
    Money charged;   // with what later repayments took off it (the remark says) added back
    QString remark;  // without what those repayments added to it
    bool used = false;
};

// The same text, or one holding the other; a row or a remark without text
// ("无") is like any.
bool similar(const QString& imported, const QString& stored)
{
    const QString a = comparable(imported);
    const QString b = comparable(stored);
    if (a.isEmpty() || b.isEmpty() || b == u"无")
        return true;
    return a.contains(b) || b.contains(a);
}

// Marks the rows the ledger already holds: the same card, day and amount
// and a similar text. Each stored row stands for one imported row at most,
// so two equal coffees on a day, one of them recorded, leave one ticked.
void markDuplicates(Db& db, std::vector<PlannedRow>& rows)
{
    struct Span {
        QDate first, last;
    };
    std::map<std::pair<RowKind, std::int64_t>, Span> spans;
    for (const PlannedRow& r : rows) {
        if (r.kind == RowKind::Left || r.cardId == 0 || !r.date.isValid())
            continue;
        auto [it, added] = spans.try_emplace({r.kind, r.cardId}, Span{r.date, r.date});
        it->second.first = std::min(it->second.first, r.date);
        it->second.last = std::max(it->second.last, r.date);
    }
    // (kind, card, day) → the rows stored there.
    std::map<std::tuple<RowKind, std::int64_t, QDate>, std::vector<Stored>> stored;
    for (const auto& [key, span] : spans) {
        const bool spending = key.first == RowKind::Spending;
        Statement st =
            db.prepare(spending ? R"(SELECT "消费日期", "消费金额", "备注" FROM cardliushui )"
                                  R"(WHERE "卡号id" = ?1 AND "消费日期" >= ?2 AND "消费日期" < ?3 ORDER BY "编号")"
                                : R"(SELECT "还款日期", "还款金额", "备注" FROM cardhuan )"
                                  R"(WHERE "卡号id" = ?1 AND "还款日期" >= ?2 AND "还款日期" < ?3 ORDER BY "编号")");
        st.bind(1, QString::number(key.second));
        st.bind(2, span.first.toString(u"yyyy-MM-dd"));
        st.bind(3, span.last.addDays(1).toString(u"yyyy-MM-dd"));
        while (st.next()) {
            const QDate day = QDate::fromString(st.text(0).left(10), u"yyyy-MM-dd");
            const Money amount = st.money(1);
            auto [remark, taken] =
                spending ? ledger::withoutShortfallNotes(st.text(2)) : std::pair{st.text(2), Money()};
            stored[{key.first, key.second, day}].push_back({amount, amount + taken, remark});
        }
    }
    for (PlannedRow& r : rows) {
        if (r.kind == RowKind::Left || r.cardId == 0 || !r.date.isValid())
            continue;
        const auto found = stored.find({r.kind, r.cardId, r.date});
        if (found == stored.end())
            continue;
        const QString remark = remarkOf(r.text);
        for (Stored& s : found->second) {
            if (s.used)
                continue;
            // A spending a deposit paid in part is stored less that part:
            // its remark, written by an import of this row, still tells it.
            const bool same = ((s.amount == r.amount || s.charged == r.amount) && similar(r.text, s.remark))
                              || (r.kind == RowKind::Spending && s.remark == remark && s.amount < r.amount);
            if (!same)
                continue;
            s.used = true;
            r.duplicate = true;
            r.ticked = false;
            r.note = QStringLiteral("已记录");
            break;
        }
    }
}

}  // namespace

Plan planImport(Db& db, const SourceTable& table, const ColumnMap& columns, std::optional<std::int64_t> fileCard)
{
    Plan plan;
    plan.fileName = table.fileName;
    plan.columns = columns;
    const Cards cards(db);
    const KnownCard* chosen = fileCard ? cards.byId(*fileCard) : nullptr;

    for (std::size_t i = static_cast<std::size_t>(columns.headingRow + 1); i < table.rows.size(); ++i) {
        const SourceRow& source = table.rows[i];
        PlannedRow row;
        row.line = source.line;

        std::optional<QDate> date = readDate(cellOf(source, columns.date));
        if (!date)
            date = readDate(cellOf(source, columns.postingDate));

        // The amount, signed: positive is money out, as a card's statement
        // lists its spending; a direction column or separate columns say
        // otherwise. An OFX file signs from the account's side: a purchase
        // is a debit, negative, and a payment to the card positive.
        std::optional<Money> amount;
        Flow flow = flowOf(cellOf(source, columns.direction));
        if (columns.income >= 0 || columns.expense >= 0) {
            const auto in = readAmount(cellOf(source, columns.income));
            const auto out = readAmount(cellOf(source, columns.expense));
            if (out && !out->isZero()) {
                amount = *out;
                flow = Flow::Out;
            } else if (in && !in->isZero()) {
                amount = *in;
                flow = Flow::In;
            } else if (in || out) {
                amount = Money();
            }
        }
        if (!amount && columns.amount >= 0) {
            amount = readAmount(cellOf(source, columns.amount));
            if (amount && flow == Flow::Unknown)
                flow = amount->isNegative() == (table.format == SourceFormat::Ofx) ? Flow::Out : Flow::In;
        }
        if (!date && (!amount || isSummary(source)))
            continue;  // a summary or a line between the rows
        if (amount && amount->isNegative())
            amount = -*amount;

        QStringList texts;
        for (const int c : columns.text) {
            const QString t = cellOf(source, c);
            if (!t.isEmpty() && !texts.contains(t) && t != u"/")
                texts << t;
        }
        row.text = texts.join(u' ');
        row.date = date.value_or(QDate());
        row.amount = amount.value_or(Money());
        if (!date)
            row.warning = lineWarning(row.line, QStringLiteral("日期无法识别"));
        else if (!amount)
            row.warning = lineWarning(row.line, QStringLiteral("金额无法识别"));

        // What the row is: the transaction's sort and its text say more than
        // its direction.
        const QString cardCell = cellOf(source, columns.card);
        const QString about = cellOf(source, columns.type) + u' ' + row.text;
        CardMatch match = cards.inCardCell(cardCell);
        const auto leave = [&row](const QString& note) {
            row.kind = RowKind::Left;
            row.note = note;
        };
        if (amount && amount->isZero()) {
            leave(QStringLiteral("金额为零"));
        } else if (didNotHappen(cellOf(source, columns.status))) {
            leave(QStringLiteral("交易未成功"));
        } else if (flow == Flow::Neutral) {
            leave(QStringLiteral("不计收支"));
        } else if (flow == Flow::Out && isRepayment(about)) {
            // Paid from a wallet to a card: a repayment of the card the text names.
            match = cards.inText(about);
            if (match.found == CardMatch::Found::Card)
                row.kind = RowKind::Repayment;
            else
                leave(QStringLiteral("还款转出"));
        } else if (isTransfer(about) && !isRepayment(about)) {
            leave(QStringLiteral("转账或充值"));
        } else if (isBalance(cardCell)) {
            leave(QStringLiteral("不是信用卡支付"));
        } else if (flow == Flow::In) {
            // Money into one of the user's cards (a repayment, a refund) pays
            // it off; money in elsewhere is income.
            const bool intoCard =
                isRepayment(about) || match.found == CardMatch::Found::Card || (columns.card < 0 && chosen);
            if (intoCard)
                row.kind = RowKind::Repayment;
            else
                leave(QStringLiteral("收入"));
        } else {
            row.kind = RowKind::Spending;
        }

        if (row.kind != RowKind::Left) {
            if (match.found == CardMatch::Found::Nothing)
                match = cards.inText(about);
            if (match.found == CardMatch::Found::Nothing && chosen)
                match = {CardMatch::Found::Card, chosen, {}};
            switch (match.found) {
            case CardMatch::Found::Card:
                row.cardId = match.card->id;
                row.card = match.card->display;
                break;
            case CardMatch::Found::Several:
                row.card = cardCell;
                if (row.warning.isEmpty())
                    row.warning = lineWarning(row.line, QStringLiteral("尾号%1对应多张卡").arg(match.tail));
                break;
            case CardMatch::Found::Unknown:
            case CardMatch::Found::Nothing:
                row.card = cardCell;
                if (row.warning.isEmpty())
                    row.warning = lineWarning(row.line, QStringLiteral("未知的卡"));
                break;
            }
        }
        row.ticked = row.kind != RowKind::Left && row.warning.isEmpty();
        plan.rows.push_back(std::move(row));
    }
    markDuplicates(db, plan.rows);
    return plan;
}

// ---------------------------------------------------------------------------
// The import

namespace {

bool hasStatement(Db& db, std::int64_t card)
{
    Statement st = db.prepare(R"(SELECT 1 FROM cardzhang WHERE "卡号id" = ?1 LIMIT 1)");
    st.bind(1, QString::number(card));
    return st.next();
}

}  // namespace

ImportOutcome importPlan(Context& ctx, const Plan& plan)
{
    ImportOutcome outcome;
    std::vector<const PlannedRow*> rows;
    for (const PlannedRow& r : plan.rows) {
        if (r.ticked && r.kind != RowKind::Left && r.cardId != 0 && r.date.isValid() && r.amount > Money())
            rows.push_back(&r);
    }
    if (rows.empty()) {
        outcome.refusal = QStringLiteral("没有要导入的行。");
        return outcome;
    }
    // In date order, as they happened: a repayment pays the spending before it.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const PlannedRow* a, const PlannedRow* b) { return a->date < b->date; });

    Db& db = ctx.db;
    Transaction tx(db);
    journal::Entry entry(ctx);
    LimitRaises raises;
    std::unordered_map<std::int64_t, Card> cards;
    const auto refuse = [&](const PlannedRow& r, const QString& why) {
        tx.rollback();
        outcome = {};
        outcome.refusal = lineWarning(r.line, why) + QStringLiteral("没有导入任何记录。");
        return outcome;
    };
    for (const PlannedRow* r : rows) {
        auto card = cards.find(r->cardId);
        if (card == cards.end()) {
            const std::optional<Card> loaded = loadCardById(db, r->cardId);
            if (!loaded)
                return refuse(*r, QStringLiteral("卡已被删除。"));
            card = cards.emplace(r->cardId, *loaded).first;
        }
        if (r->kind == RowKind::Spending) {
            const ledger::BookResult booked =
                ledger::bookSpending(db, {r->cardId, r->date, r->amount, remarkOf(r->text), false}, {}, raises);
            if (booked != ledger::BookResult::Booked)
                return refuse(*r, QStringLiteral("卡%1的记录不全，数据文件可能已损坏。").arg(card->second.name));
            ++outcome.spendings;
        } else {
            if (!hasStatement(db, r->cardId))
                return refuse(*r, QStringLiteral("卡%1的记录不全，数据文件可能已损坏。").arg(card->second.name));
            ledger::bookRepayment(ctx, card->second, {r->date, r->amount, remarkOf(r->text), false, false, Money()},
                                  raises);
            ++outcome.repayments;
        }
    }
    for (const Money raised : raises)
        outcome.limitRaised += raised;
    entry.setName(QStringLiteral("导入 %1 笔").arg(outcome.spendings + outcome.repayments));
    entry.finish();
    tx.commit();
    outcome.written = true;
    return outcome;
}

}  // namespace import
