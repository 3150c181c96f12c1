// One headless frame of the card table while a foundation landing's 12 sparkles fly and the game sheet
// slides in, rasterised in software or only built into the draw list.
#include "AppDelegate.h"
#include "AppTestOptions.h"
#include "BottomMenu.h"
#include "Global.h"
#include "HelloWorld.h"

#include "Director.h"
#include "Sprite.h"
#include "TestDriver.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr float kFrame = 1.0f / 60;

class App {
  public:
    explicit App(bool rendering) {
        Global::destroyForTests();
        eng::TestDriver::Options options = appTestOptions();
        options.rendering = rendering;
        driver_ = std::make_unique<eng::TestDriver>(options);
        app_ = std::make_unique<AppDelegate>();
        driver_->launch(*app_);
        for (int i = 0; i < 120 && !(table() && table()->isRunning()); ++i)
            driver_->step();
        driver_->stepSeconds(3.5f); // the first start's deal has landed
    }
    ~App() {
        driver_.reset();
        app_.reset();
        Global::destroyForTests();
    }
    HelloWorld* table() const { return HelloWorld::getClassInstance(); }
    eng::TestDriver& driver() { return *driver_; }

    // Closes any sheet, then opens the game sheet and bursts 12 sparkles off a card, as a landing does.
    void startEffects() {
        HelloWorld* t = table();
        for (eng::Node* child : std::vector<eng::Node*>(t->getChildren()))
            if (dynamic_cast<BottomMenu*>(child)) child->removeFromParentAndCleanup(true);
        for (eng::Node* sparkle : t->effectLayer->getChildren()) {
            sparkle->stopAllActions();
            sparkle->setVisible(false);
        }
        t->gameCB(nullptr);
        t->sparkleBurst(t->findCardSp(t->state.columns[0].back()));
        driver_->step(3);
    }
    bool effectsRunning() const {
        int flying = 0;
        for (eng::Node* sparkle : table()->effectLayer->getChildren())
            flying += sparkle->isVisible() ? 1 : 0;
        bool sliding = false;
        for (eng::Node* child : table()->getChildren())
            if (dynamic_cast<BottomMenu*>(child)) sliding = child->getNumberOfRunningActions() > 0;
        return flying == 12 && sliding;
    }

  private:
    std::unique_ptr<eng::TestDriver> driver_;
    std::unique_ptr<AppDelegate> app_;
};

void BM_FrameWithSparklesAndSheetSlide(benchmark::State& state) {
    App app(state.range(0) != 0);
    eng::Director* director = eng::Director::getInstance();
    app.startEffects();
    if (!app.effectsRunning()) state.SkipWithError("effects did not start");
    for (auto _ : state) {
        director->mainLoop(kFrame);
        // The sheet settles after 0.3 s: start both again, outside the timing.
        if (!app.effectsRunning()) {
            state.PauseTiming();
            app.startEffects();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_FrameWithSparklesAndSheetSlide)
    ->ArgName("rasterised")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
