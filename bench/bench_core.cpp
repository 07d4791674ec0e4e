// Benchmarks of the paths a big ledger makes slow: recomputing every
// statement from 200,000 transactions, each list window's whole path (query,
// texts, grid, stripes, sizes, paint), the toolbar filter and its undoing, and
// the key derivation that every start pays, and what the journal adds to a
// save and how long an undo takes. bench/compare.sh runs them beside the
// sqlcipher shell's floors and prints the ratios.
//
// The ledger is generated in a temporary folder, unless PAYDOVE_BENCH_LEDGER
// names a folder holding a mivra.dat (make_ledger's), which is then used as it
// is: the floor scripts read the same file. Each benchmark reports the process's peak resident
// memory and the memory it holds when done; the grid benchmarks also the time
// of each step and what the grid added to the memory. The peak covers the
// whole process so far, so run one benchmark at a time
// (--benchmark_filter=NAME) for its own figure.

#include "BenchSeams.h"
#include "LedgerGenerator.h"

#include "cards/Register.h"
#include "instalments/Register.h"
#include "ledger/Register.h"

#include "CardList.h"
#include "FlexGrid.h"
#include "GridHelpers.h"
#include "InstalmentList.h"
#include "MainWindow.h"
#include "Platform.h"
#include "RepaymentList.h"
#include "SpendingList.h"
#include "StatementOverview.h"
#include "ToolbarMenus.h"
#include "cards/CardAdvice.h"
#include "instalments/InstalmentOps.h"
#include "ledger/RepaymentOps.h"
#include "ledger/SpendingOps.h"
#include "ledger/Statements.h"
#include "reports/SpendingStats.h"
#include "seams/Context.h"
#include "seams/Settings.h"
#include "store/Database.h"
#include "store/Db.h"
#include "store/Journal.h"
#include "values/Dates.h"
#include "values/Money.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The floor script (measure_floor.sh) uses the same day.
const QDate kToday(2024, 3, 20);

// ---------------------------------------------------------------- memory

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux gives kilobytes
}

