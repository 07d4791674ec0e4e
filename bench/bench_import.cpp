// The statement import on the decade ledger: a bank file of 10,000 rows read
// and planned (what the preview waits for), then imported through the
// editors' rules as one operation, beside the same rows inserted with one
// prepared statement in one plain SQL transaction (the floor no import can
// go below). Each import runs on a fresh copy of the ledger, copied outside
// the timing.
//
// The ledger is generated in a temporary folder, unless PAYDOVE_BENCH_LEDGER
// names a folder holding a mivra.dat (make_ledger's).

#include "BenchSeams.h"
#include "LedgerGenerator.h"

#include "import/SourceTable.h"
#include "import/StatementImport.h"
#include "seams/Context.h"
#include "seams/Settings.h"
#include "store/Database.h"
#include "store/Db.h"
#include "values/Dates.h"
#include "values/Money.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <set>

namespace {

const QDate kToday(2024, 3, 20);
constexpr int kRows = 10'000;

struct Source {
    QTemporaryDir temporary;
    QString folder;
    QByteArray csv;  // the bank file
};
std::unique_ptr<Source> gSource;

Source& source()
{
    if (gSource)
        return *gSource;
    gSource = std::make_unique<Source>();
    const QString given = qEnvironmentVariable("PAYDOVE_BENCH_LEDGER");
    std::unique_ptr<Db> db;
    if (!given.isEmpty()) {
        gSource->folder = given;
        db = openDatabase(given, settings::databaseKey());
    } else {
        gSource->folder = gSource->temporary.path();
        GeneratorOptions options;
        options.today = kToday;
        db = createLedger(gSource->folder, options);
    }
    // The cards a file may name by their last four digits: those no other
    // card shares them with.
    std::vector<QString> tails;
    {
        std::multiset<QString> all;
        Statement st = db->prepare(R"(SELECT "卡号" FROM card)");
        while (st.next())
            all.insert(st.text(0).right(4));
        for (const QString& tail : all) {
            if (all.count(tail) == 1)
                tails.push_back(tail);
        }
    }
    db->execScript("PRAGMA wal_checkpoint(TRUNCATE)");
    // Spending over the last three months, every tenth row a repayment.
    QString csv = QStringLiteral("招商银行信用卡对账单\n交易日期,交易摘要,人民币金额,卡号末四位\n");
    for (int i = 0; i < kRows; ++i) {
        const QDate day = kToday.addDays(-(i % 90));
        const bool repayment = i % 10 == 9;
        const Money amount = Money::fromUnits(100 * (1000 + (i * 7919) % 90000));
        csv += day.toString(u"yyyy-MM-dd") + u','
               + (repayment ? QStringLiteral("网上还款") : QStringLiteral("商户消费%1").arg(i)) + u','
               + (repayment ? u"-" : u"") + amount.toString() + u',' + tails[static_cast<std::size_t>(i) % tails.size()]
               + u'\n';
    }
    csv += QStringLiteral("合计,,,\n");
    gSource->csv = csv.toUtf8();
    return *gSource;
}

// A fresh copy of the ledger, opened as the programs open it (recording its
// journal) or plainly.
struct Copy {
    QTemporaryDir dir;
    std::unique_ptr<Db> db;
    explicit Copy(bool recording)
    {
        QFile::copy(databasePath(source().folder), databasePath(dir.path()));
        db = recording ? openDatabase(dir.path(), settings::databaseKey())
                       : Db::open(databasePath(dir.path()), settings::databaseKey(), false);
    }
};

// Not "import::SourceTable" at the start of a line: clang-format 14 takes
// that for a C++20 module import and runs the function into one line.
using import::SourceTable;

SourceTable readFile()
{
    auto read = import::readText(source().csv, QStringLiteral("statement.csv"));
    if (auto* table = std::get_if<SourceTable>(&read))
        return std::move(*table);
    return {};
}

// What the preview waits for: the file read into a table, its columns found,
// every row planned and looked for in the ledger.
void BM_ImportPreview(benchmark::State& state)
{
    Copy copy(true);
    std::size_t ticked = 0;
    for (auto _ : state) {
        const import::SourceTable table = readFile();
        const import::Plan plan = import::planImport(*copy.db, table, import::findColumns(table));
        ticked = 0;
        for (const import::PlannedRow& row : plan.rows)
            ticked += row.ticked ? 1 : 0;
        benchmark::DoNotOptimize(plan);
    }
    state.counters["ticked"] = static_cast<double>(ticked);
}
BENCHMARK(BM_ImportPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

// The import itself: the planned rows booked through the editors' rules in
// one transaction, with the journal (as the programs run it) and without it
// (what the journal adds).
void BM_ImportWrite(benchmark::State& state, bool recording)
{
    FixedClock clock(kToday);
    OkPrompter prompter;
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Copy copy(recording);
        Context ctx{*copy.db, prompter, clock};
        const import::SourceTable table = readFile();
        const import::Plan plan = import::planImport(*copy.db, table, import::findColumns(table));
        state.ResumeTiming();
        const import::ImportOutcome outcome = import::importPlan(ctx, plan);
        state.PauseTiming();
        if (!outcome.written)
            state.SkipWithError(outcome.refusal.toStdString().c_str());
        written = outcome.spendings + outcome.repayments;
        copy.db.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = written;
}
BENCHMARK_CAPTURE(BM_ImportWrite, journal, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_ImportWrite, no_journal, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The floor: the same rows as spending, inserted by one prepared statement in
// one transaction, without a rule, a lookup or the journal.
void BM_ImportPlainSql(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Copy copy(false);
        std::vector<std::tuple<QString, QString, Money, QString>> rows;
        {
            const import::SourceTable table = readFile();
            const import::Plan plan = import::planImport(*copy.db, table, import::findColumns(table));
            for (const import::PlannedRow& row : plan.rows) {
                if (row.ticked)
                    rows.emplace_back(QString::number(row.cardId), dates::toDbText(row.date), row.amount, row.text);
            }
        }
        state.ResumeTiming();
        Transaction tx(*copy.db);
        for (const auto& [card, date, amount, text] : rows)
            copy.db->execute(
                R"(INSERT INTO cardliushui ("卡号id", "消费日期", "消费金额", "备注") VALUES (?1, ?2, ?3, ?4))", card,
                date, amount, text);
        tx.commit();
        state.PauseTiming();
        copy.db.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportPlainSql)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("LC_ALL", "zh_CN.UTF-8");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gSource.reset();
    return 0;
}
