// Frame cost of a table-like scene on the headless view: a full-window background, 16 slots, 52 cards,
// a gradient band, 10 labels and 256 hidden sparkles, with a few cards in flight; and the joining of
// a frame's damaged rectangles.
#include "Actions.h"
#include "AppTestOptions.h"
#include "Backend.h"
#include "Damage.h"
#include "Director.h"
#include "FileUtils.h"
#include "Label.h"
#include "LayerColor.h"
#include "LayerGradient.h"
#include "Scene.h"
#include "Sprite.h"
#include "SpriteFrameCache.h"
#include "TestDriver.h"
#include "View.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times the parts of a frame apart and together on one card-table scene. The scene benchmarks
// construct a Table before their timed loop, so engine set-up, sheet loading and the first two
// frames stay out of the figures. With rendering off, mainLoop shows the cost of moving and
// walking the tree; handing a ready draw list to the view shows drawing alone; mainLoop with
// rendering on pays for both. The order in which Table adds its nodes fixes the quad numbers
// BM_RasteriseOnly picks by.
const char kSuits[] = "cdhs";

// Builds the scene once per benchmark on a fresh engine.
struct Table {
    std::unique_ptr<eng::TestDriver> driver;

    explicit Table(bool rendering) {
        eng::TestDriver::Options o = appTestOptions();
        o.rendering = rendering;
        driver = std::make_unique<eng::TestDriver>(o);
        // The search path goes in before the sheet is read, because the plist is named without its
        // folder, and the sheet before the first sprite, because sprites find their frames by
        // name.
        eng::FileUtils::getInstance()->setSearchPaths({"freecell"});
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sprite.pv.plist");
        eng::Director* d = eng::Director::getInstance();
        d->getView()->setDesignResolutionSize(640, 1136, eng::ResolutionPolicy::FixedWidth);
        eng::Scene* scene = eng::Scene::create();
        const eng::Size win = d->getVisibleSize();
        // Places a frame by its top left corner; when the sprite can't be created it adds nothing
        // and returns null, so a caller tests the result before using it.
        auto add = [&](eng::Node* parent, const std::string& frame, float x, float y) {
            eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(frame);
            if (!s) return static_cast<eng::Sprite*>(nullptr);
            s->setAnchorPoint({0, 1});
            s->setPosition(x, y);
            parent->addChild(s);
            return s;
        };
        eng::Sprite* bg = add(scene, "bg.png", 0, win.height);
        if (bg) bg->setAnchorPoint({0, 1});
        for (int i = 0; i < 4; ++i) {
            add(scene, "foundation.png", 14 + i * 73.6f, win.height - 6);
            add(scene, "freecell.png", 330 + i * 73.6f, win.height - 6);
        }
        const float top = win.height - 196;
        for (int c = 0; c < 8; ++c)
            add(scene, "freecell.png", (c + 0.5f) * 80 - 36, top + 50);
        eng::Node* cards = eng::Node::create();
        scene->addChild(cards);
        int n = 0;
        for (int c = 0; c < 8; ++c) {
            // Four columns of 7 and four of 6 make 28 + 24 = 52 cards. n runs on across the
            // columns: card 30 is 30 % 13 + 1 = 5 of suit 30 / 13 = 2, so "5h.png".
            for (int r = 0; r < (c < 4 ? 7 : 6); ++r, ++n) {
                char name[16];
                std::snprintf(name, sizeof name, "%d%c.png", n % 13 + 1, kSuits[n / 13]);
                eng::Sprite* s = add(cards, name, (c + 0.5f) * 80 - 36, top - 50 * r + 50);
                // True for n = 0, 13, 26 and 39. The two moves cancel out, so these cards are back
                // in place after 0.8 s and don't drift away however long a benchmark runs.
                if (s && n % 13 == 0) {
                    // A few cards in flight, as during a deal or a move.
                    s->runAction(eng::RepeatForever::create(eng::Sequence::create(
                        {eng::MoveBy::create(0.4f, {30, -40}), eng::MoveBy::create(0.4f, {-30, 40})})));
                }
            }
        }
        eng::Node* effects = eng::Node::create();
        scene->addChild(effects);
        // 64 sparkles of each suit, hidden so that they cost the tree walk without adding quads.
        for (int i = 0; i < 256; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "par_%c.png", kSuits[i / 64]);
            if (eng::Sprite* s = add(effects, name, 100, 100)) s->setVisible(false);
        }
        eng::LayerGradient* band = eng::LayerGradient::create(eng::Color4B(0, 0, 0, 255),
                                                              eng::Color4B(200, 200, 200, 220), {0, 0.6f});
        band->setContentSize({win.width, 90});
        scene->addChild(band);
        const char* texts[] = {"1234", "Game", "120",   "Score",    "1:05",
                               "Time", "17",   "Moves", "New game", "Settings"};
        for (int i = 0; i < 10; ++i) {
            eng::Label* l = eng::Label::createWithSystemFont(texts[i], "Arial", i % 2 ? 28 : 32);
            // Labels come in pairs, value above caption: i = 2 and 3 both give column 1 at x =
            // 192, with "120" at y 68 and "Score" at y 20.
            const int column = i / 2;
            l->setPosition(static_cast<float>(64 + column * 128), i % 2 ? 20 : 68);
            scene->addChild(l);
        }
        d->runWithScene(scene);
        driver->step(2); // labels drawn, textures uploaded
    }
};