double currentRssMb()
{
    long pages = 0, resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void reportMemory(benchmark::State& state)
{
    state.counters["peak_rss_MB"] = peakRssMb();
    state.counters["rss_MB"] = currentRssMb();
}

// ---------------------------------------------------------------- phases

// Adds up, over the iterations, the time of each step of a benchmark, so that
// its report says where the time goes.
class Phases {
public:
    using Timer = std::chrono::steady_clock;

    void start() { m_last = Timer::now(); }
    // Ends the step that began at the last start() or lap().
    void lap(const char* name)
    {
        const auto now = Timer::now();
        m_ms[name] += std::chrono::duration<double, std::milli>(now - m_last).count();
        m_last = now;
    }
    void report(benchmark::State& state) const
    {
        for (const auto& [name, ms] : m_ms)
            state.counters[name] = benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
    }

private:
    Timer::time_point m_last;
    std::map<std::string, double> m_ms;
};

// ---------------------------------------------------------------- the ledger

// Generated once per run, on first use, outside every timing, or opened from
// PAYDOVE_BENCH_LEDGER.
struct SharedLedger {
    QTemporaryDir temporary;
    QString folder;
    std::unique_ptr<Db> db;
};
std::unique_ptr<SharedLedger> gLedger;

QString givenLedger()
{
    return qEnvironmentVariable("PAYDOVE_BENCH_LEDGER");
}

Db& ledger()
{
    if (!gLedger) {
        gLedger = std::make_unique<SharedLedger>();
        if (!givenLedger().isEmpty()) {
            gLedger->folder = givenLedger();
            gLedger->db = openDatabase(gLedger->folder, settings::databaseKey());
        } else {
            gLedger->folder = gLedger->temporary.path();
            GeneratorOptions options;
            options.today = kToday;
            gLedger->db = createLedger(gLedger->folder, options);
        }
    }
    return *gLedger->db;
}

// ---------------------------------------------------------------- the list

// The columns of a transaction list: the row's own fields, then its card's.
constexpr int kCols = 16;
constexpr int kHiddenCol = 1;  // 卡号id: kept for the program, not shown
constexpr std::array<const char16_t*, kCols> kHeadings = {
    u"编号",     u"卡号id",   u"消费日期", u"卡名称", u"卡号",   u"发卡行",     u"持卡人", u"消费金额",
    u"是否还款", u"是否费用", u"备注",     u"卡组织", u"帐单日", u"最后还款日", u"有效期", u"人民币额度"};

// Reads every transaction with its card, newest first, and hands each cell's
// text to `cell(row, col, text)`, rows counted from 1 (row 0 is the headings).
// This is the work a list window does between its query and its grid.
template <typename Cell>
int readTransactionList(Db& db, Cell&& cell)
{
    Statement st = db.prepare(
        R"(SELECT l."编号", l."卡号id", l."消费日期", l."消费金额", l."是否还款", l."是否费用", l."备注",)"
        R"( c."卡名称", c."卡号", c."发卡行", c."持卡人", c."卡组织", c."帐单日", c."最后还款日", c."有效期",)"
        R"( c."人民币额度")"
        R"( FROM cardliushui l LEFT JOIN card c ON c."编号" = l."卡号id")"
        R"( ORDER BY l."消费日期" DESC, l."编号" DESC)");
    const QString yes = QStringLiteral("是");
    const QString no = QStringLiteral("否");
    int row = 0;
    while (st.next()) {
        ++row;
        const auto when =
            dates::dayFromDbText(QString::fromUtf8(st.utf8(2).data(), static_cast<qsizetype>(st.utf8(2).size())));
        cell(row, 0, QString::number(st.int64(0)));
        cell(row, 1, st.text(1));
        cell(row, 2, when ? dates::shortDate(*when) : QString());
        cell(row, 3, st.text(7));
        cell(row, 4, st.text(8));
        cell(row, 5, st.text(9));
        cell(row, 6, st.text(10));
        cell(row, 7, st.money(3).toString());
        cell(row, 8, st.flag(4) ? yes : no);
        cell(row, 9, st.flag(5) ? yes : no);
        cell(row, 10, st.text(6));
        cell(row, 11, st.text(11));
        cell(row, 12, st.text(12));
        cell(row, 13, st.text(13));
        cell(row, 14, st.text(14));
        cell(row, 15, st.money(15).toString());
    }
    return row;
}

// The list's texts, read once before the timing. Equal texts share one
// string, so that holding them costs the benchmark little memory of its own.
struct PreparedList {
    int rows = 0;  // data rows, without the headings
    std::vector<QString> pool;
    std::vector<std::uint32_t> cells;  // row-major from data row 1

    const QString& at(int row, int col) const
    {
        return pool[cells[static_cast<std::size_t>(row - 1) * kCols + static_cast<std::size_t>(col)]];
    }
};

const PreparedList& preparedList()
{
    static const PreparedList list = [] {
        PreparedList out;
        QHash<QString, std::uint32_t> index;
        out.rows = readTransactionList(ledger(), [&](int, int, const QString& text) {
            auto found = index.constFind(text);
            if (found == index.cend()) {
                found = index.insert(text, static_cast<std::uint32_t>(out.pool.size()));
                out.pool.push_back(text);
            }
            out.cells.push_back(*found);
        });
        return out;
    }();
    return list;
}

// A list window: a top-level window owning its grid, shown, with the font
// the windows ask for.
struct ListWindow {
    QWidget window;
    FlexGrid* grid;

    ListWindow() : grid(new FlexGrid(&window))
    {
        window.setFont(QFont(QStringLiteral("宋体"), 9));
        window.resize(1000, 600);
        grid->setObjectName(QStringLiteral("MSFlexGrid1"));
        grid->resize(window.size());
        grid->setRows(1);
        grid->setCols(kCols);
        grid->setColWidth(kHiddenCol, 0);
        window.show();
        QApplication::processEvents();
    }

    void startList()
    {
        grid->setRows(1);
        grid->setCols(kCols);
        for (int c = 0; c < kCols; ++c)
            grid->setTextMatrix(0, c, QString::fromUtf16(kHeadings[static_cast<std::size_t>(c)]));
    }

    // Striping, sizing, then back to the event loop, where the view learns of
    // the new cells and paints them.
    void finishList(Phases& phases)
    {
        stripeGrid(*grid);
        phases.lap("stripe_ms");
        autoSizeColumns(window, *grid, 0);
        phases.lap("size_ms");
        QApplication::processEvents();
        phases.lap("events_ms");
    }
};

// ---------------------------------------------------------------- benchmarks

// `fromEveryRow`: the run on a file that does not keep its repaid totals yet
// (the first run after an upgrade, or after a trigger was dropped by hand):
// every row is read, and the totals are made.
void recomputeRuns(benchmark::State& state, bool fromEveryRow)
{
    Db& db = ledger();
    FixedClock clock(kToday);
    OkPrompter prompter;
    Context ctx{db, prompter, clock};
    for (auto _ : state) {
        if (fromEveryRow) {
            state.PauseTiming();
            db.execScript("DROP TABLE IF EXISTS liushui_repaid");
            state.ResumeTiming();
        }
        const bool complete = recomputeStatements(ctx);
        benchmark::DoNotOptimize(complete);
        if (!complete) {
            state.SkipWithError("a card has no statement row");
            break;
        }
    }
    reportMemory(state);
}
void BM_RecomputeStatements(benchmark::State& state)
{
    recomputeRuns(state, false);
}
BENCHMARK(BM_RecomputeStatements)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_RecomputeFromEveryRow(benchmark::State& state)
{
    recomputeRuns(state, true);
}
BENCHMARK(BM_RecomputeFromEveryRow)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the instalment editor does when its card box names a card: every
// statement brought up to date, the card found, its unpaid total read.
void BM_InstalmentCardField(benchmark::State& state)
{
    Db& db = ledger();
    FixedClock clock(kToday);
    OkPrompter prompter;
    Context ctx{db, prompter, clock};
    QString number;
    {
        Statement st = db.prepare(R"(SELECT "卡号" FROM card ORDER BY "编号" DESC LIMIT 1)");
        if (st.next())
            number = st.text(0);
    }
    for (auto _ : state) {
        const instalments::CardUnpaid found = instalments::lookUpUnpaid(ctx, number);
        benchmark::DoNotOptimize(found.unpaid);
        if (found.status != instalments::CardUnpaid::Status::Found) {
            state.SkipWithError("the card was not found");
            break;
        }
    }
    reportMemory(state);
}
BENCHMARK(BM_InstalmentCardField)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg 0: the row count is set once. Arg 1: the grid grows a row at a time, as
// a window does that adds each record as it reads it.
void BM_GridFillStripeSize(benchmark::State& state)
{
    const PreparedList& list = preparedList();
    const bool rowByRow = state.range(0) != 0;
    const double rssBefore = currentRssMb();
    ListWindow w;
    Phases phases;
    for (auto _ : state) {
        phases.start();
        w.startList();
        if (!rowByRow)
            w.grid->setRows(list.rows + 1);
        for (int r = 1; r <= list.rows; ++r) {
            if (rowByRow)
                w.grid->setRows(r + 1);
            for (int c = 0; c < kCols; ++c)
                w.grid->setTextMatrix(r, c, list.at(r, c));
        }
        phases.lap("fill_ms");
        w.finishList(phases);
    }
    phases.report(state);
    state.counters["rows"] = w.grid->rows() - 1;
    reportMemory(state);
    state.counters["grid_MB"] = currentRssMb() - rssBefore;
}
BENCHMARK(BM_GridFillStripeSize)
    ->ArgName("rowByRow")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// The list's query and the texts made from its rows, without a grid: the part
// of the list-window path below that is not the grid's.
void BM_TransactionListTexts(benchmark::State& state)
{
    Db& db = ledger();
    for (auto _ : state) {
        std::size_t chars = 0;
        readTransactionList(db, [&](int, int, const QString& text) { chars += static_cast<std::size_t>(text.size()); });
        benchmark::DoNotOptimize(chars);
    }
    reportMemory(state);
}
BENCHMARK(BM_TransactionListTexts)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole list-window path: the query, the texts made from each row, the
// grid filled a row at a time, striped and sized.
void BM_GridFromQuery(benchmark::State& state)
{
    Db& db = ledger();
    const double rssBefore = currentRssMb();
    ListWindow w;
    Phases phases;
    for (auto _ : state) {
        phases.start();
        w.startList();
        readTransactionList(db, [&](int row, int col, const QString& text) {
            if (col == 0)
                w.grid->setRows(row + 1);
            w.grid->setTextMatrix(row, col, text);
        });
        phases.lap("query_fill_ms");
        w.finishList(phases);
    }
    phases.report(state);
    state.counters["rows"] = w.grid->rows() - 1;
    reportMemory(state);
    state.counters["grid_MB"] = currentRssMb() - rssBefore;
}
BENCHMARK(BM_GridFromQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

// The main window every window benchmark opens its lists in, with every
// subsystem's windows, made once.
struct Program {
    FixedClock clock{kToday};
    OkPrompter prompter;
    Context ctx;
    Platform platform;
    MainWindow main;

    Program()
        : ctx{ledger(), prompter, clock},
          platform({gLedger->folder, gLedger->folder + QStringLiteral("/autostart"), gLedger->folder}),
          main(ctx, platform)
    {
        cards::registerWindows(main);
        ledger::registerWindows(main);
        instalments::registerWindows(main);
        main.resize(1200, 800);
        main.show();
        QApplication::processEvents();
    }
};
std::unique_ptr<Program> gProgram;

Program& program()
{
    if (!gProgram)
        gProgram = std::make_unique<Program>();
    return *gProgram;
}

FlexGrid* listGrid(QWidget* window)
{
    return window ? window->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1")) : nullptr;
}

// Back to the event loop: the view learns of the new cells and paints them,
// and a closed window is deleted.
void settle()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// The windows of the lists, by the name the main window knows them by.
struct ListName {
    const char* label;
    const char* window;
};
constexpr std::array<ListName, 5> kLists = {{
    {"spending", "xiaofei"},
    {"repayment", "frmhuankuan"},
    {"instalment", "frmfenqi"},
    {"statement", "frmdocchaxun"},
    {"card", "frmdocument"},
}};

// Fills an open list window anew with its own load function; false when the
// window is none of the lists.
[[gnu::noinline]] bool loadList(QWidget* window)
{
    if (auto* w = qobject_cast<ledger::SpendingList*>(window))
        w->loadSpendingRows();
    else if (auto* r = qobject_cast<ledger::RepaymentList*>(window))
        r->loadRepaymentRows();
    else if (auto* i = qobject_cast<instalments::InstalmentList*>(window))
        i->fill();
    else if (auto* o = qobject_cast<ledger::StatementOverview*>(window))
        o->loadStatementRows();
    else if (auto* c = qobject_cast<cards::CardList*>(window))
        c->loadCardRows();
    else
        return false;
    return true;
}

// One fill of an open list and its paint. Kept out of line, so that a
// profiler can be told to count this alone (valgrind --tool=callgrind
// --toggle-collect='*refillAndPaint*').
[[gnu::noinline]] void refillAndPaint(QWidget* list)
{
    loadList(list);
    settle();
}

// The list window opened anew and filled once, painted and settled; none
// (and the benchmark skipped) when it has no grid or does not fill.
QWidget* openFilledList(benchmark::State& state, const char* window)
{
    QWidget* list = program().main.reloadWindow(QString::fromLatin1(window));
    settle();
    if (!listGrid(list) || !loadList(list)) {
        state.SkipWithError("the list did not open");
        return nullptr;
    }
    settle();
    return list;
}

// A list window's whole path from its query: the rows read, turned into
// texts, put into the grid, striped and sized, then painted.
void BM_List(benchmark::State& state, const char* window)
{
    const double rssBefore = currentRssMb();
    QWidget* list = openFilledList(state, window);
    if (!list)
        return;
    const FlexGrid* grid = listGrid(list);
    for (auto _ : state)
        refillAndPaint(list);
    state.counters["rows"] = grid->rows() - 1;
    reportMemory(state);
    state.counters["grid_MB"] = currentRssMb() - rssBefore;
}

// The fill alone, as far as the list's own code goes: the rows read, turned
// into texts, put into the grid, striped and sized. The paint that follows is
// left out of the timing (it is Qt's drawing of the cells on screen, the
// same for ten rows or a million).
void BM_ListFill(benchmark::State& state, const char* window)
{
    QWidget* list = openFilledList(state, window);
    if (!list)
        return;
    const FlexGrid* grid = listGrid(list);
    for (auto _ : state) {
        loadList(list);
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
    state.counters["rows"] = grid->rows() - 1;
}

// The same fill repeated with nothing between, as the shell's floor runs its
// query over and over: the figure to hold against that floor. BM_ListFill
// paints between fills, and the paint (Qt's drawing code, fonts, the window's
// pixels) pushes the fill's code and data out of the processor's caches, so a
// short list's fill runs there at about a third of the speed for the same
// instructions (callgrind counts the same work per fill in both).
void BM_ListFillBackToBack(benchmark::State& state, const char* window)
{
    QWidget* list = openFilledList(state, window);
    if (!list)
        return;
    const FlexGrid* grid = listGrid(list);
    for (auto _ : state)
        loadList(list);
    settle();
    state.counters["rows"] = grid->rows() - 1;
}

// The same as the user meets it when the list is built anew (the toolbar
// button that undoes a filter did this): the window made and filled, painted,
// and the old one closed and deleted.
void BM_ListWindow(benchmark::State& state, const char* window)
{
    Program& p = program();
    const QString name = QString::fromLatin1(window);
    const double rssBefore = currentRssMb();
    p.main.reloadWindow(name);
    settle();
    int rows = 0;
    for (auto _ : state) {
        QWidget* list = p.main.reloadWindow(name);
        settle();
        const FlexGrid* grid = listGrid(list);
        if (!grid) {
            state.SkipWithError("the list did not open");
            break;
        }
        rows = grid->rows() - 1;
    }
    state.counters["rows"] = rows;
    reportMemory(state);
    state.counters["grid_MB"] = currentRssMb() - rssBefore;
}

// Memory as the user meets it with every list window open at once: the
// process's resident memory with the five lists filled, painted and kept
// open. Run it alone (compare.sh does) so that nothing else adds to it.
void BM_EveryListOpen(benchmark::State& state)
{
    Program& p = program();
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const ListName& list : kLists) {
            const FlexGrid* grid = listGrid(p.main.reloadWindow(QString::fromLatin1(list.window)));
            settle();
            if (!grid) {
                state.SkipWithError("a list did not open");
                return;
            }
            rows += grid->rows() - 1;
        }
    }
    state.counters["rows"] = rows;
    reportMemory(state);
}

// ---------------------------------------------------------------- every list current

// The five lists opened anew, one after the other, filled and painted
// (`opened` runs after each); the spending list scrolled half way down with a
// row picked, as a user leaves it. A list opened later is told of a change
// later: each list's refresh is the slot connected right after it opened.
std::array<::ListWindow*, kLists.size()> openEveryList(const std::function<void(std::size_t)>& opened = {})
{
    Program& p = program();
    std::array<::ListWindow*, kLists.size()> lists{};
    for (std::size_t i = 0; i < kLists.size(); ++i) {
        lists[i] = qobject_cast<::ListWindow*>(p.main.reloadWindow(QString::fromLatin1(kLists[i].window)));
        settle();
        if (opened)
            opened(i);
    }
    if (FlexGrid* grid = lists[0] ? lists[0]->grid() : nullptr) {
        grid->selectionModel()->setCurrentIndex(grid->model()->index(grid->rows() / 2, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum() / 2);
        settle();
    }
    return lists;
}

// One save between two timings: a spending's remark changed in one
// transaction, as its editor would write it.
void saveOneSpending(int iteration)
{
    Db& db = program().ctx.db;
    Transaction tx(db);
    db.execute(R"(UPDATE cardliushui SET "备注" = ?1 WHERE "编号" = (SELECT max("编号") FROM cardliushui))",
               iteration % 2 ? QStringLiteral("无") : QStringLiteral("改过"));
    tx.commit();
}

// After one save each iteration, `bringCurrent` and the paint that follows,
// timed with the open lists; the phases they lap are reported per iteration.
void timeAfterEachSave(benchmark::State& state, const std::array<::ListWindow*, kLists.size()>& lists, Phases& phases,
                       const std::function<void()>& bringCurrent)
{
    if (std::find(lists.begin(), lists.end(), nullptr) != lists.end()) {
        state.SkipWithError("a list did not open");
        return;
    }
    int iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        saveOneSpending(++iteration);
        state.ResumeTiming();
        phases.start();
        bringCurrent();
        settle();
        phases.lap("paint_ms");
    }
    phases.report(state);
    int rows = 0;
    for (const ::ListWindow* list : lists)
        rows += list->grid()->rows() - 1;
    state.counters["rows"] = rows;
}

// After one save, every open list brought current as the program does it:
// MainWindow::ledgerChanged, which fills the toolbar's drop-downs and has
// each list read its rows again in place, keeping its scroll position, its
// picked rows and its filter; then the paint. Each list's part is timed from
// the slot before it (the overview recomputes nothing: the option is off).
void BM_EveryListCurrent(benchmark::State& state)
{
    Program& p = program();
    Phases phases;
    // The laps are let go of however the benchmark ends.
    struct Laps : std::vector<QMetaObject::Connection> {
        ~Laps()
        {
            for (const QMetaObject::Connection& lap : *this)
                QObject::disconnect(lap);
        }
    } laps;
    // The drop-downs are filled before the windows are told.
    laps.push_back(QObject::connect(&p.main, &MainWindow::recomputeRequested, [&phases] { phases.lap("toolbar_ms"); }));
    // Each list's lap is the slot right after the list's own.
    const auto lists = openEveryList([&](std::size_t i) {
        laps.push_back(QObject::connect(&p.main, &MainWindow::refreshRequested,
                                        [&phases, i] { phases.lap((std::string(kLists[i].label) + "_ms").c_str()); }));
    });
    timeAfterEachSave(state, lists, phases, [&p] { p.main.ledgerChanged(); });
}

// The floor of the same: each list filled again with its own load function
// after the same save, nothing kept, then the paint.
void BM_EveryListRefill(benchmark::State& state)
{
    const auto lists = openEveryList();
    Phases phases;
    timeAfterEachSave(state, lists, phases, [&] {
        for (std::size_t i = 0; i < lists.size(); ++i) {
            loadList(lists[i]);
            phases.lap((std::string(kLists[i].label) + "_ms").c_str());
        }
    });
}

// The spending list, its grid, and the number of the card that has the most
// rows in it, to filter on.
struct FilterCase {
    QWidget* window = nullptr;
    FlexGrid* grid = nullptr;
    QString card;
};

FilterCase openForFilter()
{
    Program& p = program();
    FilterCase out;
    out.window = p.main.reloadWindow(QStringLiteral("xiaofei"));
    settle();
    out.grid = listGrid(out.window);
    Statement st = p.ctx.db.prepare(R"(SELECT "卡号" FROM card ORDER BY "编号" LIMIT 1)");
    if (st.next())
        out.card = st.text(0);
    return out;
}

// The toolbar's card filter on the spending list: the rows of one card kept,
// in one pass.
void BM_Filter(benchmark::State& state)
{
    FilterCase list = openForFilter();
    if (!list.grid) {
        state.SkipWithError("the spending list did not open");
        return;
    }
    const int all = list.grid->rows();
    int kept = 0;
    for (auto _ : state) {
        program().main.filterActiveWindow(DropDown::Card, list.card);
        settle();
        kept = list.grid->rows() - 1;
        state.PauseTiming();
        list.grid->restoreRows();
        settle();
        if (list.grid->rows() != all)
            state.SkipWithError("the filter was not undone");
        state.ResumeTiming();
    }
    state.counters["rows"] = all - 1;
    state.counters["kept"] = kept;
    reportMemory(state);
}

// Undoing the filter with the card button's own part, as the user does.
void BM_FilterUndo(benchmark::State& state)
{
    FilterCase list = openForFilter();
    if (!list.grid) {
        state.SkipWithError("the spending list did not open");
        return;
    }
    QToolButton* button = program().main.dropDownButton(DropDown::Card);
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        program().main.filterActiveWindow(DropDown::Card, list.card);
        settle();
        state.ResumeTiming();
        button->click();
        settle();
        list.grid = listGrid(program().main.findWindow(QStringLiteral("xiaofei")));
        if (!list.grid) {
            state.SkipWithError("the spending list is gone");
            break;
        }
        rows = list.grid->rows() - 1;
    }
    state.counters["rows"] = rows;
    reportMemory(state);
}

