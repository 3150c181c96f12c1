// Start-up cost and resident memory of the whole game, headless at 640 x 1136.
#include "AppDelegate.h"
#include "AppTestOptions.h"
#include "Global.h"
#include "HelloWorld.h"

#include "Director.h"
#include "TestDriver.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Frames until the card table is the running scene and has drawn once. The splash hands over behind
// a 0.3 s fade whose midpoint swaps the scenes; fixed 1/60 s steps keep that wait out of the figure,
// so what is measured is the work: engine set-up, preloading, building the table, the frames drawn.
void launchToTable(eng::TestDriver& driver, AppDelegate& app) {
    driver.launch(app);
    for (int i = 0; i < 120 && !HelloWorld::getClassInstance(); ++i)
        driver.step();
    driver.step();
}

void BM_StartupToFirstTableFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Global::destroyForTests();
        state.ResumeTiming();
        {
            eng::TestDriver driver(appTestOptions());
            AppDelegate app;
            launchToTable(driver, app);
            benchmark::DoNotOptimize(HelloWorld::getClassInstance());
            state.PauseTiming();
        }
        Global::destroyForTests();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstTableFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// One "Rss..." line of /proc/self/status, in KiB.
long statusKiB(const char* key) {
    long kib = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t n = std::strlen(key);
        while (std::fgets(line, sizeof line, f))
            if (!std::strncmp(line, key, n) && line[n] == ':') kib = std::atol(line + n + 1);
        std::fclose(f);
    }
    return kib;
}

// Resident memory of the running game once the first deal has landed (the deal ends ~2.7 s in).
void BM_ResidentMemoryAfterDeal(benchmark::State& state) {
    long kib = 0, anon = 0, file = 0;
    for (auto _ : state) {
        Global::destroyForTests();
        eng::TestDriver driver(appTestOptions());
        AppDelegate app;
        launchToTable(driver, app);
        driver.stepSeconds(3.5f);
        kib = statusKiB("VmRSS");
        anon = statusKiB("RssAnon");
        file = statusKiB("RssFile");
        Global::destroyForTests();
    }
    state.counters["resident_MiB"] = static_cast<double>(kib) / 1024.0;
    state.counters["anon_MiB"] = static_cast<double>(anon) / 1024.0; // heap, textures, sounds
    state.counters["file_MiB"] = static_cast<double>(file) / 1024.0; // code and mapped font caches
}
BENCHMARK(BM_ResidentMemoryAfterDeal)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
