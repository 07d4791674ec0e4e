#pragma once
// The heading words the import knows, kept as one table of data: what each
// column heading of a bank statement or a wallet bill says its column holds.
// A new bank's heading is one more line in HeadingWords.cpp.

#include <QString>
#include <optional>
#include <span>

namespace import {

enum class Role {
    Date,         // the day of the transaction
    PostingDate,  // the day the bank booked it
    Amount,       // a signed amount
    Income,       // money in, in a column of its own
    Expense,      // money out, in a column of its own
    Direction,    // 收/支, 借/贷
    Type,         // the sort of transaction: 商户消费, 转账, 信用卡还款…
    Text,         // what the remark is made of
    Card,         // the card used or named
    Status,       // a wallet's 交易成功, 交易关闭…
};

struct HeadingWord {
    const char* word;  // as normaliseHeading leaves it
    Role role;
    // Where several columns claim one role the lowest rank wins (入账金额, the
    // yuan booked, before 交易金额, which may be in another currency); text
    // columns are joined in the order of their ranks.
    int rank;
};

std::span<const HeadingWord> headingWords();

// A heading cell as the table is matched against: without blanks (full-width
// ones too), full-width brackets, slashes and colons made plain, a trailing
// colon dropped, Latin letters in lower case.
QString normaliseHeading(const QString& cell);

// The word a normalised heading is, if the table knows it.
std::optional<HeadingWord> findHeadingWord(const QString& normalised);

// Full-width forms (digits, signs, brackets, letters) as their plain ASCII
// forms, and the ideographic blank as a blank: what a cell reader reads.
QString plainForms(const QString& text);

}  // namespace import
