#include "cards/CardOps.h"

#include "RowGuard.h"
#include "cards/CardGroups.h"
#include "cards/CardLookup.h"
#include "cards/Credit.h"
#include "seams/Context.h"
#include "seams/Prompter.h"
#include "store/Db.h"
#include "store/Journal.h"
#include "values/Money.h"
#include "values/Number.h"

#include <optional>

namespace cards {

QString choosePrompt()
{
    return QStringLiteral("请下拉选择");
}

QString newCardId()
{
    return QStringLiteral("自动编号");
}

QString noBankText()
{
    return QStringLiteral("无银行名称记录");
}

QStringList schemeChoices()
{
    return {QStringLiteral("银联"),
            QStringLiteral("银联/万事达"),
            QStringLiteral("银联/维萨"),
            QStringLiteral("银联/运通"),
            QStringLiteral("银联/JCB"),
            QStringLiteral("银联/万事达/维萨"),
            QStringLiteral("银联/万事达/JCB"),
            QStringLiteral("银联/维萨/JCB"),
            QStringLiteral("银联/运通/JCB"),
            QStringLiteral("银联/万事达/维萨/JCB"),
            QStringLiteral("银联/万事达/维萨/运通/JCB")};
}

namespace {

QStringList numbers(int first, int last)
{
    QStringList out;
    for (int n = first; n <= last; ++n)
        out << QString::number(n);
    return out;
}

}  // namespace

QStringList expiryYearChoices(int thisYear, const QString& stored)
{
    // Cards issued years ago are still in the wallet, and a new card runs
    // for five years or more.
    const int first = thisYear - 10;
    const int last = thisYear + 15;
    QStringList out = numbers(first, last);
    // A card saved with a year outside the range keeps it: the box lists it
    // where it falls, so that the card opens and saves as it was.
    bool isNumber = false;
    const int year = stored.toInt(&isNumber);
    if (isNumber && QString::number(year) == stored && (year < first || year > last))
        out.insert(year < first ? 0 : out.size(), stored);
    return out;
}

QStringList expiryMonthChoices()
{
    return numbers(1, 12);
}

QStringList dayChoices()
{
    return numbers(1, 31);
}

QStringList yesNoChoices()
{
    return {QStringLiteral("是"), QStringLiteral("否")};
}

QStringList ownLimitChoices()
{
    return {QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("更改")};
}

QStringList bankNames(Db& db)
{
    QStringList names;
    Statement st = db.prepare(R"(SELECT "名称" FROM bank ORDER BY "编号")");
    while (st.next())
        names << st.text(0);
    return names;
}

QString cvvShown(const QString& stored)
{
    if (stored.trimmed().isEmpty() || stored == QStringLiteral("无"))
        return stored;
    return QStringLiteral("***");
}

ListColumns cardColumns()
{
    static constexpr ListColumn columns[16] = {
        {"编号", 600, ColumnKind::Number},
        {"卡名称", 1200},
        {"卡号", 3000},
        {"发卡行", 1000},
        {"卡组织", 1000},
        {"CVV", 1000},
        {"持卡人", 1000},
        {"人民币额度", 1000, ColumnKind::Amount},
        {"有效期", 1000},
        {"帐单日", 1200, ColumnKind::Number},
        {"最后还款日", 1200, ColumnKind::Number},
        {"是否关联自动还款", 1500},
        {"自动还款卡号", 3000},
        {"是否独立帐单", 1200},
        {"帐单卡", 600},
        {"备注", 3000},
    };
    return columns;
}

void readCardRows(Db& db, CellSink& sink)
{
    Statement st = db.prepare(
        R"(SELECT "编号", "卡名称", "卡号", "发卡行", "卡组织", "CVV", "持卡人", "人民币额度", "有效期", "帐单日", )"
        R"("最后还款日", "是否关联自动还款", "自动还款卡号", "是否独立帐单", "帐单卡", "备注" FROM card ORDER BY "编号")");
    // The statement's columns are the list's, in the same order.
    while (st.next()) {
        // A missing value reads as the empty text, as the file holds none.
        for (int c = 0; c < listcol::Count; ++c) {
            if (c == listcol::Cvv)
                sink.storedText(c, cvvShown(st.text(c)).toStdString());
            else if (c != listcol::Limit)
                sink.storedText(c, st.utf8(c));
            else if (!st.isNull(c))
                sink.amount(c, st.money(c));
        }
        sink.endRow();
    }
}

std::vector<CardRow> cardRows(Db& db)
{
    return textRows<listcol::Count>([&db](CellSink& sink) { readCardRows(db, sink); });
}

bool isCardNumber(const QString& text)
{
    // A group text separates its members by ",": a number holding one would
    // split into two other cards' numbers. Blanks inside are no number either.
    for (const QChar c : text) {
        if (c == u',' || c.isSpace())
            return false;
    }
    return isNumeric(text);
}

QString guardNumeric(Prompter& prompter, QString text)
{
    while (!text.isEmpty() && !isNumeric(text)) {
        prompter.tell(QStringLiteral("只能输入数字与小数点！"));
        text.chop(1);
    }
    return text;
}

namespace {

// A choice box that still shows its prompt, or nothing, has not been chosen.
bool unchosen(const QString& text)
{
    return text.isEmpty() || text == choosePrompt();
}

// The limit as an amount, once the checks have passed; nothing when the text
// is a number too large to be an amount.
std::optional<Money> checkForm(Prompter& prompter, CardForm& f)
{
    const auto refuse = [&](const char* message) {
        prompter.tell(QString::fromUtf8(message));
        return std::nullopt;
    };
    // Blanks around a name, a number or a holder are never meant: they would
    // make "6225" and "6225 " two cards, and a name of blanks no name at all.
    f.name = f.name.trimmed();
    f.number = f.number.trimmed();
    f.holder = f.holder.trimmed();
    if (f.name.isEmpty())
        return refuse("请检查，信用卡名称必填！");
    if (f.number.isEmpty())
        return refuse("请检查，信用卡号码必填！");
    if (!isCardNumber(f.number))
        return refuse("请检查，信用卡号码必须为数字！");
    // Any bank text but the prompt passes, typed or chosen, and also the
    // text that says no bank is stored.
    if (f.bank == choosePrompt())
        return refuse("请选择发卡银行！");
    // Most cards carry 银联 and a second scheme; that is the default, not the first entry.
    if (f.scheme == choosePrompt())
        f.scheme = schemeChoices().at(1);
    if (f.cvv.isEmpty())
        f.cvv = QStringLiteral("无");
    if (f.holder.isEmpty())
        return refuse("请检查，持卡人名称必填！");
    if (f.limit.isEmpty())
        return refuse("请检查，人民币额度必填！");
    // Within the bounds of a typed amount: beyond them it is no limit a card can have.
    const std::optional<Money> limit = Money::parseAmount(f.limit);
    if (!limit)
        return refuse("请检查，人民币额度必须为数字！");
    if (unchosen(f.expiryYear))
        return refuse("请选择有效期年份！");
    if (unchosen(f.expiryMonth))
        return refuse("请选择有效期月份！");
    if (unchosen(f.billingDay))
        return refuse("请选择帐单日！");
    if (unchosen(f.dueDay))
        return refuse("请选择最后还款日！");
    if (unchosen(f.autoRepay))
        return refuse("请选择是否有关联还款！");
    if (f.autoRepay == QStringLiteral("是")) {
        if (f.autoRepayNumber.isEmpty())
            return refuse("请输入自动还款卡号！");
        if (!isNumeric(f.autoRepayNumber))
            return refuse("请自动还款卡号必须为数字！");
    }
    if (unchosen(f.ownLimit))
        return refuse("请选择是否有共亨额度！");
    if (f.ownLimit == QStringLiteral("否") && f.group.isEmpty())
        return refuse("请选择所有共亨额度的卡号！");
    if (f.remark.isEmpty())
        f.remark = QStringLiteral("无");
    return limit;
}

bool numberTaken(Db& db, const QString& number)
{
    Statement st = db.prepare(R"(SELECT 1 FROM card WHERE "卡号" = ?1 LIMIT 1)");
    st.bind(1, number);
    return st.next();
}

std::optional<Money> availableCredit(Db& db, const QString& cardId)
{
    Statement st = db.prepare(R"(SELECT "当前可用余额" FROM cardzhang WHERE "卡号id" = ?1 ORDER BY "编号" LIMIT 1)");
    st.bind(1, cardId);
    if (!st.next())
        return std::nullopt;
    return st.money(0);
}

const QString kSubject = QStringLiteral("此信用卡");

}  // namespace

std::optional<StoredCard> readCard(Db& db, std::int64_t id)
{
    std::optional<Card> card = loadCardById(db, id);
    if (!card)
        return std::nullopt;
    return StoredCard{std::move(*card), availableCredit(db, QString::number(id))};
}

std::optional<StoredCard> openCard(Context& ctx, std::int64_t id)
{
    return rowguard::openRow(ctx, kSubject, id, readCard);
}

SaveResult saveCard(Context& ctx, CardForm& f)
{
    const std::optional<Money> limit = checkForm(ctx.prompter, f);
    if (!limit)
        return SaveResult::Refused;

    Db& db = ctx.db;
    Transaction tx(db);
    const auto refuse = [&](const QString& message, SaveResult result) {
        // The file is not held while the user reads the message.
        tx.rollback();
        ctx.prompter.tell(message);
        return result;
    };
    const Money newLimit = *limit;
    std::optional<Money> available;
    if (f.isNew()) {
        if (numberTaken(db, f.number))
            return refuse(QStringLiteral("卡号已存在！"), SaveResult::Duplicate);
    } else {
        const StoredCard& opened = *f.opened;
        const std::optional<StoredCard> stored = readCard(db, opened.card.id);
        if (!stored)
            return refuse(rowguard::goneMessage(kSubject, rowguard::Action::Save), SaveResult::Stale);
        // The available credit changes with every spending and repayment; it
        // matters here only when the limit moves it.
        const bool limitMoves = newLimit != opened.card.limit;
        if (stored->card != opened.card || (limitMoves && stored->available != opened.available))
            return refuse(rowguard::changedMessage(kSubject, rowguard::Action::Save), SaveResult::Stale);
        available = stored->available;
    }

    const QString expiry = f.expiryYear + QLatin1Char('/') + f.expiryMonth;
    journal::Entry entry(ctx, (f.isNew() ? QStringLiteral("新增信用卡") : QStringLiteral("修改信用卡"))
                                  + lastFour(f.number));
    std::int64_t id = 0;
    if (f.isNew()) {
        db.execute(
            R"(INSERT INTO card ("卡名称", "卡号", "发卡行", "卡组织", "CVV", "持卡人", "人民币额度", "有效期", )"
            R"("帐单日", "最后还款日", "是否关联自动还款", "自动还款卡号", "是否独立帐单", "帐单卡", "备注") )"
            R"(VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15))",
            f.name, f.number, f.bank, f.scheme, f.cvv, f.holder, newLimit, expiry, f.billingDay, f.dueDay, f.autoRepay,
            f.autoRepayNumber, f.ownLimit, f.group, f.remark);
        id = db.lastInsertId();
    } else {
        id = f.opened->card.id;
        db.execute(
            R"(UPDATE card SET "卡名称" = ?1, "卡号" = ?2, "发卡行" = ?3, "卡组织" = ?4, "CVV" = ?5, )"
            R"("持卡人" = ?6, "人民币额度" = ?7, "有效期" = ?8, "帐单日" = ?9, "最后还款日" = ?10, )"
            R"("是否关联自动还款" = ?11, "自动还款卡号" = ?12, "是否独立帐单" = ?13, "帐单卡" = ?14, "备注" = ?15 )"
            R"(WHERE "编号" = ?16)",
            f.name, f.number, f.bank, f.scheme, f.cvv, f.holder, newLimit, expiry, f.billingDay, f.dueDay, f.autoRepay,
            f.autoRepayNumber, f.ownLimit, f.group, f.remark, id);
    }

    if (f.ownLimit == QStringLiteral("否"))
        storeGroup(db, f.group);

    // The id comes from the row just written, never from a lookup by number:
    // a changed card may now carry a number another card has too, and that
    // card's credit must not move.
    const QString cardId = QString::number(id);
    if (f.opened) {
        const Money oldLimit = f.opened->card.limit;
        // A card without a statement row counts as having none available.
        const Money before = available.value_or(Money());
        if (newLimit < oldLimit) {
            const Money lowered = oldLimit - newLimit;
            // Never below 0: what was spent stays spent.
            adjustAvailableCredit(ctx, cardId, false, lowered >= before ? before : lowered);
        } else if (newLimit > oldLimit) {
            adjustAvailableCredit(ctx, cardId, true, newLimit - oldLimit);
        }
    } else {
        db.execute(R"(INSERT INTO cardzhang ("卡号id", "当前可用余额", "备注") VALUES (?1, ?2, ?3))", cardId, newLimit,
                   QStringLiteral("无"));
    }
    entry.finish();
    tx.commit();
    ctx.prompter.tell(QStringLiteral("信用卡更新成功！"));
    return SaveResult::Saved;
}

DeleteResult deleteCard(Context& ctx, const StoredCard& opened)
{
    if (ctx.prompter.ask(QStringLiteral("确认删除此信用卡？"), QStringLiteral("删除确认"), Buttons::OkCancel)
        != Answer::Ok)
        return DeleteResult::Cancelled;
    Db& db = ctx.db;
    Transaction tx(db);
    // The card row alone is compared: the delete removes every row of the
    // card whatever they hold, as the user confirmed.
    const std::optional<Card> stored = loadCardById(db, opened.card.id);
    if (!stored || *stored != opened.card) {
        tx.rollback();
        ctx.prompter.tell(rowguard::staleMessage(kSubject, rowguard::Action::Delete, stored.has_value()));
        return stored ? DeleteResult::Stale : DeleteResult::Gone;
    }
    const QString cardId = opened.card.storedId();
    journal::Entry entry(ctx, QStringLiteral("删除信用卡") + lastFour(opened.card.number));
    db.execute(R"(DELETE FROM card WHERE "编号" = ?1)", opened.card.id);
    // A card has one statement row; should a second have crept in, it goes too.
    db.execute(R"(DELETE FROM cardzhang WHERE "卡号id" = ?1)", cardId);
    db.execute(R"(DELETE FROM cardliushui WHERE "卡号id" = ?1)", cardId);
    db.execute(R"(DELETE FROM cardhuan WHERE "卡号id" = ?1)", cardId);
    db.execute(R"(DELETE FROM cardfenqi WHERE "卡号id" = ?1)", cardId);
    entry.finish();
    tx.commit();
    ctx.prompter.tell(QStringLiteral("删除成功！"));
    return DeleteResult::Deleted;
}

Expiry splitExpiry(const QString& stored)
{
    // Stored as year, "/", month. A year typed rather than chosen may have
    // another length, so the text is split at its "/" wherever it stands.
    const qsizetype slash = stored.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        return {stored.left(slash), stored.mid(slash + 1)};
    if (stored.size() >= 5)
        return {stored.left(4), stored.mid(5)};
    return {stored, QString()};
}

}  // namespace cards