// The key derivation every start pays: the ledger opened with its key.
void BM_OpenLedger(benchmark::State& state)
{
    ledger();
    for (auto _ : state) {
        auto db = openDatabase(gLedger->folder, settings::databaseKey());
        benchmark::DoNotOptimize(db.get());
    }
}
BENCHMARK(BM_OpenLedger)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sums of the spending chart: twelve months of the ledger, per card and
// month, in one GROUP BY over the date range.
void BM_MonthlySpending(benchmark::State& state)
{
    Db& db = ledger();
    for (auto _ : state) {
        const reports::MonthlySpending sums = reports::monthlySpending(db, kToday);
        benchmark::DoNotOptimize(sums.cards.size());
    }
    reportMemory(state);
}
BENCHMARK(BM_MonthlySpending)->Unit(benchmark::kMillisecond)->UseRealTime();

// The recommendation: every card with its terms and its (group's) credit.
void BM_CardAdvice(benchmark::State& state)
{
    Db& db = ledger();
    for (auto _ : state) {
        const auto ranked = advice::cardAdvice(db, kToday);
        benchmark::DoNotOptimize(ranked.size());
    }
}
BENCHMARK(BM_CardAdvice)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------- the journal

// Two copies of the decade ledger for the saves below (the file the other
// benchmarks read stays as it was), a connection on each. `recording` is
// opened as the programs open the file, which sets it up to record
// (openDatabase runs journal::attach); `plain` is opened below that, without
// attach: the same save writes the same rows there and records nothing, as
// every save did before the journal. (Its operations still make their
// journal::Entry, which finds the connection not set up and records nothing:
// a failed lookup of a few microseconds, counted in the figure without the
// journal.) Two files, not two connections on one, because a write through
// one connection makes the other read its pages anew, which neither program
// meets after its own save.
struct JournalLedgers {
    QTemporaryDir recordingDir;
    QTemporaryDir plainDir;
    std::unique_ptr<Db> recording;
    std::unique_ptr<Db> plain;
    QString card;  // the number of the card every save is made on
};
std::unique_ptr<JournalLedgers> gJournal;

