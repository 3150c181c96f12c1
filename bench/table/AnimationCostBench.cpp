// The table's animations as a player sees them in a wide window: the deal, auto-complete and the win
// celebration, each run through the whole app at 1920 x 1080 and 3840 x 2160. For each: repaints per
// second of its time, and the processor time they take as a share of one core at 60 frames a second.
#include "AppRun.h"
#include "AppTestOptions.h"
#include "Global.h"
#include "HelloWorld.h"

#include "Director.h"
#include "View.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>

using namespace fctest;

namespace {

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

eng::TestDriver::Options wide(const benchmark::State& state) {
    eng::TestDriver::Options o = appTestOptions();
    o.pixelWidth = static_cast<int>(state.range(0));
    o.pixelHeight = static_cast<int>(state.range(1));
    return o;
}

// Frames of 1/60 s while `running` holds (at most `seconds`), as the figures of `state`.
void measure(benchmark::State& state, AppRun& app, float seconds, const std::function<bool()>& running) {
    eng::View* view = app.driver().view();
    const unsigned long long drawn0 = view->getDrawnFrames();
    const double cpu0 = threadSeconds();
    int frames = 0;
    for (; frames < static_cast<int>(seconds * 60) && running(); ++frames)
        app.step();
    const double cpu = threadSeconds() - cpu0;
    const double span = frames / 60.0;
    state.counters["seconds"] = span;
    state.counters["repaints_per_s"] =
        span > 0 ? static_cast<double>(view->getDrawnFrames() - drawn0) / span : 0;
    state.counters["core_pct"] = span > 0 ? 100 * cpu / span : 0;
}

SaveLayout orderedLayout() {
    SaveLayout layout;
    layout.columns = orderedColumns();
    return layout;
}

void BM_Deal(benchmark::State& state) {
    for (auto _ : state) {
        AppRun app(wide(state));
        app.launch();
        app.settle();
        // A new deal of game 1, as the game sheet's rows start one.
        Global::GetInstance()->curGameCode = 1;
        app.table()->reset();
        app.step();
        // The cards go out after a pause: from the first one's flight to the last one's landing.
        for (int i = 0; i < 120 && !app.anyCardMoving(); ++i)
            app.step();
        measure(state, app, 6, [&] { return app.anyCardMoving(); });
    }
}

void BM_AutoComplete(benchmark::State& state) {
    for (auto _ : state) {
        AppRun app(wide(state));
        app.putSave(orderedLayout());
        app.launch();
        app.tapCard(card('s', 1));
        if (!app.row(text("Common_AutoCom"))) {
            state.SkipWithError("no offer");
            return;
        }
        app.choose(app.row(text("Common_AutoCom")));
        measure(state, app, 15, [&] { return app.table()->gameState != HelloWorld::kStateWon; });
    }
}

void BM_Celebration(benchmark::State& state) {
    for (auto _ : state) {
        AppRun app(wide(state));
        app.putSave(orderedLayout());
        app.launch();
        app.tapCard(card('s', 1));
        if (!app.row(text("Common_AutoCom"))) {
            state.SkipWithError("no offer");
            return;
        }
        app.choose(app.row(text("Common_AutoCom")));
        for (int i = 0; i < 15 * 60 && app.table()->gameState != HelloWorld::kStateWon; ++i)
            app.step();
        measure(state, app, 6, [] { return true; });
    }
}

} // namespace

BENCHMARK(BM_Deal)->Args({1920, 1080})->Args({3840, 2160})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoComplete)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Celebration)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
