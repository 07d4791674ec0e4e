// What the daily copy costs a save on the decade ledger: the day's first
// save, which starts the copy in the background, beside a later save of the
// same day, and the old way (the copy written before the save) for the
// comparison. Also the background copy itself, from start to end.
//
// The ledger is generated in a temporary folder, or copied from the folder
// PAYDOVE_BENCH_LEDGER names (make_ledger's), so that the saves never change
// that file.

#include "LedgerGenerator.h"

#include "ledger/SpendingOps.h"
#include "seams/Clock.h"
#include "seams/Context.h"
#include "seams/Prompter.h"
#include "seams/Settings.h"
#include "store/Backup.h"
#include "store/Database.h"
#include "store/Db.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// A day that moves on: each day's first save starts a copy.
class DayClock final : public Clock {
public:
    QDateTime now() const override { return m_now; }
    void nextDay() { m_now = m_now.addDays(1); }

private:
    QDateTime m_now = QDateTime(QDate(2024, 3, 20), QTime(9, 30));
};

class OkPrompter final : public Prompter {
public:
    Answer ask(const QString&, const QString&, Buttons) override { return Answer::Ok; }
};

struct Bench {
    QTemporaryDir folder;
    std::unique_ptr<Db> db;
    DayClock clock;
    OkPrompter prompter;
    std::unique_ptr<Context> ctx;
    QString card;

    Bench()
    {
        const QString given = qEnvironmentVariable("PAYDOVE_BENCH_LEDGER");
        if (!given.isEmpty()) {
            QFile::copy(databasePath(given), databasePath(folder.path()));
            db = openDatabase(folder.path(), settings::databaseKey());
        } else {
            db = openDatabase(folder.path(), settings::databaseKey());
            generateLedger(*db, GeneratorOptions{});
        }
        ctx = std::make_unique<Context>(Context{*db, prompter, clock});
        Statement st = db->prepare(R"(SELECT "卡号" FROM card ORDER BY "编号" LIMIT 1)");
        st.next();
        card = st.text(0);
    }

    void save()
    {
        ledger::SpendingForm form;
        form.date = clock.today();
        form.card = card;
        form.amount = QStringLiteral("1");
        form.remark = QStringLiteral("测速");
        if (ledger::saveSpending(*ctx, form) != ledger::SaveResult::Saved)
            std::fprintf(stderr, "the save was refused\n");
    }
};
std::unique_ptr<Bench> gBench;

Bench& bench()
{
    if (!gBench)
        gBench = std::make_unique<Bench>();
    return *gBench;
}

// A save after the day's copy exists.
void BM_LaterSave(benchmark::State& state)
{
    Bench& b = bench();
    backup::Daily daily(settings::databaseKey(), b.clock, {});
    daily.attach(*b.db);
    b.save();
    daily.finish();
    for (auto _ : state)
        b.save();
    daily.detach(*b.db);
}

// The day's first save: it starts the copy in the background and returns.
// The copy is finished outside the timing, before the next day.
void BM_FirstSaveOfTheDay(benchmark::State& state)
{
    Bench& b = bench();
    backup::Daily daily(settings::databaseKey(), b.clock, {});
    daily.attach(*b.db);
    for (auto _ : state) {
        b.save();
        state.PauseTiming();
        daily.finish();
        b.clock.nextDay();
        state.ResumeTiming();
    }
    daily.detach(*b.db);
}

// The same saves, each on a day of its own, with no copy at all: what a new
// day costs a save by itself.
void BM_FirstSaveWithoutCopy(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        b.save();
        state.PauseTiming();
        b.clock.nextDay();
        state.ResumeTiming();
    }
}

// The old way: the day's copy written whole before the save.
void BM_FirstSaveCopyingFirst(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        backup::take(*b.db, settings::databaseKey(), b.db->path(), backup::Kind::Daily, b.clock.now());
        b.save();
        state.PauseTiming();
        b.clock.nextDay();
        state.ResumeTiming();
    }
}

// The copy in the background, from its start to its end, in its steps.
void BM_DailyCopyInSteps(benchmark::State& state)
{
    Bench& b = bench();
    const std::atomic<bool> hurry{false};
    for (auto _ : state) {
        backup::takeDaily(b.db->path(), settings::databaseKey(), b.clock.now(), hurry);
        state.PauseTiming();
        b.clock.nextDay();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_LaterSave)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_FirstSaveOfTheDay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_FirstSaveWithoutCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_FirstSaveCopyingFirst)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_DailyCopyInSteps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gBench.reset();
    return 0;
}