JournalLedgers& journalLedgers()
{
    if (!gJournal) {
        Db& source = ledger();
        source.execScript("PRAGMA wal_checkpoint(TRUNCATE)");
        QString cardId;
        auto copies = std::make_unique<JournalLedgers>();
        {
            Statement st = source.prepare(R"(SELECT "编号", "卡号" FROM card ORDER BY "编号" LIMIT 1)");
            if (st.next()) {
                cardId = st.text(0);
                copies->card = st.text(1);
            }
        }
        const QString from = databasePath(gLedger->folder);
        QFile::copy(from, databasePath(copies->recordingDir.path()));
        QFile::copy(from, databasePath(copies->plainDir.path()));
        copies->recording = openDatabase(copies->recordingDir.path(), settings::databaseKey());
        copies->plain = Db::open(databasePath(copies->plainDir.path()), settings::databaseKey(), false);
        for (Db* db : {copies->recording.get(), copies->plain.get()}) {
            // Billed enough that a repayment of what the benchmarks spend
            // asks no question, as on a card in use.
            db->execute(R"(UPDATE cardzhang SET "待还款金额" = ?1 WHERE "卡号id" = ?2)", Money::fromYuan(1'000'000),
                        cardId);
        }
        gJournal = std::move(copies);
    }
    return *gJournal;
}

