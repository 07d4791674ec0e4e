// Scrolling the spending list of a big ledger: the cost of one step of the
// keyboard (Down, PageDown, Ctrl+End and back) and of the mouse wheel, each
// step painted, and how many rows the view asks the grid's model for in that
// step against the rows it shows. A step that asks for more rows than are on
// screen formats or measures rows nobody sees, and grows with the ledger.
//
// The ledger is generated in a temporary folder (200,000 transactions), or
// PAYDOVE_BENCH_LEDGER names a folder holding a mivra.dat (make_ledger's).
//   bench_scroll --benchmark_filter=BM_Scroll/pagedown
// Counters per step: data_calls (every data() call, all roles), rows_asked
// (distinct rows among them), visible_rows (the rows the viewport shows,
// partly shown ones included); most_rows_asked is the largest step.

#include "BenchSeams.h"
#include "LedgerGenerator.h"

#include "ledger/Register.h"

#include "FlexGrid.h"
#include "MainWindow.h"
#include "Platform.h"
#include "seams/Context.h"
#include "seams/Settings.h"
#include "store/Database.h"
#include "store/Db.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const QDate kToday(2024, 3, 20);

// What the model was asked for since the last reset.
struct Asked {
    long calls = 0;
    std::vector<int> rows;
};
Asked gAsked;

void countAsk(int row, int, int)
{
    ++gAsked.calls;
    gAsked.rows.push_back(row);
}

int distinctRows(std::vector<int>& rows)
{
    std::sort(rows.begin(), rows.end());
    return static_cast<int>(std::unique(rows.begin(), rows.end()) - rows.begin());
}

// The ledger and the main window with the spending list open, made once.
struct Scene {
    QTemporaryDir temporary;
    std::unique_ptr<Db> db;
    FixedClock clock{kToday};
    OkPrompter prompter;
    std::unique_ptr<Context> ctx;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<MainWindow> main;
    FlexGrid* grid = nullptr;

    Scene()
    {
        QString folder = qEnvironmentVariable("PAYDOVE_BENCH_LEDGER");
        if (folder.isEmpty()) {
            folder = temporary.path();
            GeneratorOptions options;
            options.today = kToday;
            db = createLedger(folder, options);
        } else {
            db = openDatabase(folder, settings::databaseKey());
        }
        ctx = std::make_unique<Context>(Context{*db, prompter, clock});
        platform = std::make_unique<Platform>(Platform::Folders{folder, folder + QStringLiteral("/autostart"), folder});
        main = std::make_unique<MainWindow>(*ctx, *platform);
        ledger::registerWindows(*main);
        main->resize(1200, 800);
        main->show();
        QWidget* list = main->openWindow(QStringLiteral("xiaofei"));
        settle();
        grid = list ? list->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1")) : nullptr;
        if (grid)
            grid->setFocus();
        settle();
    }

    static void settle()
    {
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // The rows the viewport shows at its height, a partly shown one at each end included.
    int visibleRows() const
    {
        const int rowHeight = std::max(1, grid->QTableView::rowHeight(0));
        return grid->viewport()->height() / rowHeight + 2;
    }
};
std::unique_ptr<Scene> gScene;

Scene& scene()
{
    if (!gScene)
        gScene = std::make_unique<Scene>();
    return *gScene;
}

void press(FlexGrid* grid, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(grid, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(grid, &up);
}

void wheel(FlexGrid* grid, int delta)
{
    QWidget* viewport = grid->viewport();
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

enum class Step { Down, PageDown, CtrlEnd, Wheel };

// One step; false when the list is at its end and the step would not move.
bool atEnd(const FlexGrid* grid, Step step)
{
    const QScrollBar* bar = grid->verticalScrollBar();
    switch (step) {
    case Step::Down:
    case Step::PageDown:
        return grid->currentIndex().row() >= grid->rows() - 1;
    case Step::Wheel:
        return bar->value() >= bar->maximum();
    case Step::CtrlEnd:
        return false;
    }
    return false;
}

void takeStep(FlexGrid* grid, Step step, bool& toEnd)
{
    switch (step) {
    case Step::Down:
        press(grid, Qt::Key_Down);
        break;
    case Step::PageDown:
        press(grid, Qt::Key_PageDown);
        break;
    case Step::CtrlEnd:
        // To the last row and back to the first, by turns.
        press(grid, toEnd ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier);
        toEnd = !toEnd;
        break;
    case Step::Wheel:
        wheel(grid, -120);
        break;
    }
}

void BM_Scroll(benchmark::State& state, Step step)
{
    Scene& s = scene();
    FlexGrid* grid = s.grid;
    if (!grid || grid->rows() < 2) {
        state.SkipWithError("the spending list did not open");
        return;
    }
    // From the first data row, painted.
    press(grid, Qt::Key_Home, Qt::ControlModifier);
    Scene::settle();
    bool toEnd = true;
    long calls = 0;
    long rowsAsked = 0;
    int mostRows = 0;
    setGridDataProbe(countAsk);
    for (auto _ : state) {
        if (atEnd(grid, step)) {
            state.PauseTiming();
            press(grid, Qt::Key_Home, Qt::ControlModifier);
            grid->verticalScrollBar()->setValue(0);
            Scene::settle();
            state.ResumeTiming();
        }
        gAsked.calls = 0;
        gAsked.rows.clear();
        takeStep(grid, step, toEnd);
        Scene::settle();
        state.PauseTiming();
        const int rows = distinctRows(gAsked.rows);
        calls += gAsked.calls;
        rowsAsked += rows;
        mostRows = std::max(mostRows, rows);
        state.ResumeTiming();
    }
    setGridDataProbe(nullptr);
    const double steps = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["data_calls"] = static_cast<double>(calls) / steps;
    state.counters["rows_asked"] = static_cast<double>(rowsAsked) / steps;
    state.counters["most_rows_asked"] = mostRows;
    state.counters["visible_rows"] = s.visibleRows();
    state.counters["rows"] = grid->rows() - 1;
    if (mostRows > s.visibleRows())
        state.SkipWithError("a step asked for rows beyond the visible ones");
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "zh_CN.UTF-8");
    QApplication app(argc, argv);

    const std::pair<const char*, Step> steps[] = {
        {"down", Step::Down}, {"pagedown", Step::PageDown}, {"ctrlend", Step::CtrlEnd}, {"wheel", Step::Wheel}};
    for (const auto& [name, step] : steps) {
        benchmark::RegisterBenchmark((std::string("BM_Scroll/") + name).c_str(), BM_Scroll, step)
            ->Unit(benchmark::kMillisecond);
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gScene.reset();
    return 0;
}
