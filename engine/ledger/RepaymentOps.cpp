#include "ledger/RepaymentOps.h"

#include "ErrorReport.h"
#include "cards/CardLookup.h"
#include "cards/Credit.h"
#include "ledger/EntryChecks.h"
#include "lists/RowOrder.h"
#include "seams/Clock.h"
#include "seams/Context.h"
#include "seams/Prompter.h"
#include "store/Db.h"
#include "store/Journal.h"
#include "values/Dates.h"

#include <QLocale>
#include <QRegularExpression>
#include <charconv>

namespace ledger {

namespace {

const QString kHint = QStringLiteral("提示");

// The stored 卡号id as the card id it holds; nothing for any other text.
std::optional<std::int64_t> storedCardId(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return id;
}

}  // namespace

CardsById cardsById(Db& db, CellSink& sink)
{
    CardsById cards;
    Statement st =
        db.prepare(R"(SELECT "编号", "卡名称", "卡号", "发卡行", "持卡人", "人民币额度", "有效期", "帐单日", )"
                   R"("最后还款日", "是否关联自动还款", "自动还款卡号", "是否独立帐单", "帐单卡" FROM card)");
    while (st.next()) {
        KeptCard card{};
        card.name = sink.keepStored(st.utf8(1));
        card.number = sink.keepStored(st.utf8(2));
        card.bank = sink.keepStored(st.utf8(3));
        card.holder = sink.keepStored(st.utf8(4));
        card.limit = sink.keep(st.isNull(5) ? QString() : st.money(5).toString());
        card.expiry = sink.keepStored(st.utf8(6));
        card.billingDay = sink.keepStored(st.utf8(7));
        card.dueDay = sink.keepStored(st.utf8(8));
        card.autoRepay = sink.keepStored(st.utf8(9));
        card.autoRepayNumber = sink.keepStored(st.utf8(10));
        card.ownStatement = sink.keepStored(st.utf8(11));
        card.group = sink.keepStored(st.utf8(12));
        cards.emplace(st.int64(0), card);
    }
    return cards;
}

const KeptCard* findCard(const CardsById& cards, std::string_view storedId)
{
    const auto id = storedCardId(storedId);
    if (!id)
        return nullptr;
    const auto found = cards.find(*id);
    return found == cards.end() ? nullptr : &found->second;
}

namespace {
constexpr CardColumn kCardColumns[] = {
    {repaycol::CardName, &KeptCard::name},
    {repaycol::CardNumber, &KeptCard::number},
    {repaycol::Bank, &KeptCard::bank},
    {repaycol::Holder, &KeptCard::holder},
    {repaycol::Limit, &KeptCard::limit},
    {repaycol::Expiry, &KeptCard::expiry},
    {repaycol::BillingDay, &KeptCard::billingDay},
    {repaycol::DueDay, &KeptCard::dueDay},
    {repaycol::OwnStatement, &KeptCard::ownStatement},
    {repaycol::GroupCards, &KeptCard::group},
};
}  // namespace

std::int64_t repaymentCount(Db& db)
{
    Statement st = db.prepare("SELECT count(*) FROM cardhuan");
    return st.next() ? st.int64(0) : 0;
}

ListColumns repaymentColumns()
{
    static constexpr ListColumn columns[repaycol::Count] = {
        {"编号", 600, ColumnKind::Number},
        {"卡名称", 1200},
        {"卡号", 2000},
        {"发卡行", 1000},
        {"持卡人", 1000},
        {"人民币额度", 1000, ColumnKind::Amount},
        {"还款日期", 1200, ColumnKind::Date},
        {"还款金额", 1000, ColumnKind::Amount},
        {"备注", 2000},
        {"有效期", 1000},
        {"帐单日", 800, ColumnKind::Number},
        {"最后还款日", 1000, ColumnKind::Number},
        {"是否独立帐单", 1200},
        {"帐单卡", 1000},
    };
    return columns;
}

void readRepaymentRows(Db& db, CellSink& sink)
{
    const CardsById cards = cardsById(db, sink);
    // Newest first, read in the table's own order and placed by DatedRows,
    // as the spending list is.
    Statement st = db.prepare(R"(SELECT "编号", "卡号id", "还款日期", "还款金额", "备注" FROM cardhuan)"
                              R"( ORDER BY "编号" DESC)");
    DatedRows dated(sink);
    while (st.next()) {
        sink.number(repaycol::Id, st.int64(0));
        dated.date(repaycol::Date, st, 2);
        sink.amount(repaycol::Amount, st.money(3));
        sink.storedText(repaycol::Remark, st.utf8(4));
        if (const KeptCard* card = findCard(cards, st.utf8(1)))
            putCardColumns(sink, *card, kCardColumns);
        sink.endRow();
    }
    dated.showNewestFirst();
}

void forEachRepaymentRow(Db& db, const std::function<void(const RepaymentRow&)>& visit)
{
    TextRowSink<repaycol::Count> sink(visit);
    readRepaymentRows(db, sink);
}

namespace {

struct StatementAmounts {
    Money available, billed, unbilled;
};

std::optional<StatementAmounts> statementOf(Db& db, const QString& cardId)
{
    Statement st = db.prepare(R"(SELECT "当前可用余额", "待还款金额", "已消费金额" FROM cardzhang)"
                              R"( WHERE "卡号id" = ?1 ORDER BY "编号" LIMIT 1)");
    st.bind(1, cardId);
    if (!st.next())
        return std::nullopt;
    return StatementAmounts{st.money(0), st.money(1), st.money(2)};
}

}  // namespace

std::optional<Money> amountDue(Db& db, const QString& cardText)
{
    const std::optional<Card> card = loadCard(db, cardText);
    if (!card)
        return std::nullopt;
    const auto amounts = statementOf(db, card->storedId());
    if (!amounts)
        return std::nullopt;
    return amounts->billed + amounts->unbilled;
}

TypedAmount typedAmount(const QString& amountText, const QString& dueText)
{
    if (amountText.isEmpty())
        return TypedAmount::Empty;
    const auto amount = Money::parseAmount(amountText);
    if (!amount)
        return TypedAmount::NotANumber;
    const auto due = dueText.isEmpty() ? std::nullopt : Money::parseAmount(dueText);
    if (!due)
        return TypedAmount::NoDue;
    return *amount > *due ? TypedAmount::Enable : TypedAmount::Disable;
}

QString overflowText(const QString& amountText, const QString& dueText)
{
    const auto amount = Money::parseAmount(amountText);
    const auto due = Money::parseAmount(dueText);
    if (!amount || !due)
        return {};
    return (*amount - *due).toString();
}

QDate penaltyDate(const QDate& today, int billingDay)
{
    return dates::dayInMonth(today, billingDay).addDays(-1);
}

QString shortfallRemark(const QString& remark, const QDate& today, Money rest)
{
    return remark + QStringLiteral("  ") + dates::shortDate(today) + QStringLiteral("还款金额溢出(不足)")
           + rest.toString() + QStringLiteral("元，系统从此笔消费中扣除！");
}

// Kept beside shortfallRemark, whose words and date form it must read: the
// import tells by them a spending it already recorded.
std::pair<QString, Money> withoutShortfallNotes(const QString& remark)
{
    static const QRegularExpression note(
        QStringLiteral(R"(  \d{4}/\d{1,2}/\d{1,2}还款金额溢出\(不足\)(-?\d+(?:\.\d+)?)元，系统从此笔消费中扣除！)"));
    Money taken;
    qsizetype first = -1;
    for (auto it = note.globalMatch(remark); it.hasNext();) {
        const auto m = it.next();
        if (first < 0)
            first = m.capturedStart();
        if (const auto amount = Money::parse(m.captured(1)))
            taken += *amount;
    }
    return {first < 0 ? remark : remark.left(first), taken};
}

QString repaymentQuestion(bool interest, Money amount, Money billed, Money unbilled)
{
    // Two lines joined by a carriage return.
    const auto lines = [](const QString& first, const QString& second) {
        QString text = first;
        text += u'\r';
        text += second;
        return text;
    };
    const QString keepRest = QStringLiteral("在扣除完应还金额后，如有余款是否保存为存款记录？");
    if (!interest && billed.isZero() && unbilled > Money())
        return lines(QStringLiteral("此卡号目前没有已入帐金额，无须还款！如果是罚款系统会添加消费罚款记录！"),
                     QStringLiteral("在扣除完未入帐金额后，如有余款是否保存为存款记录？"));
    if (!interest && billed.isZero() && unbilled.isZero())
        return lines(QStringLiteral("此卡号目前无须还款！如果是罚款系统会添加消费罚款记录！"),
                     QStringLiteral("保存为存款请按‘是’"));
    if (!interest && amount > billed + unbilled)
        return lines(QStringLiteral("还款金额溢出！如果是罚款系统会添加消费罚款记录！"), keepRest);
    if (interest)
        return lines(QStringLiteral("系统会添加消费罚款记录！"), keepRest);
    return {};
}

bool extraBoxesAllowed(Context& ctx, RepaymentForm& form)
{
    if (!form.deposit && !form.interest)
        return true;
    if (!checkEntry(ctx.prompter, form.amount, form.card))
        return false;
    const auto due = amountDue(ctx.db, form.card);
    if (!due) {
        form.deposit = form.interest = false;
        return true;
    }
    if (typedAmount(form.amount, due->toString()) == TypedAmount::Enable)
        return true;
    ctx.prompter.tell(QStringLiteral("还款金额大于应还金额（") + due->toString()
                          + QStringLiteral("元）时，才能选择“存款”或“利息/手续费”！"),
                      kHint);
    return false;
}

namespace {

// Spreads `rest` over the card's unpaid spending, oldest first: each row it
// covers is marked repaid, the first it cannot cover is lowered by what is
// left and says so in its remark. What remains after the last row stays in
// the available credit as the card's deposit. Gives the part that paid fee
// rows: fees are owed outside the limit, so that part frees no credit.
Money allocate(Context& ctx, const QString& cardId, Money rest)
{
    struct Change {
        std::int64_t id;
        bool repaid;
        Money amount;
        QString remark;
    };
    std::vector<Change> changes;
    Money feesPaid;
    {
        // The rows are changed once the walk is over: changing the columns
        // the walk is ordered by while it runs could show a row twice.
        Statement st = ctx.db.prepare(R"(SELECT "编号", "消费金额", "备注", "是否费用" FROM cardliushui)"
                                      R"( WHERE "卡号id" = ?1 AND "是否还款" = 0 ORDER BY "消费日期", "编号")");
        st.bind(1, cardId);
        while (st.next()) {
            const Money amount = st.money(1);
            const bool fee = st.flag(3);
            if (rest >= amount) {
                rest -= amount;
                if (fee)
                    feesPaid += amount;
                changes.push_back({st.int64(0), true, amount, {}});
            } else if (rest > Money()) {
                if (fee)
                    feesPaid += rest;
                changes.push_back(
                    {st.int64(0), false, amount - rest, shortfallRemark(st.text(2), ctx.clock.today(), rest)});
                rest = Money();
            }
            if (rest.isZero())
                break;
        }
    }
    for (const Change& c : changes) {
        if (c.repaid)
            ctx.db.execute(R"(UPDATE cardliushui SET "是否还款" = 1 WHERE "编号" = ?1)", c.id);
        else
            ctx.db.execute(R"(UPDATE cardliushui SET "消费金额" = ?1, "备注" = ?2 WHERE "编号" = ?3)", c.amount,
                           c.remark, c.id);
    }
    return feesPaid;
}

}  // namespace

void bookRepayment(Context& ctx, const Card& card, const RepaymentBooking& r, LimitRaises& raises)
{
    Db& db = ctx.db;
    const QString cardId = card.storedId();
    Money rest = r.amount;
    if (!r.deposit) {
        // The deposit the card already holds is allocated along with the
        // amount. It is read inside the caller's transaction: the other
        // program may have changed it while the editor's question was open.
        const auto now = statementOf(db, cardId);
        const auto limit = cardLimit(db, card.id);
        if (now && limit && now->available > *limit)
            rest += now->available - *limit;
    }
    db.execute(R"(INSERT INTO cardhuan ("卡号id", "还款日期", "还款金额", "备注") VALUES (?1, ?2, ?3, ?4))", cardId,
               dates::toDbText(r.date), r.amount, r.remark);
    if (r.interest) {
        const QDate when = penaltyDate(ctx.clock.today(), card.billingDayNumber());
        db.execute(R"(INSERT INTO cardliushui ("卡号id", "消费日期", "消费金额", "备注") VALUES (?1, ?2, ?3, ?4))",
                   cardId, dates::toDbText(when), r.penalty, QStringLiteral("还款操作时系统自动生成的罚款记录"));
    }
    const Money feesPaid = allocate(ctx, cardId, rest);
    // The repayment is credited first, so that a penalty the card's credit
    // covers once the repayment is in never counts as a shortfall that would
    // raise the limit. What paid fee rows is no credit: a fee never took any.
    // It is at most the repayment and the deposit, so taking it back is never
    // a shortfall.
    changeAvailableCredit(db, cardId, true, r.amount);
    if (feesPaid > Money())
        changeAvailableCredit(db, cardId, false, feesPaid);
    if (r.interest) {
        if (const Money shortfall = changeAvailableCredit(db, cardId, false, r.penalty); shortfall > Money())
            raises.push_back(shortfall);
    }
}

RepaymentResult saveRepayment(Context& ctx, RepaymentForm form)
{
    const auto amount = checkEntry(ctx.prompter, form.amount, form.card);
    if (!amount)
        return RepaymentResult::Refused;
    // The penalty is what the overflow box holds: the user may have changed it.
    Money penalty;
    if (form.interest) {
        const auto typed = Money::parseAmount(form.overflow);
        if (!typed) {
            ctx.prompter.tell(QStringLiteral("溢出金额请输入数字！"));
            return RepaymentResult::Refused;
        }
        penalty = *typed;
    }
    if (form.remark.isEmpty())
        form.remark = QStringLiteral("无");

    // Everything is read and asked before anything is written. A repayment
    // for no card would be stored against no card at all: refused whether or
    // not the deposit box is ticked.
    Db& db = ctx.db;
    const std::optional<Card> card = loadCard(db, form.card);
    if (!card) {
        ctx.prompter.tell(errorcode::repaymentCardNumber(), kHint);
        return RepaymentResult::Refused;
    }
    if (!form.deposit) {
        const auto before = statementOf(db, card->storedId());
        if (!before) {
            ctx.prompter.tell(errorcode::repaymentCardNumber(), kHint);
            return RepaymentResult::Refused;
        }
        const QString question = repaymentQuestion(form.interest, *amount, before->billed, before->unbilled);
        if (!question.isEmpty() && ctx.prompter.ask(question, kHint, Buttons::YesNo) != Answer::Yes)
            return RepaymentResult::Declined;
    }

    Transaction tx(db);
    journal::Entry entry(ctx, QStringLiteral("新增还款 ") + amount->toString() + QStringLiteral("元")
                                  + lastFour(card->number));
    LimitRaises raises;
    bookRepayment(ctx, *card, {form.date, *amount, form.remark, form.deposit, form.interest, penalty}, raises);
    tellLimitRaises(ctx.prompter, raises);
    entry.finish();
    tx.commit();
    ctx.prompter.tell(QStringLiteral("还款更新成功！"));
    return RepaymentResult::Saved;
}

}  // namespace ledger
