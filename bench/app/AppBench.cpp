// Start-up cost and resident memory of the whole game, headless at 640 x 1136.
#include "AppDelegate.h"
#include "Global.h"
#include "HelloWorld.h"

#include "engine/Director.h"
#include "engine/TestDriver.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

namespace {

// Frames until the card table is the running scene and has drawn once. The splash hands over behind
// a 0.3 s fade whose midpoint swaps the scenes; fixed 1/60 s steps keep that wait out of the figure,
// so what is measured is the work: engine set-up, preloading, building the table, the frames drawn.
void launchToTable(eng::TestDriver& driver, AppDelegate& app) {
    driver.launch(app);
    for (int i = 0; i < 120 && !HelloWorld::getClassInstance(); ++i) driver.step();
    driver.step();
}

void BM_StartupToFirstTableFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Global::destroyForTests();
        state.ResumeTiming();
        {
            eng::TestDriver driver;
            AppDelegate app;
            launchToTable(driver, app);
            benchmark::DoNotOptimize(HelloWorld::getClassInstance());
            state.PauseTiming();
        }
        Global::destroyForTests();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstTableFrame)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)
    ->ReportAggregatesOnly(true);

long residentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Resident memory of the running game once the first deal has landed (the deal ends ~2.7 s in).
void BM_ResidentMemoryAfterDeal(benchmark::State& state) {
    long kib = 0;
    for (auto _ : state) {
        Global::destroyForTests();
        eng::TestDriver driver;
        AppDelegate app;
        launchToTable(driver, app);
        driver.stepSeconds(3.5f);
        kib = residentKiB();
        Global::destroyForTests();
    }
    state.counters["resident_MiB"] = static_cast<double>(kib) / 1024.0;
}
BENCHMARK(BM_ResidentMemoryAfterDeal)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
