/*
 * Turns each cardzhang row into the statement list's texts, with columns copied from its card,
 * stores the auto-update option, and works out what a double-clicked statement row lets the user
 * repay. Amounts are written as money strings here, and repayableAmount parses them back in the C
 * locale.
 */
#include "StatementOverviewOps.h"

#include "CardLookup.h"
#include "Database.h"
#include "Db.h"
#include "RepaymentOps.h"

#include <QLocale>

namespace ledger {

namespace {
// Each pair maps a statement column to the card column it is copied from, for copyCardColumns.
constexpr CardColumn kCardColumns[] = {
    {zhangcol::CardName, cardcol::Name},         {zhangcol::CardNumber, cardcol::Number},
    {zhangcol::Bank, cardcol::Bank},             {zhangcol::Holder, cardcol::Holder},
    {zhangcol::Limit, cardcol::Limit},           {zhangcol::Expiry, cardcol::Expiry},
    {zhangcol::BillingDay, cardcol::BillingDay}, {zhangcol::DueDay, cardcol::DueDay},
    {zhangcol::AutoRepay, cardcol::AutoRepay},   {zhangcol::AutoRepayNumber, cardcol::AutoRepayNumber},
    {zhangcol::OwnStatement, cardcol::OwnStatement}, {zhangcol::GroupCards, cardcol::GroupCards},
};
}  // namespace

std::vector<StatementRowTexts> statementRows(Db& db)
{
    const CardsById cards = cardsById(db);
    std::vector<StatementRowTexts> rows;
    Statement st = db.prepare(R"(SELECT "编号", "卡号id", "当前可用余额", "已消费金额", "待还款金额", "已还款金额",)"
                              R"( "已消费总额", "已还款总额", "备注" FROM cardzhang ORDER BY "编号")");
    while (st.next()) {
        StatementRowTexts& row = rows.emplace_back();
        row[zhangcol::Id] = QString::number(st.int64(0));
        row[zhangcol::Available] = st.money(2).toString();
        row[zhangcol::Unbilled] = st.money(3).toString();
        row[zhangcol::Billed] = st.money(4).toString();
        row[zhangcol::LastRepaid] = st.money(5).toString();
        row[zhangcol::TotalSpent] = st.money(6).toString();
        row[zhangcol::TotalRepaid] = st.money(7).toString();
        row[zhangcol::Remark] = st.text(8);
        // When no card has this id, the card columns stay empty, including the card number. The
        // overview and the repayment list check for that empty number before they open the editor.
        if (const CardRecord* card = findCard(cards, st.utf8(1)))
            copyCardColumns(row, *card, kCardColumns);
    }
    return rows;
}

void storeAutoUpdate(Db& db, bool on)
{
    Transaction tx(db);
    // Only the pwd row with the smallest rowid is changed.
    db.execute(R"(UPDATE pwd SET "check1" = ?1 WHERE rowid = (SELECT rowid FROM pwd ORDER BY rowid LIMIT 1))", on);
    tx.commit();
    // The run's flag changes only after the commit. If the update or the commit throws, the flag
    // keeps its old value.
    gAutoUpdate = on;
}

std::optional<Money> repayableAmount(const QString& unbilledText, const QString& billedText)
{
    // The list wrote them in their shortest form, whatever the desktop's number conventions.
    const auto unbilled = Money::parse(unbilledText, QLocale::c());
    const auto billed = Money::parse(billedText, QLocale::c());
    // A cell that does not parse, such as an empty one, gives no amount.
    if (!unbilled || !billed)
        return std::nullopt;
    // For example, unbilled 30 and billed 0 gives 30. Both at 0 gives nothing, so the double-click
    // opens no editor.
    if (*unbilled <= Money() && *billed <= Money())
        return std::nullopt;
    return *unbilled + *billed;
}

}  // namespace ledger
