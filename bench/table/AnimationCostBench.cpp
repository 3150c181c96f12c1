// The table's animations as a player sees them in a wide window: the deal, auto-complete and the win
// celebration on the desktop's landscape table, each run through the whole app at 1920 x 1080 and
// 3840 x 2160. For each: repaints per second of its time and of its moving time, the share of the
// window a repaint redraws, and the processor time they take as a share of one core at 60 frames a
// second.
#include "AppRun.h"
#include "AppTestOptions.h"
#include "Global.h"
#include "HelloWorld.h"

#include "Director.h"
#include "View.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

using namespace fctest;

namespace {

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The landscape table the desktop program plays in a wide window, for one run.
struct DesktopTable {
    DesktopTable() { HelloWorld::setWideTable(true); }
    ~DesktopTable() { HelloWorld::setWideTable(false); }
    DesktopTable(const DesktopTable&) = delete;
    DesktopTable& operator=(const DesktopTable&) = delete;
};

eng::TestDriver::Options wide(const benchmark::State& state) {
    eng::TestDriver::Options o = appTestOptions();
    o.pixelWidth = static_cast<int>(state.range(0));
    o.pixelHeight = static_cast<int>(state.range(1));
    return o;
}

// A still stretch of at least this many frames is a rest the animation holds (the celebration's rain
// between two passes), not repaints missed; as bench/peers.sh reads a real window's repaints.
constexpr int kRestFrames = 6;

// Frames of 1/60 s while `running` holds (at most `seconds`), as the figures of `state`: from the
// first repaint to the last, repaints per second of that span and of its moving time (rests left
// out), the rests' length, the share of the window a repaint redraws, and the processor time of all
// the frames as a share of one core.
void measure(benchmark::State& state, AppRun& app, float seconds, const std::function<bool()>& running) {
    eng::View* view = app.driver().view();
    std::vector<bool> drew;
    double damaged = 0; // pixels repainted
    const double cpu0 = threadSeconds();
    while (static_cast<int>(drew.size()) < static_cast<int>(seconds * 60) && running()) {
        const unsigned long long before = view->getDrawnFrames();
        app.step();
        drew.push_back(view->getDrawnFrames() != before);
        if (drew.back())
            for (const eng::PixelRect& r : view->getLastDamage())
                damaged += static_cast<double>(r.w) * r.h;
    }
    const double cpu = threadSeconds() - cpu0;
    const auto first = std::find(drew.begin(), drew.end(), true);
    const auto last = std::find(drew.rbegin(), drew.rend(), true).base();
    int repaints = 0, rest = 0, still = 0;
    for (auto it = first; it < last; ++it) {
        if (*it) {
            ++repaints;
            if (still >= kRestFrames) rest += still;
            still = 0;
        } else {
            ++still;
        }
    }
    const double span = static_cast<double>(std::max<std::ptrdiff_t>(last - first, 0)) / 60;
    const double moving = span - rest / 60.0;
    state.counters["seconds"] = span;
    state.counters["repaints_per_s"] = span > 0 ? repaints / span : 0;
    state.counters["moving_repaints_per_s"] = moving > 0 ? repaints / moving : 0;
    state.counters["rest_s"] = rest / 60.0;
    // The share of the window a repaint redraws, on average.
    const double window = static_cast<double>(view->getPixelWidth()) * view->getPixelHeight();
    state.counters["repainted_share"] = repaints > 0 ? damaged / repaints / window : 0;
    state.counters["core_pct"] = drew.empty() ? 0 : 100 * cpu / (static_cast<double>(drew.size()) / 60);
}

SaveLayout orderedLayout() {
    SaveLayout layout;
    layout.columns = orderedColumns();
    return layout;
}

void BM_Deal(benchmark::State& state) {
    for (auto _ : state) {
        const DesktopTable desktop;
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

// An ordered game with auto-complete's offer taken; false (the benchmark stopped) when none came.
bool takeTheOffer(benchmark::State& state, AppRun& app) {
    app.putSave(orderedLayout());
    app.launch();
    app.tapCard(card('s', 1));
    if (!app.row(text("Common_AutoCom"))) {
        state.SkipWithError("no offer");
        return false;
    }
    app.choose(app.row(text("Common_AutoCom")));
    return true;
}

void BM_AutoComplete(benchmark::State& state) {
    for (auto _ : state) {
        const DesktopTable desktop;
        AppRun app(wide(state));
        if (!takeTheOffer(state, app)) return;
        measure(state, app, 15, [&] { return app.table()->gameState != HelloWorld::kStateWon; });
    }
}

void BM_Celebration(benchmark::State& state) {
    for (auto _ : state) {
        const DesktopTable desktop;
        AppRun app(wide(state));
        if (!takeTheOffer(state, app)) return;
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
