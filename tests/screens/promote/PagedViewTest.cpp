// The paged view driven as a player would: swipes that turn one or two pages or spring back, the
// rubber band, short steps, the lock, a second finger, looping, code-driven moves and clipping.
#include "AppRun.h"

#include "ScreenLayer.h"
#include "ScrollNode.h"

#include "Director.h"
#include "EventDispatcher.h"
#include "EventListener.h"
#include "LayerColor.h"
#include "Scene.h"
#include "Touch.h"

#include <gtest/gtest.h>

#include <vector>

using namespace fctest;

namespace {

constexpr eng::Vec2 kCentre{320, 568};
// The distance the strip travels for each page, on either axis. It is wider than the 400-point
// window that build gives the view.
constexpr float kW = 640;

class PagedView : public ::testing::Test {
  protected:
    // The played list has to be in place before the launch, because the app reads it while
    // starting.
    void SetUp() override {
        app.putPlayed({5}); // a known player: the table starts empty
        app.launch();
    }

    // Pages that each fill the window in their own colour, so clipping shows.
    ScreenLayer* build(int count, bool vertical = false, bool loop = false, bool locked = false) {
        std::vector<eng::Node*> pages;
        for (int k = 0; k < count; ++k) {
            eng::Node* page = eng::Node::create();
            // The red part tells the pages apart, while blue is 200 on all of them. With six pages
            // the last red value is 40 * 5 + 60 = 260, which the cast wraps to 4, still unlike the
            // other five.
            auto* fill = eng::LayerColor::create(eng::Color4B{static_cast<uint8_t>(40 * k + 60), 0, 200, 255},
                                                 640, 1136);
            // Shifts the 640 by 1136 fill by half its size, so it is centred on the page's own
            // origin.
            fill->setPosition(-320, -568);
            page->addChild(fill);
            pages.push_back(page);
        }
        // Centred on kCentre, this window covers x from 120 to 520 and y from 368 to 768. The
        // touch and clipping tests take their limits from these numbers.
        view = ScreenLayer::create(&pages, eng::Size(400, 400));
        view->setPosition(kCentre);
        // The options are set before addChild, since the strip is built when the view enters the
        // scene.
        view->vertical = vertical;
        view->loop = loop;
        view->touchLocked = locked;
        view->moveEndCallback = [this] { ++moveEnds; };
        // A high z-order puts the view above the table. The lock test places its probe at 4999,
        // directly beneath it.
        scene()->addChild(view, 5000);
        app.step();
        return view;
    }
    static eng::Scene* scene() { return eng::Director::getInstance()->getRunningScene(); }
    // Reads the strip along the axis the view pages on. The container exists only while the view
    // is in the scene, so call this after build.
    float strip() const {
        return view->vertical ? view->container->getPositionY() : view->container->getPositionX();
    }

    // Finger down at the centre, moved by `step` `steps` times (one frame each), lifted, snap run out.
    void swipe(eng::Vec2 step, int steps, bool release = true) {
        eng::Vec2 at = kCentre;
        app.driver().touchDown(at.x, at.y);
        app.step();
        for (int i = 0; i < steps; ++i) {
            at += step;
            app.driver().touchMove(at.x, at.y);
            app.step();
        }
        // With release false the finger stays down where the last step left it, and the test has
        // to lift it itself.
        if (!release) return;
        app.driver().touchUp(at.x, at.y);
        app.stepSeconds(0.3f);
    }

