/*
 * Builds the statement overview's column layout and rows, stores its auto-update option, and works
 * out the amount a row offers to repay. readStatementRows reads cardzhang in 编号 order, gives each
 * row's own amounts to a CellSink, then adds its card's columns through kCardColumns.
 * statementRows runs that reader through a TextRowSink to get plain texts per row.
 */
#include "ledger/StatementOverviewOps.h"

#include "ledger/RepaymentOps.h"
#include "seams/Context.h"
#include "store/Db.h"

#include <QLocale>

namespace ledger {

namespace {
// The columns taken from a row's card rather than from cardzhang; putCardColumns fills each listed
// column from the named KeptCard field.
constexpr CardColumn kCardColumns[] = {
    {zhangcol::CardName, &KeptCard::name},
    {zhangcol::CardNumber, &KeptCard::number},
    {zhangcol::Bank, &KeptCard::bank},
    {zhangcol::Holder, &KeptCard::holder},
    {zhangcol::Limit, &KeptCard::limit},
    {zhangcol::Expiry, &KeptCard::expiry},
    {zhangcol::BillingDay, &KeptCard::billingDay},
    {zhangcol::DueDay, &KeptCard::dueDay},
    {zhangcol::AutoRepay, &KeptCard::autoRepay},
    {zhangcol::AutoRepayNumber, &KeptCard::autoRepayNumber},
    {zhangcol::OwnStatement, &KeptCard::ownStatement},
    {zhangcol::GroupCards, &KeptCard::group},
};
}  // namespace

ListColumns statementColumns()
{
    // Indexed by the zhangcol values, so the entries must stay in that enum's order.
    static constexpr ListColumn columns[zhangcol::Count] = {
        {"编号", 600, ColumnKind::Number},
        {"卡名称", 1200},
        {"卡号", 2000},
        {"发卡行", 1000},
        {"持卡人", 1000},
        {"人民币额度", 1000, ColumnKind::Amount},
        {"当前可用额度", 1200, ColumnKind::Amount},
        {"未入帐金额", 1000, ColumnKind::Amount},
        {"已入帐金额", 1000, ColumnKind::Amount},
        {"上次还款金额", 1200, ColumnKind::Amount},
        {"已消费总额", 1000, ColumnKind::Amount},
        {"已还款总额", 1000, ColumnKind::Amount},
        {"有效期", 1000},
        {"帐单日", 800, ColumnKind::Number},
        {"最后还款日", 1000, ColumnKind::Number},
        {"是否关联自动还款", 1500},
        {"自动还款卡号", 2000},
        {"是否独立帐单", 1200},
        {"帐单卡", 1000},
        {"备注", 2000},
    };
    return columns;
}

void readStatementRows(Db& db, CellSink& sink)
{
    // Read once, so each statement row finds its card in memory instead of by a query.
    const CardsById cards = cardsById(db, sink);
    Statement st = db.prepare(R"(SELECT "编号", "卡号id", "当前可用余额", "已消费金额", "待还款金额", "已还款金额",)"
                              R"( "已消费总额", "已还款总额", "备注" FROM cardzhang ORDER BY "编号")");
    while (st.next()) {
        sink.number(zhangcol::Id, st.int64(0));
        sink.amount(zhangcol::Available, st.money(2));
        sink.amount(zhangcol::Unbilled, st.money(3));
        sink.amount(zhangcol::Billed, st.money(4));
        sink.amount(zhangcol::LastRepaid, st.money(5));
        sink.amount(zhangcol::TotalSpent, st.money(6));
        sink.amount(zhangcol::TotalRepaid, st.money(7));
        sink.storedText(zhangcol::Remark, st.utf8(8));
        // With no matching card these columns stay empty, since endRow leaves ungiven cells empty.
        if (const KeptCard* card = findCard(cards, st.utf8(1)))
            putCardColumns(sink, *card, kCardColumns);
        sink.endRow();
    }
}

std::vector<StatementRowTexts> statementRows(Db& db)
{
    return textRows<zhangcol::Count>([&db](CellSink& sink) { readStatementRows(db, sink); });
}

void storeAutoUpdate(Context& ctx, bool on)
{
    Transaction tx(ctx.db);
    // Only the lowest rowid counts as the settings row.
    ctx.db.execute(R"(UPDATE pwd SET "check1" = ?1 WHERE rowid = (SELECT rowid FROM pwd ORDER BY rowid LIMIT 1))", on);
    tx.commit();
    ctx.autoUpdate = on;
}

std::optional<Money> repayableAmount(const QString& unbilledText, const QString& billedText)
{
    // The list wrote them in their shortest form, whatever the desktop's number conventions.
    const auto unbilled = Money::parse(unbilledText, QLocale::c());
    const auto billed = Money::parse(billedText, QLocale::c());
    if (!unbilled || !billed)
        return std::nullopt;
    // Both at or below 0 gives nothing; one above 0 is enough, so "-10" and "30" give 20.
    if (*unbilled <= Money() && *billed <= Money())
        return std::nullopt;
    return *unbilled + *billed;
}

}  // namespace ledger
