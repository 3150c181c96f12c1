// The deal, auto-complete and the win celebration on the desktop's wide table repaint every frame in
// which they move, and a table at rest afterwards draws nothing and asks for no frame.
#include "AppRun.h"
#include "AppTestOptions.h"

#include "Director.h"
#include "View.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>

using namespace fctest;

namespace {

// Shorter still stretches inside an animation are frames it shows standing still.
constexpr size_t kRestFrames = 6;

class AnimationFrames : public ::testing::Test {
  protected:
    void SetUp() override {
        HelloWorld::setWideTable(true);
        eng::TestDriver::Options options = appTestOptions();
        options.pixelWidth = 1920;
        options.pixelHeight = 1080;
        options.rendering = true;
        app = std::make_unique<AppRun>(options);
    }
    void TearDown() override {
        app.reset();
        HelloWorld::setWideTable(false);
    }

    // Frames while `running` holds (at most `frames`), '#' for one that repainted and '.' for one
    // that did not, from the first repaint to the last.
    std::string trace(int frames, const std::function<bool()>& running) {
        eng::View* view = app->driver().view();
        std::string out;
        for (int i = 0; i < frames && running(); ++i) {
            const unsigned long long before = view->getDrawnFrames();
            app->step();
            out += view->getDrawnFrames() != before ? '#' : '.';
        }
        const size_t first = out.find('#');
        if (first == std::string::npos) return "";
        return out.substr(first, out.rfind('#') - first + 1);
    }

    // The longest run of frames without a repaint that is shorter than a rest, or 0.
    static size_t longestGap(const std::string& frames) {
        size_t longest = 0, run = 0;
        for (char c : frames + '#') {
            if (c == '.') {
                ++run;
                continue;
            }
            if (run < kRestFrames) longest = std::max(longest, run);
            run = 0;
        }
        return longest;
    }

    // After the animation: a still table draws nothing and wakes the loop for nothing.
    void expectRestAfterwards(const char* what) {
        eng::View* view = app->driver().view();
        app->stepSeconds(1.0f);
        const unsigned long long before = view->getDrawnFrames();
        app->stepSeconds(2.0f);
        EXPECT_EQ(view->getDrawnFrames(), before) << what;
        eng::Director* director = eng::Director::getInstance();
        EXPECT_FALSE(director->isBusy()) << what;
        EXPECT_EQ(director->secondsUntilTimer(), std::numeric_limits<double>::infinity()) << what;
    }

    std::unique_ptr<AppRun> app;
};

SaveLayout orderedLayout() {
    SaveLayout layout;
    layout.columns = orderedColumns();
    return layout;
}

TEST_F(AnimationFrames, TheDealRepaintsEveryFrameFromItsFirstCardInSightToItsLastLanding) {
    app->launch();
    app->settle();
    app->table()->reset();
    // The table empties and waits before the cards go out.
    for (int i = 0; i < 120 && !app->anyCardMoving(); ++i)
        app->step();
    const std::string frames = trace(6 * 60, [&] { return app->anyCardMoving(); });
    EXPECT_GE(frames.size(), 60u) << "the deal takes over a second";
    EXPECT_EQ(frames.find('.'), std::string::npos) << frames;
    expectRestAfterwards("after the deal");
}

TEST_F(AnimationFrames, AutoCompleteRepaintsEveryFrameUntilTheWin) {
    app->putSave(orderedLayout());
    app->launch();
    app->tapCard(card('s', 1));
    ASSERT_NE(app->row(text("Common_AutoCom")), nullptr);
    app->choose(app->row(text("Common_AutoCom")));
    const std::string frames =
        trace(15 * 60, [&] { return app->table()->gameState != HelloWorld::kStateWon; });
    EXPECT_GE(frames.size(), 9u * 60) << "51 cards, one every 0.2 s";
    EXPECT_EQ(frames.find('.'), std::string::npos) << frames;
}

// Its first 6 s, up to the tap-to-continue text: the rain's pause between two passes while the title
// waits is the one stretch with nothing moving.
TEST_F(AnimationFrames, TheCelebrationRepaintsEveryFrameItMoves) {
    app->putSave(lastCardLayout(0));
    app->launch();
    app->tapCard(card('s', 13));
    for (int i = 0; i < 60 && app->table()->gameState != HelloWorld::kStateWon; ++i)
        app->step();
    ASSERT_EQ(app->table()->gameState, HelloWorld::kStateWon);
    const std::string frames = trace(6 * 60, [] { return true; });
    EXPECT_GE(frames.size(), 5u * 60);
    EXPECT_EQ(longestGap(frames), 0u) << frames;
}

} // namespace
