#pragma once
// The banks table without any window: reading the rows for the bank list,
// reading one bank, and saving a bank from the editor's eleven boxes.
//
// A bank is addressed by position 0 to 11: 0 编号, 1 名称, 2 简称, 3 缩写,
// 4-6 服务电话1-3, 7 银行网址, 8 卡片网址, 9 卡中心, 10 标记, 11 备注.

#include "lists/ListColumn.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class Db;
struct Context;

namespace cards {

// The cells the bank list shows: positions 0 to 10. A double-click opens the
// bank editor on the bank as the table holds it (readBank).
using BankRow = std::array<QString, 11>;

// The bank list's eleven columns: positions 0 to 10. Position 10 (标记) has
// always been headed 备注 there; the stored 备注 (position 11) is shown in the
// editor only.
ListColumns bankColumns();

// Every bank in table order; a missing value reads as the empty text.
std::vector<BankRow> loadBankRows(Db& db);

// A bank as the file holds it: what the bank editor shows when it opens a
// stored bank, and what its save compares with the file again before it
// writes. A missing value reads as the empty text.
struct StoredBank {
    std::int64_t id = 0;              // position 0
    std::array<QString, 11> columns;  // positions 1 to 11

    bool operator==(const StoredBank&) const = default;
};

// The bank with this id; nothing when there is none.
std::optional<StoredBank> readBank(Db& db, std::int64_t id);
// The same for the editor about to show it: a bank that is gone (a stale list
// still shows it) is told, "此银行信息已被删除。", and gives nothing.
std::optional<StoredBank> openBank(Context& ctx, std::int64_t id);

struct BankInput {
    // The bank as the editor opened it; none for a new bank.
    std::optional<StoredBank> opened;
    // The editor's boxes Text1(0) to Text1(10): positions 1 to 11.
    std::array<QString, 11> boxes;
};

enum class SaveBankResult { Saved, Incomplete, Stale };

// Adds a bank (its name, short name, abbreviation, first phone and bank web
// address must be filled) or changes an existing one (any box may be empty).
// A changed bank is read again inside the transaction: when it differs from
// `opened` or is gone, the save says so and writes nothing. Shows
// "填写不完整 ！" for an incomplete new bank. Throws DbError when the database fails.
SaveBankResult saveBank(Context& ctx, const BankInput& input);

}  // namespace cards
