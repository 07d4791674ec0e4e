/*
 * Builds the toolbar's drop-down menus from the ledger and filters the active list's grid by a
 * picked item. dropDownItems reads banks or cards, or counts back from today, and kButtonWords
 * ties each button to its key and to the heading word its filter looks for. filterGridRows hides
 * rows. filterListRows and undoListFilter share a stamp stored as a property on the grid, so
 * hidden rows come back only while the ledger is unchanged.
 */
#include "ToolbarMenus.h"

#include "FlexGrid.h"
#include "store/Db.h"
#include "values/Dates.h"

#include <cstdint>
#include <vector>

// Card-based items are keyed by the card's 编号 plus "ka", "zr" or "hr", so one card gives distinct
// keys under the three card buttons.
QList<MenuItem> dropDownItems(Db& db, DropDown button, const QDate& today)
{
    QList<MenuItem> items;
    switch (button) {
    case DropDown::Bank: {
        Statement st = db.prepare(R"(SELECT "简称", "名称" FROM bank ORDER BY "编号")");
        while (st.next())
            items.append({st.text(0), st.text(1)});
        break;
    }
    case DropDown::Card: {
        Statement st = db.prepare(R"(SELECT "编号", "卡号" FROM card ORDER BY "编号")");
        while (st.next())
            items.append({st.text(0) + QStringLiteral("ka"), st.text(1)});
        break;
    }
    // Thirty items, today first, then each earlier day down to 29 days back.
    case DropDown::Date:
        for (int back = 0; back < 30; ++back) {
            const QString day = dates::shortDate(today.addDays(-back));
            items.append({day, day});
        }
        break;
    case DropDown::BillingDay: {
        Statement st = db.prepare(R"(SELECT "编号", "帐单日" FROM card ORDER BY "编号")");
        while (st.next())
            items.append(
                {st.text(0) + QStringLiteral("zr"), QStringLiteral("每月") + st.text(1) + QStringLiteral("日")});
        break;
    }
    case DropDown::DueDay: {
        Statement st = db.prepare(R"(SELECT "编号", "最后还款日" FROM card ORDER BY "编号")");
        while (st.next()) {
            const QString day = st.text(1);
            // Still ahead this month, or already passed and next due next month.
            const bool thisMonth = today.day() < dates::dayNumber(day);
            items.append({st.text(0) + QStringLiteral("hr"),
                          (thisMonth ? QStringLiteral("本月") : QStringLiteral("下月")) + day + QStringLiteral("日")});
        }
        break;
    }
    }
    return items;
}

namespace {

// Each drop-down button: its key (also its caption) and the heading word its
// items filter on.
struct ButtonWords {
    DropDown button;
    const char* key;
    const char* word;
};
constexpr ButtonWords kButtonWords[] = {
    {DropDown::Bank, "银行", "发卡行"},         {DropDown::Card, "卡号", "卡号"},
    {DropDown::Date, "日期", "日期"},           {DropDown::BillingDay, "帐单日", "帐单日"},
    {DropDown::DueDay, "还款日", "最后还款日"},
};

const ButtonWords& wordsOf(DropDown button)
{
    for (const ButtonWords& w : kButtonWords) {
        if (w.button == button)
            return w;
    }
    // A value missing from the table falls back to the bank button's words.
    return kButtonWords[0];
}

}  // namespace

QString dropDownKey(DropDown button)
{
    return QString::fromUtf8(wordsOf(button).key);
}

QString searchWord(DropDown button)
{
    return QString::fromUtf8(wordsOf(button).word);
}

void filterGridRows(FlexGrid& grid, const QString& word, const QString& itemText)
{
    int column = -1;
    for (int c = 0; c < grid.cols(); ++c) {
        if (grid.textMatrix(0, c).contains(word)) {
            column = c;
            break;
        }
    }
    // A match only in column 0 is treated like no match at all.
    if (column <= 0)
        return;
    // A column holds few distinct texts (a card's number, a day): each is
    // looked for in the item's text once, not once per row.
    std::vector<bool> keep =
        grid.gridModel().rowsWhere(column, [&](const QString& cell) { return itemText.contains(cell); });
    // Row 0 is the heading and stays whatever its cell holds.
    if (!keep.empty())
        keep[0] = true;
    grid.keepRows(keep);
}

namespace {

const char* const kFilterStamp = "paydoveFilterStamp";

// Changes made to the ledger through this connection, and a number that
// moves whenever another connection (the other program) commits.
QString ledgerStamp(Db& db)
{
    Statement own = db.prepare("SELECT total_changes()");
    Statement others = db.prepare("PRAGMA data_version");
    // A query that yields no row gives -1, so the stamp can still be compared.
    const std::int64_t a = own.next() ? own.int64(0) : -1;
    const std::int64_t b = others.next() ? others.int64(0) : -1;
    return QString::number(a) + u':' + QString::number(b);
}

}  // namespace

void filterListRows(Db& db, FlexGrid& grid, const QString& word, const QString& itemText)
{
    // Only the filter that hides the first rows records the stamp. Later filters narrow the same
    // list and keep that stamp.
    const bool first = !grid.gridModel().hasHiddenRows();
    filterGridRows(grid, word, itemText);
    if (first && grid.gridModel().hasHiddenRows())
        grid.setProperty(kFilterStamp, ledgerStamp(db));
}

bool undoListFilter(Db& db, FlexGrid& grid)
{
    // When nothing is hidden or the stamp differs, false tells the caller to read the list anew.
    if (!grid.gridModel().hasHiddenRows() || grid.property(kFilterStamp).toString() != ledgerStamp(db))
        return false;
    return grid.restoreRows();
}