struct JournalContexts {
    FixedClock clock{kToday};
    OkPrompter prompter;
    Context recording{*journalLedgers().recording, prompter, clock};
    Context plain{*journalLedgers().plain, prompter, clock};
};

// A new spending on the card, dated `day`, through the editor's save.
bool spend(Context& ctx, const QDate& day, const QString& amount)
{
    ledger::SpendingForm form;
    form.date = day;
    form.card = journalLedgers().card;
    form.amount = amount;
    form.remark = QStringLiteral("午饭");
    return ledger::saveSpending(ctx, form) == ledger::SaveResult::Saved;
}

bool repay(Context& ctx, const QString& amount)
{
    ledger::RepaymentForm form;
    form.date = kToday;
    form.card = journalLedgers().card;
    form.amount = amount;
    form.remark = QStringLiteral("还款");
    return ledger::saveRepayment(ctx, form) == ledger::RepaymentResult::Saved;
}

// The journal as it stands after long use: as many operations kept as it
// keeps, so that each save timed also drops the oldest. The same spendings
// go into the other copy, so that the two hold the same rows. False when the
// saves do not fill it.
bool fillJournal(JournalContexts& ctx)
{
    for (auto kept = journal::history(ctx.recording.db).size(); kept < journal::kMaxEntries;) {
        if (!spend(ctx.recording, kToday, QStringLiteral("0.01")) || !spend(ctx.plain, kToday, QStringLiteral("0.01")))
            return false;
        const auto now = journal::history(ctx.recording.db).size();
        if (now <= kept)
            return false;
        kept = now;
    }
    return true;
}

