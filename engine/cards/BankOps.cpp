#include "BankOps.h"

#include "Context.h"
#include "Db.h"
#include "Prompter.h"

namespace cards {

namespace {

// The list's first column holds the id as digits; anything else names no bank.
std::optional<std::int64_t> bankId(const QString& text)
{
    bool ok = false;
    const qlonglong id = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return static_cast<std::int64_t>(id);
}

}  // namespace

ListColumns bankColumns()
{
    static constexpr ListColumn columns[std::tuple_size_v<BankRow>] = {
        {"编号", 600},      {"银行名称", 2400}, {"简称", 1000},     {"缩写", 1000},
        {"服务电话", 1200}, {"服务电话", 1200}, {"服务电话", 1200}, {"银行网址", 2000},
        {"卡片网址", 2000}, {"卡中心", 2000},   {"备注", 3000},
    };
    return columns;
}

std::vector<BankRow> loadBankRows(Db& db)
{
    Statement st = db.prepare(R"(SELECT "编号", "名称", "简称", "缩写", "服务电话1", "服务电话2", "服务电话3", )"
                              R"("银行网址", "卡片网址", "卡中心", "标记" FROM bank ORDER BY "编号")");
    std::vector<BankRow> rows;
    while (st.next()) {
        BankRow row;
        for (int c = 0; c < static_cast<int>(row.size()); ++c)
            row[static_cast<std::size_t>(c)] = st.text(c);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<QString> readBankRemark(Db& db, const QString& id)
{
    const std::optional<std::int64_t> key = bankId(id);
    if (!key)
        return std::nullopt;
    Statement st = db.prepare(R"(SELECT "备注" FROM bank WHERE "编号" = ?1)");
    st.bind(1, *key);
    if (!st.next())
        return std::nullopt;
    return st.text(0);
}

SaveBankResult saveBank(Context& ctx, const BankInput& input)
{
    const auto& b = input.boxes;
    if (!input.existing) {
        // Name, short name, abbreviation, first phone and bank web address.
        if (b[0].isEmpty() || b[1].isEmpty() || b[2].isEmpty() || b[3].isEmpty() || b[6].isEmpty()) {
            ctx.prompter.tell(QStringLiteral("填写不完整 ！"));
            return SaveBankResult::Incomplete;
        }
        Transaction tx(ctx.db);
        ctx.db.execute(R"(INSERT INTO bank ("名称", "简称", "缩写", "服务电话1", "服务电话2", "服务电话3", )"
                       R"("银行网址", "卡片网址", "卡中心", "标记", "备注") )"
                       R"(VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11))",
                       b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10]);
        tx.commit();
        return SaveBankResult::Saved;
    }

    // One statement both finds and changes the bank, so nothing can remove it
    // in between; the message comes after the transaction has ended, so that
    // no lock is held while the user reads it.
    int changed = 0;
    if (const std::optional<std::int64_t> id = bankId(input.id)) {
        Transaction tx(ctx.db);
        changed = ctx.db.execute(
            R"(UPDATE bank SET "名称" = ?1, "简称" = ?2, "缩写" = ?3, "服务电话1" = ?4, "服务电话2" = ?5, )"
            R"("服务电话3" = ?6, "银行网址" = ?7, "卡片网址" = ?8, "卡中心" = ?9, "标记" = ?10, "备注" = ?11 )"
            R"(WHERE "编号" = ?12)",
            b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], *id);
        tx.commit();
    }
    if (changed == 0) {
        ctx.prompter.tell(QStringLiteral("系统错误！"));
        return SaveBankResult::Missing;
    }
    return SaveBankResult::Saved;
}

}  // namespace cards
