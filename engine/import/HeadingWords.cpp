/*
 * Maps the column headings of bank statements and wallet bills to a role and a rank. It works from
 * one constant table of normalised words. plainForms folds full-width ASCII forms.
 * normaliseHeading builds on it to put a raw cell into the table's form. findHeadingWord matches
 * exactly against a hash built from the table, so a caller must normalise a cell before looking it
 * up.
 */
#include "import/HeadingWords.h"

#include <QHash>

namespace import {

namespace {

// clang-format off
constexpr HeadingWord kWords[] = {
    // The day of the transaction, before the day the bank booked it.
    {"交易日期", Role::Date, 0},      {"消费日期", Role::Date, 0},      {"交易发生日期", Role::Date, 0},
    {"交易时间", Role::Date, 1},      {"消费时间", Role::Date, 1},      {"交易发生时间", Role::Date, 1},
    {"交易创建时间", Role::Date, 2},  {"付款时间", Role::Date, 3},      {"支付时间", Role::Date, 3},
    {"创建时间", Role::Date, 4},      {"发生日期", Role::Date, 4},      {"日期", Role::Date, 5},
    {"时间", Role::Date, 6},
    {"记账日期", Role::PostingDate, 0}, {"入账日期", Role::PostingDate, 0}, {"记账时间", Role::PostingDate, 1},
    {"入账时间", Role::PostingDate, 1},
    // Amounts: the yuan the card was charged before the amount of the sale.
    {"人民币金额", Role::Amount, 0},  {"人民币金额(元)", Role::Amount, 0}, {"入账金额", Role::Amount, 0},
    {"入账金额(元)", Role::Amount, 0}, {"记账金额", Role::Amount, 1},   {"记账金额(元)", Role::Amount, 1},
    {"交易金额", Role::Amount, 2},    {"交易金额(元)", Role::Amount, 2}, {"消费金额", Role::Amount, 2},
    {"消费金额(元)", Role::Amount, 2}, {"金额", Role::Amount, 3},       {"金额(元)", Role::Amount, 3},
    {"金额(人民币)", Role::Amount, 3}, {"发生额", Role::Amount, 4},     {"交易额", Role::Amount, 4},
    {"收入金额", Role::Income, 0},    {"收入金额(元)", Role::Income, 0}, {"收入", Role::Income, 1},
    {"收入(元)", Role::Income, 1},    {"存入", Role::Income, 1},        {"存入金额", Role::Income, 1},
    {"贷方金额", Role::Income, 2},    {"贷方发生额", Role::Income, 2},
    {"支出金额", Role::Expense, 0},   {"支出金额(元)", Role::Expense, 0}, {"支出", Role::Expense, 1},
    {"支出(元)", Role::Expense, 1},   {"支取", Role::Expense, 1},       {"支取金额", Role::Expense, 1},
    {"借方金额", Role::Expense, 2},   {"借方发生额", Role::Expense, 2},
    {"收/支", Role::Direction, 0},    {"收支", Role::Direction, 0},     {"收支类型", Role::Direction, 0},
    {"借贷标志", Role::Direction, 0}, {"借贷", Role::Direction, 0},     {"借/贷", Role::Direction, 0},
    {"资金方向", Role::Direction, 1}, {"交易方向", Role::Direction, 1}, {"收付标志", Role::Direction, 1},
    {"收/付", Role::Direction, 1},
    {"交易类型", Role::Type, 0},      {"交易分类", Role::Type, 1},      {"业务类型", Role::Type, 2},
    {"交易种类", Role::Type, 2},
    // The remark: what the bank says first, then who was paid, what for, and the notes.
    {"摘要", Role::Text, 0},          {"交易摘要", Role::Text, 0},      {"交易描述", Role::Text, 1},
    {"交易说明", Role::Text, 1},      {"交易对方", Role::Text, 2},      {"对方户名", Role::Text, 2},
    {"对方名称", Role::Text, 2},      {"商户名称", Role::Text, 2},      {"商户", Role::Text, 2},
    {"交易地点", Role::Text, 3},      {"商品", Role::Text, 4},          {"商品名称", Role::Text, 4},
    {"商品说明", Role::Text, 4},      {"备注", Role::Text, 5},          {"附言", Role::Text, 5},
    {"用途", Role::Text, 5},
    {"卡号", Role::Card, 0},          {"交易卡号", Role::Card, 0},      {"卡号末四位", Role::Card, 1},
    {"卡号后四位", Role::Card, 1},    {"卡号末4位", Role::Card, 1},     {"卡号后4位", Role::Card, 1},
    {"支付方式", Role::Card, 2},      {"付款方式", Role::Card, 2},      {"收/付款方式", Role::Card, 2},
    {"交易状态", Role::Status, 0},    {"当前状态", Role::Status, 0},    {"状态", Role::Status, 1},
};
// clang-format on

}  // namespace

// The span views the static array itself, so it stays valid for the whole run.
std::span<const HeadingWord> headingWords()
{
    return kWords;
}

QString plainForms(const QString& text)
{
    QString plain = text;
    // Each character is rewritten in place, so the result always has the input's length.
    for (QChar& c : plain) {
        const char16_t u = c.unicode();
        // The full-width block lies a fixed 0xFEE0 above ASCII: "（" U+FF08 becomes "(" U+0028, and
        // "：" U+FF1A becomes ":".
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(static_cast<char16_t>(u - 0xFEE0));
        else if (u == 0x3000)
            c = u' ';
    }
    return plain;
}

QString normaliseHeading(const QString& cell)
{
    QString plain;
    for (const QChar c : plainForms(cell)) {
        // Blanks anywhere in the cell are dropped, not just at its ends, along with a byte order
        // mark left on a first heading; "交易 日期" then matches "交易日期".
        if (c.isSpace() || c == u'\uFEFF')
            continue;
        if (c == u'【')
            plain += u'(';
        else if (c == u'】')
            plain += u')';
        else
            plain += c.toLower();
    }
    // This runs after plainForms, so a full-width colon is dropped too: "交易金额（元）：" ends as
    // "交易金额(元)", which the table holds.
    while (plain.endsWith(u':'))
        plain.chop(1);
    return plain;
}

std::optional<HeadingWord> findHeadingWord(const QString& normalised)
{
    // The hash is built once, on the first call; C++ makes that first initialisation thread-safe.
    // Should a word appear twice in kWords, insert keeps its last entry.
    static const QHash<QString, HeadingWord> byWord = [] {
        QHash<QString, HeadingWord> words;
        for (const HeadingWord& w : kWords)
            words.insert(QString::fromUtf8(w.word), w);
        return words;
    }();
    // The match is exact, so a table word not already in normalised form is never found.
    const auto found = byWord.constFind(normalised);
    if (found == byWord.constEnd())
        return std::nullopt;
    return *found;
}

}  // namespace import