    AppRun app;
    // The scene holds the view. A test that builds several removes the old one first, so that two
    // views never compete for the same touch.
    ScreenLayer* view = nullptr;
    int moveEnds = 0;
};

// A separate suite name, because GoogleTest does not allow TEST and TEST_F in one suite. It
// therefore launches its own app.
TEST(PagedViewCreate, RefusesMissingOrEmptyPages) {
    AppRun app;
    app.putPlayed({5});
    app.launch();
    std::vector<eng::Node*> none;
    EXPECT_EQ(ScreenLayer::create(nullptr, eng::Size(100, 100)), nullptr);
    EXPECT_EQ(ScreenLayer::create(&none, eng::Size(100, 100)), nullptr);
}

// One swipe and its outcome: step is repeated steps times, and page is where the view should come
// to rest.
struct SwipeCase {
    const char* name;
    bool vertical;
    eng::Vec2 step;
    int steps;
    int page;
};

TEST_F(PagedView, SwipeTurnsOneOrTwoPagesOrSpringsBack) {
    // The pairs close in on two limits: a page turns somewhere above 60 and up to 70 points, a
    // second one above 1000 and up to 1100. The distance is step times steps, for example 55 * 20
    // = 1100.
    const SwipeCase cases[] = {
        {"70 left turns one", false, {-10, 0}, 7, 1},
        {"60 left springs back", false, {-10, 0}, 6, 0},
        {"1100 left turns two", false, {-20, 0}, 55, 2},
        {"1000 left turns one", false, {-20, 0}, 50, 1},
        {"70 down turns one upward page", true, {0, -10}, 7, 1},
        {"60 down springs back", true, {0, -10}, 6, 0},
    };
    for (const SwipeCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (view) view->removeFromParent();
        moveEnds = 0;
        build(5, c.vertical);
        swipe(c.step, c.steps);
        EXPECT_EQ(view->curPage, c.page);
        EXPECT_FLOAT_EQ(strip(), -c.page * kW);
        // The callback fires once per swipe, also when the strip only springs back.
        EXPECT_EQ(moveEnds, 1);
    }
}

TEST_F(PagedView, FirstPageDraggedRightMovesAtHalfSpeedAndSnapsBack) {
    build(3);
    swipe({10, 0}, 10, false);
    EXPECT_FLOAT_EQ(strip(), 10 + 9 * 5); // the first step starts at 0, the rest are past the start
    app.driver().touchUp(kCentre.x + 100, kCentre.y);
    app.stepSeconds(0.3f);
    EXPECT_FLOAT_EQ(strip(), 0);
    EXPECT_EQ(view->curPage, 0);
}

TEST_F(PagedView, LastPageDraggedLeftSnapsBackToIt) {
    build(2);
    // Sixty steps of 20 take the finger 1200 points, enough for two pages in a longer view, but
    // here the strip has only one more page to show.
    swipe({-20, 0}, 60);
    EXPECT_FLOAT_EQ(strip(), -kW);
    EXPECT_EQ(view->curPage, 0); // the spring-back leaves the page number alone
}

TEST_F(PagedView, StepsOfFourPointsOrLessNeverMoveTheStrip) {
    build(3);
    // Forty steps of 4 add up to 160 points, more than twice what turns a page. Each step is
    // judged by itself, so small ones never add up, and with no movement there is no snap and no
    // callback.
    swipe({-4, 0}, 40);
    EXPECT_FLOAT_EQ(strip(), 0);
    EXPECT_EQ(view->curPage, 0);
    EXPECT_EQ(moveEnds, 0);
}

TEST_F(PagedView, LockedViewLetsTouchesThroughAndStays) {
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "free");
        if (view) view->removeFromParent();
        // A probe just below the view claims whatever reaches it.
        eng::Node* probe = eng::Node::create();
        scene()->addChild(probe, 4999);
        int reached = 0;
        eng::TouchListener* l = eng::TouchListener::create();
        l->setSwallowTouches(true);
        // The comma expression counts the touch and then claims it. In the locked case a count of
        // 1 proves that the view let the touch through.
        l->onTouchBegan = [&](eng::Touch*) { return ++reached, true; };
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, probe);
        build(3, false, false, locked);
        swipe({-20, 0}, 10);
        EXPECT_EQ(reached, locked ? 1 : 0);
        EXPECT_FLOAT_EQ(strip(), locked ? 0 : -kW);
        // The listener refers to this pass's reached counter, so the probe has to go before the
        // counter does.
        probe->removeFromParent();
    }
}

TEST_F(PagedView, OnlyTouchesInsideTheWindowAndOneAtATimeAreClaimed) {
    build(3);
    eng::Touch outside(3), first(1), second(2);
    // Half the window is 200 points, so 201 is the first whole point outside it. These touches go
    // straight to the view's handlers, without the dispatcher.
    outside.setTouchInfo({kCentre.x + 201, kCentre.y});
    EXPECT_FALSE(view->onTouchBegan(&outside));
    first.setTouchInfo({kCentre.x + 200, kCentre.y - 200}); // the edge counts as inside
    EXPECT_TRUE(view->onTouchBegan(&first));
    second.setTouchInfo(kCentre);
    // Refused although it lies inside, because the first finger still holds the view. Cancelling
    // that one frees the view for the next touch.
    EXPECT_FALSE(view->onTouchBegan(&second));
    view->onTouchCancelled(&first);
    EXPECT_TRUE(view->onTouchBegan(&second));
    view->onTouchCancelled(&second);
}

TEST_F(PagedView, HiddenViewClaimsNothing) {
    build(3);
    // Hides the parent, not the view itself, so the view has to look at its ancestors before it
    // claims a touch.
    view->getParent()->setVisible(false);
    eng::Touch t(1);
    t.setTouchInfo(kCentre);
    EXPECT_FALSE(view->onTouchBegan(&t));
    view->getParent()->setVisible(true);
}

