// What a redraw of the felt costs in a window wider than the table: the whole window (the felt
// mirrored tile by tile at the sides) against a window of the table's own shape, at 1366 x 768,
// 1920 x 1080 and 3840 x 2160.
#include "AppTestOptions.h"
#include "Backend.h"
#include "Director.h"
#include "FileUtils.h"
#include "Scene.h"
#include "Sprite.h"
#include "SpriteFrame.h"
#include "SpriteFrameCache.h"
#include "TestDriver.h"
#include "View.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The table's felt in the visible area and the view's backdrop around it, as the game sets them up.
std::unique_ptr<eng::TestDriver> feltWindow(int w, int h) {
    eng::TestDriver::Options o = appTestOptions();
    o.pixelWidth = w;
    o.pixelHeight = h;
    auto driver = std::make_unique<eng::TestDriver>(o);
    eng::FileUtils::getInstance()->setSearchPaths({"freecell"});
    eng::Director* d = eng::Director::getInstance();
    eng::View* view = d->getView();
    view->setDesignResolutionSize(640, 1136, eng::ResolutionPolicy::FixedWidth);
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sprite.pv.plist");
    eng::SpriteFrame* felt = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("bg.png");
    if (!felt) return nullptr;
    view->setBackdrop(felt->getTexture(), felt->getPixelRect(), felt->getOriginalSize());
    eng::Scene* scene = eng::Scene::create();
    if (eng::Sprite* bg = eng::Sprite::createWithSpriteFrameName("bg.png")) {
        bg->setAnchorPoint({0, 1});
        bg->setPosition(0, d->getVisibleSize().height);
        scene->addChild(bg);
    }
    d->runWithScene(scene);
    driver->step(2);
    return driver;
}

// Arguments: the window's pixel size. Each iteration redraws the whole window.
void BM_FeltRedraw(benchmark::State& state) {
    const auto driver = feltWindow(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!driver) {
        state.SkipWithError("no felt");
        return;
    }
    eng::Director* d = eng::Director::getInstance();
    eng::View* view = d->getView();
    d->buildDrawList();
    for (auto _ : state) {
        view->invalidate();
        view->render(d->getRenderer());
    }
    state.counters["copies"] = view->getBackend()->lastStats().copies;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) * state.range(1));
}
BENCHMARK(BM_FeltRedraw)
    ->Args({640, 1136})
    ->Args({1366, 768})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
