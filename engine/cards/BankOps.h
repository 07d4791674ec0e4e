#pragma once
// The banks table without any window: reading the rows for the bank list,
// reading one bank's remark, and saving a bank from the editor's eleven boxes.
//
// A bank is addressed by position 0 to 11: 0 编号, 1 名称, 2 简称, 3 缩写,
// 4-6 服务电话1-3, 7 银行网址, 8 卡片网址, 9 卡中心, 10 标记, 11 备注.

#include "ListColumn.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class Db;
struct Context;

namespace cards {

// The cells the bank list shows: positions 0 to 10. A double-click hands the
// row to the bank editor; the editor reads position 11 from the table.
using BankRow = std::array<QString, 11>;

// The bank list's eleven columns: positions 0 to 10. Position 10 (标记) has
// always been headed 备注 there; the stored 备注 (position 11) is shown in the
// editor only.
ListColumns bankColumns();

// Every bank in table order; a missing value reads as the empty text.
std::vector<BankRow> loadBankRows(Db& db);

// Position 11 (备注) of the bank with this id, or nothing when there is no
// such bank. `id` is the text of the list's first column.
std::optional<QString> readBankRemark(Db& db, const QString& id);

struct BankInput {
    bool existing = false;  // false: a new bank
    QString id;             // the list row's position 0, when existing
    // The editor's boxes Text1(0) to Text1(10): positions 1 to 11.
    std::array<QString, 11> boxes;
};

enum class SaveBankResult { Saved, Incomplete, Missing };

// Adds a bank (its name, short name, abbreviation, first phone and bank web
// address must be filled) or changes an existing one (any box may be empty,
// but the bank must still be there). Shows "填写不完整 ！" or "系统错误！"
// for a refusal; writes nothing then. Throws DbError when the database fails.
SaveBankResult saveBank(Context& ctx, const BankInput& input);

}  // namespace cards
