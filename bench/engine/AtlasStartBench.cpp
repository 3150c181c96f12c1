// What a first start spends on the atlas before the first frame: decoding the QOI picture, and
// resampling it to the window's scale on one thread and on every core.
#include "AppTestOptions.h"
#include "FileUtils.h"
#include "Qoi.h"
#include "SheetMaker.h"
#include "TestDriver.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::string atlasBytes() {
    eng::TestDriver driver(appTestOptions());
    std::string bytes;
    eng::FileUtils::getInstance()->getContents("freecell/sprite.qoi", bytes);
    return bytes;
}

void BM_DecodeAtlas(benchmark::State& state) {
    const std::string bytes = atlasBytes();
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    for (auto _ : state) {
        if (!eng::Qoi::decode(bytes, 16384, px, w, h)) state.SkipWithError("no atlas");
        benchmark::DoNotOptimize(px.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(px.size()) * 4);
}
BENCHMARK(BM_DecodeAtlas)->Unit(benchmark::kMillisecond);

// The whole atlas at the scale of a 1920 x 1080 window (0.856 of the atlas's density).
void BM_ResampleAtlas(benchmark::State& state) {
    const std::string bytes = atlasBytes();
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    if (!eng::Qoi::decode(bytes, 16384, px, w, h)) {
        state.SkipWithError("no atlas");
        return;
    }
    const std::vector<eng::SheetMaker::Request> requests{
        {{eng::Rect(0, 0, static_cast<float>(w), static_cast<float>(h))}, 0.856f}};
    for (auto _ : state) {
        std::vector<eng::SheetMaker::Sheet> sheets;
        eng::SheetMaker::makeAll(px, w, h, requests, sheets, static_cast<unsigned>(state.range(0)));
        benchmark::DoNotOptimize(sheets.front().argb.data());
    }
}
BENCHMARK(BM_ResampleAtlas)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
