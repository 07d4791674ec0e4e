// The one rule for the card a stored "卡号id" names, and reading a column by
// the name a statement gave it.
#include "store/CardKey.h"
#include "store/Db.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(CardKey, OnlyTheCardsOwnDigitsNameIt)
{
    struct Case {
        const char* stored;
        std::optional<std::int64_t> id;
    };
    const Case cases[] = {
        {"1", 1},
        {"42", 42},
        {"0", 0},
        {"9223372036854775", 9223372036854775},
        {" 1", {}},
        {"1 ", {}},
        {"+1", {}},
        {"-1", {}},
        {"01", {}},
        {"", {}},
        {"1.0", {}},
        {"１", {}},
        {"12345678901234567890", {}},
    };
    for (const Case& c : cases) {
        const CardKey key = CardKey::fromStored(QString::fromUtf8(c.stored));
        EXPECT_EQ(key.valid(), c.id.has_value()) << c.stored;
        if (c.id) {
            EXPECT_EQ(key.id(), *c.id) << c.stored;
            // What is read back is what the program writes.
            EXPECT_EQ(key.stored(), QString::fromUtf8(c.stored));
        }
    }
    EXPECT_EQ(CardKey().stored(), QString());
    EXPECT_EQ(CardKey(7), CardKey::fromStored(std::string_view("7")));
}

TEST(Statement, AColumnIsFoundByTheNameTheStatementGaveIt)
{
    Ledger ledger;
    Statement st = ledger.db().prepare(R"(SELECT 1 AS "甲", 'x' AS b, "编号" FROM card)");
    EXPECT_EQ(st.column("甲"), 0);
    EXPECT_EQ(st.column("b"), 1);
    EXPECT_EQ(st.column("编号"), 2);
    EXPECT_THROW(st.column("卡号"), DbError);
}
