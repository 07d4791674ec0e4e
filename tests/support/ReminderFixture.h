#pragma once
// A ledger for the reminder's tests: cards with their due day and the amount
// their statement row shows as due.

#include "TestSupport.h"

#include <QString>

inline std::int64_t addDueCard(Ledger& ledger, const QString& number, const QString& dueDay, Money due,
                               const QString& name = QString())
{
    const std::int64_t id = ledger.addCard(number, QStringLiteral("5"));
    ledger.db().execute(R"(UPDATE card SET "最后还款日" = ?1, "发卡行" = ?2, "是否关联自动还款" = ?3,)"
                        R"( "卡名称" = CASE WHEN ?4 = '' THEN "卡名称" ELSE ?4 END WHERE "编号" = ?5)",
                        dueDay, QStringLiteral("招商银行"), QStringLiteral("否"), name, id);
    ledger.db().execute(R"(UPDATE cardzhang SET "待还款金额" = ?1, "备注" = ?2 WHERE "卡号id" = ?3)", due,
                        QStringLiteral("2024/6/10更新"), QString::number(id));
    return id;
}