void BM_EngineFrame(benchmark::State& state) {
    Table table(false);
    eng::Director* d = eng::Director::getInstance();
    for (auto _ : state)
        d->mainLoop(1.0f / 60);
    state.counters["quads"] = static_cast<double>(d->getRenderer().quadCount());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Rasterise(benchmark::State& state) {
    Table table(true);
    eng::Director* d = eng::Director::getInstance();
    // The list is built once and the timed loop doesn't run mainLoop, so the moving cards stand
    // still and only the view's work is measured.
    d->buildDrawList();
    eng::View* view = d->getView();
    for (auto _ : state)
        view->render(d->getRenderer());
    const auto& stats = view->getBackend()->lastStats();
    state.counters["copies"] = stats.copies;
    state.counters["fills"] = stats.fills;
    state.counters["geometry"] = stats.geometryQuads;
}
BENCHMARK(BM_Rasterise)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_HeadlessFrame(benchmark::State& state) {
    Table table(true);
    eng::Director* d = eng::Director::getInstance();
    for (auto _ : state)
        d->mainLoop(1.0f / 60);
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Rebuilding one status label (the clock changes once a second).
void BM_LabelRebuild(benchmark::State& state) {
    Table table(true);
    eng::Label* l = eng::Label::createWithSystemFont("0:00", "Arial", 32);
    eng::Director::getInstance()->getRunningScene()->addChild(l);
    int i = 0;
    eng::Renderer r;
    for (auto _ : state) {
        // The number differs from the one before in each pass, also where 599 wraps to 0, so the
        // label always gets a changed text.
        l->setString(std::to_string(i++ % 600));
        r.begin();
        l->draw(r, eng::Affine::identity());
    }
}
BENCHMARK(BM_LabelRebuild)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {
// Rasterising single kinds of quads, to see where a frame's time goes.
void BM_RasteriseOnly(benchmark::State& state) {
    Table table(true);
    eng::Director* d = eng::Director::getInstance();
    d->buildDrawList();
    eng::Renderer part;
    const auto& all = d->getRenderer();
    const int which = static_cast<int>(state.range(0));
    for (size_t q = 0; q < all.quadCount(); ++q) {
        // Relies on Table's order, with one quad to a visible sprite: 0 is the background, 1 to 16
        // the slots, 17 to 68 the cards, 69 the band, 70 onwards the labels. A missing frame, or a
        // visible node added before the labels, would shift these numbers.
        const bool bgQuad = q == 0, cardQuad = q >= 17 && q < 69, labelQuad = q >= 70;
        if ((which == 0 && bgQuad) || (which == 1 && cardQuad) || (which == 2 && labelQuad) ||
            (which == 3 && q == 69) || (which == 4 && q >= 1 && q < 17)) {
            const auto& cmds = all.commands();
            eng::Texture* tex = nullptr;
            // A quad takes four vertices, so quad 17 starts at vertex 68 and gets the texture of
            // the command whose vertex range holds 68; with no such command it stays null.
            for (const auto& c : cmds)
                if (q * 4 >= c.firstVertex && q * 4 < c.firstVertex + c.quadCount * 4) tex = c.texture;
            part.addQuad(tex, &all.vertices()[q * 4]);
        }
    }
    eng::View* view = d->getView();
    for (auto _ : state)
        view->render(part);
}
BENCHMARK(BM_RasteriseOnly)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);
// A sheet's veil over the table: a translucent fill of the whole window on top of the frame.
void BM_FrameWithVeil(benchmark::State& state) {
    Table table(true);
    eng::Director* d = eng::Director::getInstance();
    const eng::Size win = d->getVisibleSize();
    d->getRunningScene()->addChild(
        eng::LayerColor::create(eng::Color4B(0, 0, 0, 200), win.width, win.height * 10));
    d->mainLoop(1.0f / 60);
    for (auto _ : state)
        d->mainLoop(1.0f / 60);
}
BENCHMARK(BM_FrameWithVeil)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
// Joining a frame's damage: `n` small changes far apart over a 1920 x 1080 window, none touching, so
// every one is kept until the budget's joins (the most work a frame's damage can take).
void BM_MergeScatteredDamage(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<eng::PixelRect> scattered;
    // Squares of 20 pixels in steps of 60 leave gaps of 40: i = 33 lands at (60, 60). 18 rows of
    // 32 fit before y wraps, so up to 576 squares stay apart.
    for (int i = 0; i < n; ++i)
        scattered.push_back({(i % 32) * 60, (i / 32) * 60 % 1080, 20, 20});
    std::vector<eng::PixelRect> rects;
    for (auto _ : state) {
        // The joining changes the list in place, so each pass starts from a fresh copy, whose cost
        // is timed too.
        rects = scattered;
        eng::mergeRects(rects);
        benchmark::DoNotOptimize(rects.data());
    }
}
BENCHMARK(BM_MergeScatteredDamage)->Arg(60)->Arg(128)->Arg(512)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
