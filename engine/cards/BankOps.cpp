/*
 * Reads and writes the bank table for the bank list and the bank editor. The list and readBank
 * share one twelve-column select, kBankColumns, positions 0 to 11: the list keeps the first eleven
 * cells, while readBank keeps the id and the other eleven. saveBank either inserts a new bank
 * after checking its required boxes, or re-reads an opened bank inside the same transaction and
 * writes only when the row still equals what the editor opened. openBank hands readBank to
 * rowguard::openRow.
 */
#include "cards/BankOps.h"

#include "RowGuard.h"
#include "seams/Context.h"
#include "seams/Prompter.h"
#include "store/Db.h"
#include "store/Journal.h"

#include <string>

namespace cards {

namespace {

constexpr const char* kBankColumns = R"("编号", "名称", "简称", "缩写", "服务电话1", "服务电话2", "服务电话3", )"
                                     R"("银行网址", "卡片网址", "卡中心", "标记", "备注")";

const QString kSubject = QStringLiteral("此银行信息");

}  // namespace

ListColumns bankColumns()
{
    // Built once in static storage, and sized by BankRow, so more headings than row cells will not
    // compile. The three phone columns share one heading.
    static constexpr ListColumn columns[std::tuple_size_v<BankRow>] = {
        {"编号", 600, ColumnKind::Number},
        {"银行名称", 2400},
        {"简称", 1000},
        {"缩写", 1000},
        {"服务电话", 1200},
        {"服务电话", 1200},
        {"服务电话", 1200},
        {"银行网址", 2000},
        {"卡片网址", 2000},
        {"卡中心", 2000},
        {"备注", 3000},
    };
    return columns;
}

std::vector<BankRow> loadBankRows(Db& db)
{
    // Positions 0 to 10: the list leaves out the stored remark.
    Statement st = db.prepare(std::string("SELECT ") + kBankColumns + R"( FROM bank ORDER BY "编号")");
    std::vector<BankRow> rows;
    while (st.next()) {
        BankRow row;
        for (int c = 0; c < static_cast<int>(row.size()); ++c)
            row[static_cast<std::size_t>(c)] = st.text(c);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<StoredBank> readBank(Db& db, std::int64_t id)
{
    Statement st = db.prepare(std::string("SELECT ") + kBankColumns + R"( FROM bank WHERE "编号" = ?1)");
    st.bind(1, id);
    if (!st.next())
        return std::nullopt;
    StoredBank bank{id, {}};
    // Select column c + 1 goes to columns[c]; column 0, the id, is already known from the bound
    // key.
    for (std::size_t c = 0; c < bank.columns.size(); ++c)
        bank.columns[c] = st.text(static_cast<int>(c) + 1);
    return bank;
}

std::optional<StoredBank> openBank(Context& ctx, std::int64_t id)
{
    return rowguard::openRow(ctx, kSubject, id, readBank);
}

SaveBankResult saveBank(Context& ctx, const BankInput& input)
{
    const auto& b = input.boxes;
    Db& db = ctx.db;
    if (!input.opened) {
        // Name, short name, abbreviation, first phone and bank web address.
        if (b[0].isEmpty() || b[1].isEmpty() || b[2].isEmpty() || b[3].isEmpty() || b[6].isEmpty()) {
            ctx.prompter.tell(QStringLiteral("填写不完整 ！"));
            return SaveBankResult::Incomplete;
        }
        Transaction tx(db);
        journal::Entry entry(ctx, QStringLiteral("新增银行 ") + b[0]);
        // 编号 is left out of the insert, and b[0] to b[10] bind to ?1 to ?11, which are positions 1
        // to 11 in order.
        db.execute(R"(INSERT INTO bank ("名称", "简称", "缩写", "服务电话1", "服务电话2", "服务电话3", )"
                   R"("银行网址", "卡片网址", "卡中心", "标记", "备注") )"
                   R"(VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11))",
                   b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10]);
        entry.finish();
        tx.commit();
        return SaveBankResult::Saved;
    }

    const StoredBank& opened = *input.opened;
    Transaction tx(db);
    // The whole StoredBank is compared, the id and all eleven columns. Any change made elsewhere
    // since the editor opened, even to 备注 alone, makes the save stale instead of overwriting it.
    const std::optional<StoredBank> stored = readBank(db, opened.id);
    if (!stored || *stored != opened) {
        // No lock is held while the user reads the message.
        tx.rollback();
        // stored.has_value() lets the message tell a changed bank from a deleted one.
        ctx.prompter.tell(rowguard::staleMessage(kSubject, rowguard::Action::Save, stored.has_value()));
        return SaveBankResult::Stale;
    }
    journal::Entry entry(ctx, QStringLiteral("修改银行 ") + b[0]);
    db.execute(R"(UPDATE bank SET "名称" = ?1, "简称" = ?2, "缩写" = ?3, "服务电话1" = ?4, "服务电话2" = ?5, )"
               R"("服务电话3" = ?6, "银行网址" = ?7, "卡片网址" = ?8, "卡中心" = ?9, "标记" = ?10, "备注" = ?11 )"
               R"(WHERE "编号" = ?12)",
               b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], opened.id);
    entry.finish();
    tx.commit();
    return SaveBankResult::Saved;
}

}  // namespace cards
