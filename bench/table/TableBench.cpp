// Card table costs: dealt-table frames, a frame with a 13-card run in flight, and one touch-up.
#include "AppDelegate.h"
#include "AppTestOptions.h"
#include "CardCodes.h"
#include "Global.h"
#include "HelloWorld.h"

#include "Director.h"
#include "EventDispatcher.h"
#include "Sprite.h"
#include "TestDriver.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr float kFrame = 1.0f / 60;

// The app started through its splash with game 1 dealt and at rest.
struct App {
    std::unique_ptr<eng::TestDriver> driver;
    std::unique_ptr<AppDelegate> app;

    explicit App(bool rendering) {
        Global::destroyForTests();
        eng::TestDriver::Options o = appTestOptions();
        o.rendering = rendering;
        driver = std::make_unique<eng::TestDriver>(o);
        app = std::make_unique<AppDelegate>();
        driver->launch(*app);
        for (int i = 0; i < 120 && !HelloWorld::getClassInstance(); ++i)
            driver->step();
        Global::GetInstance()->curGameCode = 1;
        table()->reset();
        table()->autoCompleteOffered = true; // no offer sheet over the table
        driver->stepSeconds(3.0f);
    }
    ~App() {
        driver.reset();
        app.reset();
        Global::destroyForTests();
    }
    HelloWorld* table() const { return HelloWorld::getClassInstance(); }

    // Every card back at rest where its name says, nothing carried, nothing flying.
    void settleCards() const {
        for (eng::Node* card : table()->cardLayer->getChildren()) {
            card->stopAllActions();
            card->setPosition(HelloWorld::getNodeItsTarPos(card));
            card->setScale(1);
            card->setLocalZOrder(0);
            card->setUserData(nullptr);
        }
    }
};

void frames(benchmark::State& state, bool rendering) {
    App app(rendering);
    eng::Director* d = eng::Director::getInstance();
    for (auto _ : state)
        d->mainLoop(kFrame);
}

// Update, actions, visit and draw list, no rasterising.
void BM_DealtTableEngineFrame(benchmark::State& state) {
    frames(state, false);
}
BENCHMARK(BM_DealtTableEngineFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The whole frame, rasterised in software at 640 x 1136.
void BM_DealtTableHeadlessFrame(benchmark::State& state) {
    frames(state, true);
}
BENCHMARK(BM_DealtTableHeadlessFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A king-to-ace run flying between two columns, relaunched whenever it lands.
void BM_FrameWithRunInFlight(benchmark::State& state) {
    App app(state.range(0) != 0);
    HelloWorld* t = app.table();
    TableState piles;
    for (int rank = 12; rank >= 0; --rank)
        piles.columns[0].push_back(makeCardCode((rank & 1) ? 1 : 0, rank));
    t->clearCardAndStatus();
    t->state = piles;
    t->layOutCards();
    t->gameState = HelloWorld::kStatePlaying;
    std::vector<eng::Sprite*> run;
    for (int code : piles.columns[0])
        run.push_back(t->findCardSp(code));
    int target = 0;
    eng::Director* d = eng::Director::getInstance();
    for (auto _ : state) {
        if (run.back()->getNumberOfRunningActions() == 0) {
            target = target == 0 ? 5 : 0;
            std::vector<CardFlight> flights;
            LayoutPoint at = t->layout.laidPosition(target, 0);
            for (int code : piles.columns[0]) {
                flights.push_back({code, at, CardFlight::Carried, false, false});
                at.y -= TableLayout::kRowStep;
            }
            t->cards.show(flights);
        }
        d->mainLoop(kFrame);
    }
}
BENCHMARK(BM_FrameWithRunInFlight)->Arg(0)->Arg(1)->ArgName("rendering")->Unit(benchmark::kMicrosecond);

// Lifting the finger from a picked card: the destination choice, the move and its record, the flight
// start. Arg 0: a tap (the table chooses), 1: a drop over a column (rectangles and scores).
void BM_TouchUp(benchmark::State& state) {
    App app(false);
    HelloWorld* t = app.table();
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    // The first deal with a card that can go onto another column, so the move is a real one.
    int code = -1, to = -1;
    for (int game = 1; game < 100 && code < 0; ++game) {
        Global::GetInstance()->curGameCode = game;
        t->reset();
        for (int c = 0; c < 8 && code < 0; ++c)
            for (int d = 0; d < 8; ++d)
                if (d != c && t->state.columnAccepts(d, t->state.columns[c].back())) {
                    code = t->state.columns[c].back();
                    to = d;
                    break;
                }
    }
    if (code < 0) {
        state.SkipWithError("no column move in the first deals");
        return;
    }
    app.driver->stepSeconds(3.0f);
    const bool drop = state.range(0) != 0;
    for (auto _ : state) {
        eng::Sprite* card = t->findCardSp(code);
        const eng::Vec2 grip = card->getPosition() + eng::Vec2(36, -12);
        eng::Vec2 lift = grip;
        events->dispatchTouchBegan(0, grip);
        if (drop) {
            const eng::Vec2 over = t->findCardSp(t->state.columns[to].back())->getPosition();
            lift = grip + (over - card->getPosition());
            events->dispatchTouchMoved(0, lift);
        }
        const auto start = std::chrono::steady_clock::now();
        events->dispatchTouchEnded(0, lift);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());

        if (t->state.history.size() != 1) {
            state.SkipWithError("the touch-up made no move");
            return;
        }
        t->undoGuard = false;
        t->rollBack();
        app.settleCards();
    }
}
BENCHMARK(BM_TouchUp)->Arg(0)->Arg(1)->ArgName("drop")->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