TEST_F(PagedView, CodeDrivesThePages) {
    build(5);
    // Two calls without a frame between them: the second must count from the page the first one is
    // heading for, giving -1280 in the end.
    view->gotoNextPage();
    view->gotoNextPage();
    app.stepSeconds(0.4f);
    EXPECT_FLOAT_EQ(strip(), -2 * kW);
    // Only a lower bound, as the two moves overlap and need not both report an end.
    EXPECT_GE(moveEnds, 1);
    view->gotoPreviousPage();
    app.stepSeconds(0.3f);
    EXPECT_FLOAT_EQ(strip(), -kW);
    // setPage jumps without a glide, so the strip is checked without running any frames.
    view->setPage(9); // past the end: the last page
    EXPECT_EQ(view->curPage, 4);
    EXPECT_FLOAT_EQ(strip(), -4 * kW);
    view->setPage(-1);
    EXPECT_EQ(view->getCurIndex(), 4);
}

TEST_F(PagedView, CurrentIndexWrapsNegativePages) {
    build(4);
    // A negative page counts back from the end. With four pages, -5 % 4 is -1 in C++, and adding 4
    // gives index 3.
    const int cases[][2] = {{-1, 3}, {-4, 0}, {-5, 3}, {5, 1}, {2, 2}};
    for (const auto& c : cases) {
        view->curPage = static_cast<int16_t>(c[0]);
        EXPECT_EQ(view->getCurIndex(), c[1]) << "curPage " << c[0];
        EXPECT_EQ(view->getPage(), c[1]);
    }
}

TEST_F(PagedView, LoopKeepsNeighboursOnBothSides) {
    build(6, false, true);
    // Eight turns over six pages go once past the wrap: turn 0 lands on index 5, and turn 6 lands
    // on 5 again.
    for (int turn = 0; turn < 8; ++turn) {
        SCOPED_TRACE(turn);
        swipe({20, 0}, 8); // rightward: the previous page, endlessly (past the start at half speed)
        const int a = view->getCurIndex();
        EXPECT_EQ(a, ((-1 - turn) % 6 + 6) % 6);
        // The strip keeps moving while the pages are repositioned, so only their sum says what is
        // in the window. Zero means the page is centred.
        const float shown = strip() + view->pages[static_cast<size_t>(a)]->getPositionX();
        EXPECT_FLOAT_EQ(shown, 0);
        // (a + 5) % 6 is the previous page written without a negative number. Both neighbours must
        // be one page width away, or the next swipe would uncover a gap.
        EXPECT_FLOAT_EQ(view->pages[static_cast<size_t>((a + 1) % 6)]->getPositionX() -
                            view->pages[static_cast<size_t>(a)]->getPositionX(),
                        kW);
        EXPECT_FLOAT_EQ(view->pages[static_cast<size_t>((a + 5) % 6)]->getPositionX() -
                            view->pages[static_cast<size_t>(a)]->getPositionX(),
                        -kW);
    }
}

TEST_F(PagedView, LoopWithFewPagesKeepsTheCurrentOneInPlace) {
    // With so few pages a neighbour on each side is not asked for, only that the current page
    // stays centred.
    for (int n : {1, 2, 3}) {
        SCOPED_TRACE(n);
        if (view) view->removeFromParent();
        build(n, false, true);
        swipe({-10, 0}, 8);
        const int a = view->getCurIndex();
        EXPECT_FLOAT_EQ(strip() + view->pages[static_cast<size_t>(a)]->getPositionX(), 0);
    }
}

TEST_F(PagedView, PagesAreDrawnOnlyInsideTheWindow) {
    build(3);
    swipe({-10, 0}, 3, false); // partway between two pages
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(app.driver().capture(px, w, h));
    // Captured rows run from the top down while y counts from the bottom, hence h - 1 - y.
    auto at = [&](int x, int y) {
        return px[static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    };
    EXPECT_EQ(at(320, 568) & 0xFF, 200u); // inside: a page
    // Each point lies 8 to 10 points beyond one edge of the window, where the full-size pages
    // would show if they were not clipped.
    for (auto [x, y] : {std::pair{110, 568}, {530, 568}, {320, 360}, {320, 776}})
        EXPECT_NE(at(x, y), at(320, 568)) << x << "," << y;
    app.driver().touchUp(kCentre.x, kCentre.y);
    app.step();
}

TEST_F(PagedView, LeavingAndEnteringAgainRebuildsTheStrip) {
    build(3);
    // Keeps the view alive while it has no parent. Once addChild has taken it again, the release
    // below balances this.
    view->retain();
    eng::Node* parent = view->getParent();
    view->removeFromParent();
    EXPECT_EQ(view->container, nullptr);
    parent->addChild(view, 5000);
    view->release();
    app.step();
    ASSERT_NE(view->container, nullptr);
    // Three again: the rebuilt strip neither loses pages nor holds them twice.
    EXPECT_EQ(view->container->getChildrenCount(), 3u);
    swipe({-10, 0}, 8);
    EXPECT_EQ(view->curPage, 1);
}

} // namespace
