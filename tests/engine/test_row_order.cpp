// The newest-first order found without SQLite's sort must be the order
// SQLite's sort gives, for every kind of value a column can hold.

#include "TestSupport.h"
#include "lists/RowOrder.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::int64_t> ids(Statement st)
{
    std::vector<std::int64_t> out;
    while (st.next())
        out.push_back(st.int64(0));
    return out;
}

}  // namespace

TEST(NewestFirst, OrdersAsSqliteSortsEveryKindOfValue)
{
    Ledger l;
    // No declared type: each value keeps the kind it is written with.
    l.db().execute("CREATE TABLE t (id INTEGER PRIMARY KEY, v)");
    l.db().execute("CREATE TABLE kinds (v)");
    l.db().execute(R"(INSERT INTO kinds (v) VALUES
        ('2024-03-05 00:00:00'), ('2024-03-05'), ('2024-03-05 10:00:00'), ('2023-12-31 00:00:00'), (''), (NULL),
        ('abc'), ('ab'), ('中文'), ('Z'), (X'00'), (X''), (X'ff'), (1), (1.0), (2.5), (-3), (0), (-0.0),
        (9223372036854775807), (9.223372036854775807e18), (-9223372036854775808), ('1'), (' 2024-03-05'),
        ('2024-03'), ('2024-03-0x'), ('2024-03-05x'), ('2024-03-05 00:00:00.5'), ('2024-13-45 99:99:99'),
        ('2024-03-05 1:00:00'), (X'323032342d30332d303520'), (X'323032342d30332d3035'))");
    const int kinds = static_cast<int>(ids(l.db().prepare("SELECT count(*) FROM kinds")).front());
    // Ids not in the order of the values, and several rows of each value.
    std::int64_t id = 1000;
    for (int round = 0; round < 3; ++round) {
        for (int kind = 1; kind <= kinds; ++kind) {
            id = (id * 7919 + 13) % 100003;
            l.db().execute("INSERT INTO t (id, v) SELECT ?1, v FROM kinds WHERE rowid = ?2", id, kind);
        }
    }

    NewestFirst order;
    std::vector<std::int64_t> read;
    Statement st = l.db().prepare("SELECT id, v FROM t ORDER BY id DESC");
    while (st.next()) {
        read.push_back(st.int64(0));
        order.add(st, 1);
    }
    std::vector<std::int64_t> got;
    for (const std::uint32_t row : order.order())
        got.push_back(read.at(row));
    EXPECT_EQ(got, ids(l.db().prepare("SELECT id FROM t ORDER BY v DESC, id DESC")));

    // Nothing read, nothing to order.
    EXPECT_TRUE(NewestFirst().order().empty());
}
