#pragma once
// A large, realistic ledger for benchmarks and manual testing: banks, cards
// with their statement rows, ten years of spending, repayments and
// instalment plans. The same options always give the same file contents.

#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>

class Db;

// What the generator marks repaid beyond its random share (seven in ten).
enum class Settled {
    Random,      // the random share alone: many cards due, old spending unpaid
    Older,       // also every spending more than 50 days old, so that start warns of nothing overdue
    NothingDue,  // also every spending up to its card's last billing day: start finds nothing due
};

struct GeneratorOptions {
    int banks = 20;
    int cards = 60;
    int transactions = 200'000;
    int repayments = 5'000;
    int instalments = 500;
    int years = 10;                    // the spending spans this many years up to `today`
    QDate today = QDate(2024, 3, 20);  // the last day any row is dated
    std::uint64_t seed = 20240320;
    Settled settled = Settled::Older;
};

// The options for a ledger of `transactions` spending rows, with repayments
// and plans in the decade ledger's proportions (5,000 and 500 to 200,000).
GeneratorOptions scaledOptions(int transactions);

// Writes the ledger into `db`, which holds the empty tables of a new file, in
// one transaction. Cards are numbered from the first free 编号 on; every other
// row refers to them by that number, as the program does.
void generateLedger(Db& db, const GeneratorOptions& options);

// Creates mivra.dat in `folder` with the key from the settings and fills it.
// Throws when the file already exists: a user's ledger is never written into.
std::unique_ptr<Db> createLedger(const QString& folder, const GeneratorOptions& options);
