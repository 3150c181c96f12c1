// Speed of dealing, tap choice and the test solver (solving a typical deal should take well under 1 s).
#include "Solver.h"

#include <benchmark/benchmark.h>

namespace {

void BM_Deal(benchmark::State& state) {
    int game = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TableState::fromDeal(game));
        game = game % 1000000 + 1;
    }
}
BENCHMARK(BM_Deal);

void BM_TapChoiceForEveryCard(benchmark::State& state) {
    const TableState table = TableState::fromDeal(617);
    for (auto _ : state) {
        for (int code = 0; code <= 60; ++code) {
            const auto run = table.movableRunFrom(code);
            if (!run.empty())
                benchmark::DoNotOptimize(table.chooseTapDestination(code, static_cast<int>(run.size())));
        }
    }
}
BENCHMARK(BM_TapChoiceForEveryCard);

void BM_SolveDeal(benchmark::State& state) {
    const int game = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto moves = solveDeal(game);
        if (!moves) state.SkipWithError("no solution");
        benchmark::DoNotOptimize(moves);
    }
}
BENCHMARK(BM_SolveDeal)->Arg(1)->Arg(617)->Arg(25904)->Arg(5152)->Arg(31316)->Unit(benchmark::kMillisecond);

// The first hundred deals in a row: the average is what a test that solves many deals pays.
void BM_SolveFirstHundredDeals(benchmark::State& state) {
    for (auto _ : state) {
        for (int game = 1; game <= 100; ++game)
            benchmark::DoNotOptimize(solveDeal(game));
    }
}
BENCHMARK(BM_SolveFirstHundredDeals)->Unit(benchmark::kMillisecond);

} // namespace
