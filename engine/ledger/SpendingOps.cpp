#include "ledger/SpendingOps.h"

#include "ErrorReport.h"
#include "RowGuard.h"
#include "cards/CardLookup.h"
#include "cards/Credit.h"
#include "ledger/EntryChecks.h"
#include "lists/RowOrder.h"
#include "seams/Context.h"
#include "seams/Prompter.h"
#include "store/Db.h"
#include "store/Journal.h"
#include "values/Dates.h"
#include "values/Money.h"

#include <optional>
#include <string_view>
#include <unordered_map>

namespace ledger {

ListColumns spendingColumns()
{
    static constexpr ListColumn columns[spendcol::Count] = {
        {"编号", 1000, ColumnKind::Number},
        {"卡名称", 1000},
        {"卡号", 1000},
        {"发卡行", 1000},
        {"持卡人", 1000},
        {"人民币额度", 1000, ColumnKind::Amount},
        {"消费日期", 1000, ColumnKind::Date},
        {"消费金额", 1000, ColumnKind::Amount},
        {"备注", 1000},
        {"有效期", 1000},
        {"帐单日", 1000, ColumnKind::Number},
        {"最后还款日", 1000, ColumnKind::Number},
        {"是否独立帐单", 1000},
        {"帐单卡", 1000},
        {"是否还款", 1000},
        {"是否费用", 1000},
    };
    return columns;
}

namespace {

// A whole number and nothing else (blanks around and a sign allowed): an id
// as the id box or a 卡号id holds it.
std::optional<std::int64_t> wholeNumber(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    bool negative = false;
    if (text.size() > 1 && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

std::optional<std::int64_t> wholeNumber(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return wholeNumber(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace

int spendingCount(Db& db)
{
    Statement st = db.prepare(R"(SELECT count(*) FROM cardliushui)");
    return st.next() ? static_cast<int>(st.int64(0)) : 0;
}

int readSpendingRows(Db& db, CellSink& sink)
{
    std::unordered_map<std::int64_t, KeptCardTexts> cards;
    for (const auto& [id, texts] : cardTextsById(db))
        cards.emplace(id, keepCardTexts(sink, texts));
    // Newest first, the rows read in the table's own order and placed by
    // DatedRows: SQLite's sort of a decade of rows cost more than reading
    // them, and grows faster than they do.
    Statement st = db.prepare(R"(SELECT "编号", "卡号id", "消费日期", "消费金额", "备注", "是否还款", "是否费用" )"
                              R"(FROM cardliushui ORDER BY "编号" DESC)");
    const QString yes = QStringLiteral("是");
    const QString no = QStringLiteral("否");
    DatedRows dated(sink);
    while (st.next()) {
        const auto id = wholeNumber(st.utf8(1));
        const auto card = id ? cards.find(*id) : cards.end();
        if (card == cards.end())
            continue;

        sink.number(spendcol::Id, st.int64(0));
        putCardTexts(sink, card->second, spendcol::CardName, spendcol::Expiry);
        dated.date(spendcol::Date, st, 2);
        sink.amount(spendcol::Amount, st.money(3));
        sink.storedText(spendcol::Remark, st.utf8(4));
        sink.text(spendcol::Repaid, st.flag(5) ? yes : no);
        sink.text(spendcol::Fee, st.flag(6) ? yes : no);
        sink.endRow();
    }
    return dated.showNewestFirst();
}

int spendingRows(Db& db, const std::function<void(const SpendingTexts&)>& each)
{
    TextRowSink<spendcol::Count> sink(each);
    return readSpendingRows(db, sink);
}

QString cardNameFor(Db& db, const QString& cardText)
{
    const std::optional<Card> card = loadCard(db, cardText);
    return card ? card->name : QString();
}

namespace {

const QString kSubject = QStringLiteral("此消费");

}  // namespace

std::optional<StoredSpending> readSpending(Db& db, std::int64_t id)
{
    Statement st = db.prepare(R"(SELECT "卡号id", "消费日期", "消费金额", "备注", "是否还款", "是否费用" )"
                              R"(FROM cardliushui WHERE "编号" = ?1)");
    st.bind(1, id);
    if (!st.next())
        return std::nullopt;
    return StoredSpending{id, st.text(0), st.text(1), st.money(2), st.text(3), st.flag(4), st.flag(5)};
}

std::optional<StoredSpending> openSpending(Context& ctx, std::int64_t id)
{
    return rowguard::openRow(ctx, kSubject, id, readSpending);
}

QString spendingCardNumber(Db& db, const StoredSpending& spending)
{
    const std::optional<std::int64_t> cardId = wholeNumber(spending.cardId);
    const std::optional<Card> card = cardId ? loadCardById(db, *cardId) : std::nullopt;
    return card ? card->number : QString();
}

namespace {

std::optional<Money> availableCredit(Db& db, const QString& cardId)
{
    Statement st = db.prepare(R"(SELECT "当前可用余额" FROM cardzhang WHERE "卡号id" = ?1 ORDER BY "编号" LIMIT 1)");
    st.bind(1, cardId);
    if (!st.next())
        return std::nullopt;
    return st.money(0);
}

// Why the spending the editor opened may not be saved or deleted as the file
// holds it now (`stored`), or nothing when it may. A repaid spending is
// refused whatever the editor was shown: a stale list may have opened it
// as editable.
std::optional<QString> staleReason(const std::optional<StoredSpending>& stored, const StoredSpending& opened,
                                   rowguard::Action action)
{
    if (!stored)
        return rowguard::goneMessage(kSubject, action);
    if (stored->repaid || opened.repaid)
        return QStringLiteral("此消费已还款，不能修改或删除。");
    if (*stored != opened)
        return rowguard::changedMessage(kSubject, action);
    return std::nullopt;
}

}  // namespace

BookResult bookSpending(Db& db, const SpendingBooking& s, const std::optional<StoredSpending>& opened,
                        LimitRaises& raises)
{
    const QString cardId = QString::number(s.card);
    const std::optional<Money> available = availableCredit(db, cardId);
    if (!available)
        return BookResult::NoStatement;
    const std::optional<Money> limit = cardLimit(db, s.card);
    if (!limit)
        return BookResult::NoCard;

    // The deposit as it stands without this spending: a changed spending
    // that was charged is given back first, as if it were entered anew.
    // Otherwise a deposit that already paid for other spending would lower
    // this one again while staying whole itself. The file still holds the
    // spending as it was opened: the caller made sure.
    Money deposit = *available - *limit;
    const bool giveBack = opened && !opened->fee;
    if (giveBack)
        deposit += opened->amount;
    // A fee is not charged against the available credit, so the deposit,
    // which is part of it, does not pay for one either.
    Money stored = s.amount;
    bool repaid = false;
    if (!s.fee && deposit > Money()) {
        if (s.amount < deposit)
            repaid = true;
        else
            stored = s.amount - deposit;
    }

    const QString when = dates::toDbText(s.date);
    if (opened) {
        db.execute(R"(UPDATE cardliushui SET "卡号id" = ?1, "消费日期" = ?2, "消费金额" = ?3, "备注" = ?4, )"
                   R"("是否还款" = CASE WHEN ?5 THEN 1 ELSE "是否还款" END, "是否费用" = ?6 WHERE "编号" = ?7)",
                   cardId, when, stored, s.remark, repaid, s.fee, opened->id);
        if (giveBack)
            changeAvailableCredit(db, cardId, true, opened->amount);
    } else {
        db.execute(R"(INSERT INTO cardliushui ("卡号id", "消费日期", "消费金额", "备注", "是否还款", "是否费用") )"
                   R"(VALUES (?1, ?2, ?3, ?4, ?5, ?6))",
                   cardId, when, stored, s.remark, repaid, s.fee);
    }
    if (!s.fee) {
        if (const Money shortfall = changeAvailableCredit(db, cardId, false, s.amount); shortfall > Money())
            raises.push_back(shortfall);
    }
    return BookResult::Booked;
}

SaveResult saveSpending(Context& ctx, SpendingForm& f)
{
    const std::optional<Money> amount = checkEntry(ctx.prompter, f.amount, f.card);
    if (!amount)
        return SaveResult::Refused;
    if (f.remark.isEmpty())
        f.remark = QStringLiteral("无");

    Db& db = ctx.db;
    Transaction tx(db);
    const auto refuse = [&](const QString& message, SaveResult result) {
        // The file is not held while the user reads the message.
        tx.rollback();
        ctx.prompter.tell(message);
        return result;
    };

    // A changed spending stays on its own card: the card box cannot be
    // changed then, and two cards may carry the same number.
    std::optional<std::int64_t> cardNumber;
    if (f.opened) {
        if (const auto why = staleReason(readSpending(db, f.opened->id), *f.opened, rowguard::Action::Save))
            return refuse(*why, SaveResult::Stale);
        cardNumber = wholeNumber(f.opened->cardId);
        if (!cardNumber || !cardLimit(db, *cardNumber))
            return refuse(errorcode::spendingCardNumber(), SaveResult::Refused);
    } else {
        const std::optional<Card> card = loadCard(db, f.card);
        if (!card)
            return refuse(errorcode::spendingCardNumber(), SaveResult::Refused);
        cardNumber = card->id;
    }
    const QString cardId = QString::number(*cardNumber);
    journal::Entry entry(ctx, (f.opened ? QStringLiteral("修改消费 ") : QStringLiteral("新增消费 "))
                                  + amount->toString() + QStringLiteral("元") + lastFourOf(db, cardId));
    LimitRaises raises;
    // Either row missing means a damaged file: the fatal report throws, and
    // the transaction rolls back as it leaves.
    switch (bookSpending(db, {*cardNumber, f.date, *amount, f.remark, f.fee}, f.opened, raises)) {
    case BookResult::NoStatement:
        reportError(ctx.prompter, errorcode::spendingNoStatement(), true);  // XF_0_CM1_01
        return SaveResult::Refused;
    case BookResult::NoCard:
        reportError(ctx.prompter, errorcode::spendingNoCard(), true);  // XF_0_CM1_02
        return SaveResult::Refused;
    case BookResult::Booked:
        break;
    }
    tellLimitRaises(ctx.prompter, raises);
    entry.finish();
    tx.commit();
    ctx.prompter.tell(QStringLiteral("消费更新成功！"));
    return SaveResult::Saved;
}

DeleteResult deleteSpending(Context& ctx, const StoredSpending& opened)
{
    if (ctx.prompter.ask(QStringLiteral("确认删除此消费信息？"), QStringLiteral("删除确认"), Buttons::OkCancel)
        != Answer::Ok)
        return DeleteResult::Cancelled;
    Db& db = ctx.db;
    Transaction tx(db);
    const std::optional<StoredSpending> stored = readSpending(db, opened.id);
    if (const auto why = staleReason(stored, opened, rowguard::Action::Delete)) {
        tx.rollback();
        // Removed elsewhere, the amount was given back there: "删除成功！"
        // would claim a delete this editor did not make.
        ctx.prompter.tell(*why);
        return stored ? DeleteResult::Stale : DeleteResult::Gone;
    }
    journal::Entry entry(ctx, QStringLiteral("删除消费 ") + opened.amount.toString() + QStringLiteral("元")
                                  + lastFourOf(db, opened.cardId));
    db.execute(R"(DELETE FROM cardliushui WHERE "编号" = ?1)", opened.id);
    if (!opened.fee)
        adjustAvailableCredit(ctx, opened.cardId, true, opened.amount);
    entry.finish();
    tx.commit();
    ctx.prompter.tell(QStringLiteral("删除成功！"));
    return DeleteResult::Deleted;
}

}  // namespace ledger
