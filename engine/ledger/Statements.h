#pragma once

struct Context;

enum class OverdueWarning {
    Off,  // the ledger
    On,   // the logon reminder: warn once about unpaid spending older than 50 days
};

// Rebuilds the five sums of every card's statement row from its transactions
// and billing day, cards in table order, each keyed by its own 编号. True when
// there was at least one card and every card had its statement row. A card
// without one stops the run with false; the rows already written keep their
// new values. An empty card table gives false and writes nothing.
//
// Cost: a hash aggregation (std::unordered_map from card key to card) over
// the rows read once. The repaid spending of past cycles comes from a total
// per card key that triggers keep up to date on every write (an
// incrementally maintained aggregate), so that a run reads only the unpaid
// rows and the latest cycle's repaid ones, through the index: O(those rows +
// cards), not O(every row). Where those totals are missing or cannot be
// trusted, one scan of every row, O(n), sums and rebuilds them.
bool recomputeStatements(Context& ctx, OverdueWarning warning = OverdueWarning::Off);