double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The wall and processor time of each save, with the journal and without.
class SaveCost {
public:
    // Runs `save` and keeps its times; false when it failed.
    template <typename Save>
    bool time(bool recording, Save&& save)
    {
        const auto wall = std::chrono::steady_clock::now();
        const double cpu = cpuMs();
        const bool ok = save();
        m_cpu[recording] += cpuMs() - cpu;
        m_wall[recording].push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count());
        return ok;
    }
    double lastWallMs(bool recording) const { return m_wall[recording].back(); }

    // Medians of the wall times (the disk's flush of a commit varies with
    // what else the machine writes), means of the processor times.
    void report(benchmark::State& state)
    {
        const double with = median(m_wall[1]);
        const double without = median(m_wall[0]);
        state.counters["with_ms"] = with;
        state.counters["without_ms"] = without;
        state.counters["added_ms"] = with - without;
        state.counters["added_pct"] = without > 0 ? 100.0 * (with - without) / without : 0.0;
        const auto n = static_cast<double>(std::max<std::size_t>(m_wall[1].size(), 1));
        state.counters["with_cpu_ms"] = m_cpu[1] / n;
        state.counters["without_cpu_ms"] = m_cpu[0] / n;
    }

private:
    static double median(std::vector<double> values)
    {
        if (values.empty())
            return 0;
        const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
        std::nth_element(values.begin(), middle, values.end());
        return *middle;
    }

    std::array<std::vector<double>, 2> m_wall;
    std::array<double, 2> m_cpu{};
};

