#include "instalments/InstalmentOps.h"

#include "ErrorReport.h"
#include "cards/CardLookup.h"
#include "cards/Credit.h"
#include "ledger/Statements.h"
#include "seams/Clock.h"
#include "seams/Context.h"
#include "seams/Prompter.h"
#include "store/Db.h"
#include "store/Journal.h"
#include "values/Dates.h"
#include "values/Number.h"

#include <string>
#include <unordered_map>

namespace instalments {

QString chooseCardPrompt()
{
    return QStringLiteral("请选择卡号");
}

QStringList periodChoices()
{
    QStringList out;
    for (int n = 2; n <= 24; ++n)
        out << QString::number(n);
    return out;
}

ListColumns planColumns()
{
    static constexpr ListColumn columns[std::tuple_size_v<PlanRow>] = {
        {"编号", 600, ColumnKind::Number},
        {"卡名称", 1200},
        {"卡号", 2400},
        {"发卡行", 1000},
        {"持卡人", 1000},
        {"人民币额度", 1000, ColumnKind::Amount},
        {"分期日期", 1200, ColumnKind::Date},
        {"分期金额", 1000, ColumnKind::Amount},
        {"分期费用", 1000, ColumnKind::Amount},
        {"分期期数", 1000, ColumnKind::Number},
        {"每期还款金额", 1200, ColumnKind::Amount},
        {"备注", 2000},
        {"有效期", 1000},
        {"帐单日", 1000, ColumnKind::Number},
        {"最后还款日", 1000, ColumnKind::Number},
        {"是否独立帐单", 1200},
        {"帐单卡", 1000},
    };
    return columns;
}

void readPlanRows(Db& db, CellSink& sink)
{
    // The plan's 卡号id holds its card's 编号 as text: the card is found by
    // that text alone, never by a card number that happens to read the same,
    // nor by a text that only reads as the same number ("05", " 5"). The
    // cards are read once and shared by their plans' rows.
    std::unordered_map<std::string, KeptCardTexts> cards;
    for (const auto& [id, texts] : cardTextsById(db))
        cards.emplace(std::to_string(id), keepCardTexts(sink, texts));
    Statement st =
        db.prepare(R"(SELECT "编号", "卡号id", "分期日期", "分期金额", "分期费用", "分期期数", "每期还款金额", "备注")"
                   R"( FROM cardfenqi ORDER BY "分期日期" DESC, "编号")");
    std::string cardKey;
    dates::ShownDays shownDay;
    while (st.next()) {
        const std::string_view storedCard = st.utf8(1);
        cardKey.assign(storedCard);
        const auto card = cards.find(cardKey);
        // A plan whose card is gone keeps its place as an empty row.
        if (card != cards.end()) {
            sink.storedText(plancol::Id, st.utf8(0));
            putCardTexts(sink, card->second, plancol::CardName, plancol::Expiry);
            sink.text(plancol::Date, shownDay(st.utf8(2)));
            sink.amount(plancol::Amount, st.money(3));
            sink.amount(plancol::Fee, st.money(4));
            sink.storedText(plancol::Periods, st.utf8(5));
            sink.amount(plancol::PerPeriod, st.money(6));
            sink.storedText(plancol::Remark, st.utf8(7));
        }
        sink.endRow();
    }
}

std::vector<PlanRow> planRows(Db& db)
{
    return textRows<std::tuple_size_v<PlanRow>>([&db](CellSink& sink) { readPlanRows(db, sink); });
}

namespace {

// The card's statement row: its unpaid total, or nothing when it has none.
std::optional<Money> unpaidTotal(Db& db, const QString& cardId)
{
    Statement st =
        db.prepare(R"(SELECT "已消费金额", "待还款金额" FROM cardzhang WHERE "卡号id" = ?1 ORDER BY "编号" LIMIT 1)");
    st.bind(1, cardId);
    if (!st.next())
        return std::nullopt;
    return st.money(0) + st.money(1);
}

}  // namespace

CardUnpaid lookUpUnpaid(Context& ctx, const QString& cardText)
{
    CardUnpaid out;
    if (!recomputeStatements(ctx))
        return out;
    const std::optional<Card> card = loadCard(ctx.db, cardText);
    if (!card) {
        out.status = CardUnpaid::Status::UnknownCard;
        ctx.prompter.tell(errorcode::instalmentCardNumber());
        return out;
    }
    const auto unpaid = unpaidTotal(ctx.db, card->storedId());
    if (!unpaid) {
        out.status = CardUnpaid::Status::NoStatement;
        return out;
    }
    out.status = CardUnpaid::Status::Found;
    out.unpaid = *unpaid;
    if (out.unpaid.isZero())
        ctx.prompter.tell(QStringLiteral("该卡号无法进行分期！"));
    return out;
}

std::optional<int> periodCount(const QString& text)
{
    const auto number = parseNumber(text);
    if (!number)
        return std::nullopt;
    const auto units = number->toScaledInteger(4);
    if (!units || *units % 10000 != 0)
        return std::nullopt;
    const std::int64_t count = *units / 10000;
    if (count < 1 || count > kMaxPeriods)
        return std::nullopt;
    return static_cast<int>(count);
}

QString periodRangeMessage()
{
    return QStringLiteral("期数请输入1到%1之间的整数！").arg(kMaxPeriods);
}

std::optional<QString> periodLabel(const QString& amountText, const QString& feeText, const QString& periodsText)
{
    const QString wrong = QStringLiteral("输入错误！");
    // A box not filled in yet is no error: a new plan starts with the amount
    // and the fee empty, and the label waits for them.
    const auto blank = [](const QString& text) { return text.trimmed().isEmpty(); };
    const auto count = periodCount(periodsText);
    if (!count && !blank(periodsText))
        return wrong;
    // The box lists counts up to 24; a larger typed count keeps what is shown.
    if (count && *count > 24)
        return std::nullopt;
    const auto amount = Money::parseAmount(amountText);
    const auto fee = Money::parseAmount(feeText);
    if ((!amount && !blank(amountText)) || (!fee && !blank(feeText)))
        return wrong;
    if (!amount || !fee || !count)
        return QString();
    const PeriodShares shares = periodShares(*amount, *fee, *count);
    QString label = QStringLiteral("每期应还金额：") + shares.perPeriod().toString() + QStringLiteral("元");
    if (shares.lastPeriod() != shares.perPeriod())
        label += QStringLiteral("（末期") + shares.lastPeriod().toString() + QStringLiteral("元）");
    return label;
}

namespace {

// A period's share of `total`, rounded to the fen, half to even; but where
// the periods before the last would take more than the whole between them
// (a small total over many periods: 0.43 over 28 rounds to 0.02, and 27 of
// those are 0.54), cut to the fen towards zero, so that the last period
// never bills less than nothing.
Money share(Money total, int periods)
{
    const Money rounded = total.dividedRoundedToFen(periods);
    const Money before = rounded * (periods - 1);
    if (total >= Money() ? before <= total : before >= total)
        return rounded;
    constexpr std::int64_t kFen = 100;  // units of a fen
    return Money::fromUnits(total.units() / periods / kFen * kFen);
}

}  // namespace

PeriodShares periodShares(Money amount, Money fee, int periods)
{
    PeriodShares out;
    out.amount = share(amount, periods);
    out.fee = share(fee, periods);
    const std::int64_t before = periods - 1;
    out.lastAmount = amount - out.amount * before;
    out.lastFee = fee - out.fee * before;
    return out;
}

std::vector<QDate> periodDates(const QDate& start, int periods)
{
    std::vector<QDate> out;
    out.reserve(static_cast<std::size_t>(std::max(periods, 0)));
    QDate d = start;
    for (int i = 0; i < periods; ++i) {
        // addMonths keeps the day or takes the month's last one.
        d = d.addMonths(1);
        out.push_back(d);
    }
    return out;
}

namespace {

struct CheckedForm {
    Money amount;
    Money fee;
    int periods = 0;
};

// The eight checks, in their order; the first that fails shows its message.
std::optional<CheckedForm> checkForm(Prompter& prompter, const InstalmentForm& form)
{
    const auto refuse = [&prompter](const char* text) -> std::optional<CheckedForm> {
        prompter.tell(QString::fromUtf8(text));
        return std::nullopt;
    };
    if (form.amount.isEmpty())
        return refuse("请输入分期金额！");
    if (form.fee.isEmpty())
        return refuse("请输入分期费用！");
    const auto amount = Money::parseAmount(form.amount);
    if (!amount)
        return refuse("金额请输入数字！");
    const auto fee = Money::parseAmount(form.fee);
    if (!fee)
        return refuse("费用请输入数字！");
    if (form.card.isEmpty())
        return refuse("请选择分期卡号！");
    if (!isNumeric(form.card))
        return refuse("卡号输入非数字！");
    if (form.periods.isEmpty())
        return refuse("请选择分期期数！");
    if (!parseNumber(form.periods))
        return refuse("期数输入非数字！");
    // A count of 0 would divide by zero and a fraction of a period is no plan.
    const auto periods = periodCount(form.periods);
    if (!periods) {
        prompter.tell(periodRangeMessage());
        return std::nullopt;
    }
    // A stored date has a four-digit year; a later period could not be
    // stored as a date, and would be taken for one long past.
    if (form.date.addMonths(*periods).year() > 9999)
        return refuse("分期日期超出范围！");
    return CheckedForm{*amount, *fee, *periods};
}

}  // namespace

std::optional<RepaidOldestFirst> repayOldestFirst(Db& db, const QString& cardId, Money amount, const QDate& today)
{
    // The rows are read before any is changed, so that the changes do not
    // move the walk.
    struct Unpaid {
        std::int64_t id;
        Money amount;
        bool fee;
    };
    std::vector<Unpaid> rows;
    {
        Statement st = db.prepare(
            R"(SELECT "编号", "消费金额", "是否费用" FROM cardliushui WHERE "卡号id" = ?1 AND "是否还款" = 0)"
            R"( ORDER BY "消费日期", "编号")");
        st.bind(1, cardId);
        while (st.next())
            rows.push_back({st.int64(0), st.money(1), st.flag(2)});
    }
    if (rows.empty())
        return std::nullopt;
    const QString todayText = dates::shortDate(today);
    Money left = amount;
    Money fees;
    for (const Unpaid& row : rows) {
        if (left >= row.amount) {
            left -= row.amount;
            if (row.fee)
                fees += row.amount;
            db.execute(
                R"(UPDATE cardliushui SET "是否还款" = 1, "备注" = COALESCE("备注", '') || ?1 WHERE "编号" = ?2)",
                QStringLiteral("进行分期操作，系统划做已还！"), row.id);
        } else if (left > Money()) {
            db.execute(
                R"(UPDATE cardliushui SET "消费金额" = ?1, "备注" = COALESCE("备注", '') || ?2 WHERE "编号" = ?3)",
                row.amount - left,
                QStringLiteral("  ") + todayText + QStringLiteral(" 人民币") + left.toString()
                    + QStringLiteral("元，进行分期操作，系统从此笔消费中平衡！"),
                row.id);
            if (row.fee)
                fees += left;
            left = Money();
        }
        if (left.isZero())
            break;
    }
    return RepaidOldestFirst{left, fees};
}

SaveResult saveInstalment(Context& ctx, InstalmentForm& form)
{
    const auto checked = checkForm(ctx.prompter, form);
    if (!checked)
        return SaveResult::Refused;
    const Money amount = checked->amount;
    const Money fee = checked->fee;
    const int periods = checked->periods;
    const PeriodShares shares = periodShares(amount, fee, periods);
    if (form.remark.isEmpty())
        form.remark = QStringLiteral("无");

    Db& db = ctx.db;
    const QDate today = ctx.clock.today();
    const QString todayText = dates::shortDate(today);
    Transaction tx(db);

    const std::optional<Card> card = loadCard(db, form.card);
    if (!card) {
        tx.rollback();
        ctx.prompter.tell(errorcode::instalmentCardNumber());
        return SaveResult::Refused;
    }
    const QString cardId = card->storedId();
    // The unpaid total as of now: the card box brings the statements up to
    // date only for a card it names, and a typed text may name none.
    recomputeStatements(ctx);
    const auto unpaid = unpaidTotal(db, cardId);
    if (!unpaid) {
        tx.rollback();
        reportError(ctx.prompter, errorcode::instalmentCard(), true);
        return SaveResult::Refused;  // not reached: a fatal report throws
    }
    if (*unpaid < amount) {
        tx.rollback();
        ctx.prompter.tell(QStringLiteral("您所要分期的金额大于您已消费金额，操作失败！"));
        return SaveResult::Refused;
    }

    const QString planDate = dates::toDbText(form.date);
    journal::Entry entry(ctx, QStringLiteral("新增分期 ") + amount.toString() + QStringLiteral("元 ")
                                  + QString::number(periods) + QStringLiteral("期") + lastFour(card->number));
    db.execute(
        R"(INSERT INTO cardfenqi ("卡号id", "分期日期", "分期金额", "分期期数", "分期费用", "每期还款金额", "备注"))"
        R"( VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7))",
        cardId, planDate, amount, periods, fee, shares.perPeriod(), form.remark);
    db.execute(R"(INSERT INTO cardhuan ("卡号id", "还款日期", "还款金额", "备注") VALUES (?1, ?2, ?3, ?4))", cardId,
               planDate, amount, QStringLiteral("进行分期操作时由系统自动生成的还款记录！"));

    // Two rows per period: its share of the amount, and its share of the fee.
    const QString common = form.remark + todayText + QStringLiteral("分期操作时，由系统产生的消费！");
    const std::vector<QDate> dates = periodDates(form.date, periods);
    for (int i = 1; i <= periods; ++i) {
        const QString when = dates::toDbText(dates[static_cast<std::size_t>(i - 1)]);
        const bool last = i == periods;
        const Money amountShare = last ? shares.lastAmount : shares.amount;
        const Money feeShare = last ? shares.lastFee : shares.fee;
        db.execute(R"(INSERT INTO cardliushui ("卡号id", "消费日期", "消费金额", "备注") VALUES (?1, ?2, ?3, ?4))",
                   cardId, when, amountShare, QStringLiteral("(第%1期金额)").arg(i) + common);
        db.execute(R"(INSERT INTO cardliushui ("卡号id", "消费日期", "消费金额", "备注", "是否费用"))"
                   R"( VALUES (?1, ?2, ?3, ?4, 1))",
                   cardId, when, feeShare, QStringLiteral("(第%1期费用)").arg(i) + common);
    }

    std::vector<QString> reports;
    Money left = amount;
    if (const auto repaid = repayOldestFirst(db, cardId, amount, today)) {
        left = repaid->left;
        // Fee rows the plan took over are owed inside the limit from now on,
        // as its amount rows.
        if (repaid->fees > Money())
            adjustAvailableCredit(ctx, cardId, false, repaid->fees);
    } else {
        reports.push_back(errorcode::instalmentDamaged());
    }

    // What the unpaid spending could not take is balanced by a negative row.
    if (left > Money()) {
        db.execute(R"(INSERT INTO cardliushui ("卡号id", "消费日期", "消费金额", "备注") VALUES (?1, ?2, ?3, ?4))",
                   cardId, dates::toDbText(today), -left,
                   todayText + QStringLiteral("还款金额溢出") + left.toString()
                       + QStringLiteral("元，系统产生此笔负消费进行平衡！"));
        reports.push_back(errorcode::instalmentContact());
    }
    entry.finish();
    tx.commit();

    // The reports wait for the commit, so that the file is not held while the
    // user reads them.
    for (const QString& code : reports)
        reportError(ctx.prompter, code, false);
    ctx.prompter.tell(QStringLiteral("分期更新成功！"));
    return SaveResult::Saved;
}

}  // namespace instalments
