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
bool recomputeStatements(Context& ctx, OverdueWarning warning = OverdueWarning::Off);