enum class Saved {
    Spending,   // a new spending of 0.01 yuan, today
    Repayment,  // a repayment that pays three spendings older than any other of the card
};

// The same save on both copies, timed in pairs: the save with its journal
// (the benchmark's time) and without it (the counters compare the two), one
// right after the other and in turns first, so that both meet the same
// machine. A repayment's three spendings are saved before each pair,
// untimed, on both copies.
void BM_JournalSave(benchmark::State& state, Saved saved)
{
    JournalContexts ctx;
    if (!fillJournal(ctx)) {
        state.SkipWithError("the journal keeps nothing");
        return;
    }
    const auto save = [saved](Context& on) {
        return saved == Saved::Spending ? spend(on, kToday, QStringLiteral("0.01")) : repay(on, QStringLiteral("30"));
    };
    SaveCost cost;
    bool recordingFirst = false;
    for (auto _ : state) {
        if (saved == Saved::Repayment) {
            for (Context* on : {&ctx.recording, &ctx.plain}) {
                for (int i = 0; i < 3; ++i)
                    spend(*on, QDate(2012, 1, 5), QStringLiteral("10"));
            }
        }
        recordingFirst = !recordingFirst;
        bool ok = true;
        for (const bool recording : {recordingFirst, !recordingFirst})
            ok = cost.time(recording, [&] { return save(recording ? ctx.recording : ctx.plain); }) && ok;
        if (!ok) {
            state.SkipWithError("the save did not go through");
            break;
        }
        state.SetIterationTime(cost.lastWallMs(true) / 1e3);
    }
    cost.report(state);
}
BENCHMARK_CAPTURE(BM_JournalSave, spending, Saved::Spending)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_JournalSave, repayment, Saved::Repayment)->Unit(benchmark::kMillisecond)->UseManualTime();

// Undo of a repayment that paid 50 spendings (the newest operation in the
// journal), redone untimed before the next undo.
void BM_UndoRepayment(benchmark::State& state)
{
    JournalContexts ctx;
    constexpr int kRows = 50;
    for (int i = 0; i < kRows; ++i)
        spend(ctx.recording, QDate(2011, 1, 5), QStringLiteral("10"));
    if (!repay(ctx.recording, QString::number(kRows * 10))) {
        state.SkipWithError("the repayment was not saved");
        return;
    }
    const QString name = journal::nextUndo(ctx.recording.db).value_or(QString());
    double redoMs = 0;
    for (auto _ : state) {
        if (journal::undo(ctx.recording).outcome != journal::Outcome::Done) {
            state.SkipWithError("the undo did not go through");
            break;
        }
        state.PauseTiming();
        const auto started = std::chrono::steady_clock::now();
        const bool redone = journal::redo(ctx.recording).outcome == journal::Outcome::Done;
        redoMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        state.ResumeTiming();
        if (!redone) {
            state.SkipWithError("the redo did not go through");
            break;
        }
    }
    state.counters["rows"] = kRows;
    state.counters["redo_ms"] = benchmark::Counter(redoMs, benchmark::Counter::kAvgIterations);
    state.SetLabel(name.toStdString());
}
BENCHMARK(BM_UndoRepayment)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // Windows need no display; dates in the lists take the Chinese short form
    // (2024/3/5), as on the users' desktops.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "zh_CN.UTF-8");
    QApplication app(argc, argv);

    for (const ListName& list : kLists) {
        benchmark::RegisterBenchmark((std::string("BM_List/") + list.label).c_str(), BM_List, list.window)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("BM_ListFill/") + list.label).c_str(), BM_ListFill, list.window)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("BM_ListFillBackToBack/") + list.label).c_str(),
                                     BM_ListFillBackToBack, list.window)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("BM_ListWindow/") + list.label).c_str(), BM_ListWindow, list.window)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("BM_Filter", BM_Filter)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_FilterUndo", BM_FilterUndo)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_EveryListCurrent", BM_EveryListCurrent)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_EveryListRefill", BM_EveryListRefill)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_EveryListOpen", BM_EveryListOpen)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gProgram.reset();
    gJournal.reset();
    gLedger.reset();
    std::printf("peak RSS of the whole run: %.1f MB\n", peakRssMb());
    return 0;
}
