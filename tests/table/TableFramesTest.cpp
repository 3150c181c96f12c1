// The table as drawn on demand: an idle table redraws only its clock, partial redraws equal whole
// frames, and wide windows show the whole table centred with felt at the sides.
#include "TableFixture.h"

#include "View.h"

#include <cstdlib>
#include <limits>
#include <string>

namespace {

class TableFramesTest : public TableTest {
  protected:
    void SetUp() override {}
    // The app in a picture of w x h pixels, dealt and at rest.
    void start(int w, int h) { launchDrawnAt(w, h); }
    unsigned long long drawn() const { return driver->view()->getDrawnFrames(); }
    // The card lowest on the table: the bottom card of the first column.
    eng::Node* lowestCard() const {
        eng::Node* card = nullptr;
        for (eng::Node* c : table()->cardLayer->getChildren())
            if (!card || c->getPositionY() < card->getPositionY()) card = c;
        return card;
    }
    std::vector<uint32_t> grab(int& w, int& h) {
        std::vector<uint32_t> px;
        EXPECT_TRUE(driver->capture(px, w, h));
        return px;
    }
    void expectSameAsWhole(const char* what) {
        int w = 0, h = 0;
        const std::vector<uint32_t> partial = grab(w, h);
        driver->view()->invalidate();
        const std::vector<uint32_t> whole = grab(w, h);
        ASSERT_EQ(partial.size(), whole.size());
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < whole.size(); ++i)
            if (partial[i] != whole[i] && !differ++) first = i;
        EXPECT_EQ(differ, 0u) << what << " at " << w << "x" << h << ", first at (" << first % w << ", "
                              << first / w << "): " << std::hex << partial[first] << " drawn, "
                              << whole[first] << " whole";
    }
};

TEST_F(TableFramesTest, IdleTableRedrawsOnlyTheClockOnceASecond) {
    start(640, 1136);
    HelloWorld* t = table();
    t->timerRunning = true;
    driver->stepSeconds(1.5f);
    const unsigned long long before = drawn();
    driver->stepSeconds(1.0f);
    EXPECT_EQ(drawn() - before, 1u) << "one repaint of the clock in a second";
    const eng::Rect clock = t->timeLabel->getBoundingBox();
    for (const eng::PixelRect& r : driver->view()->getLastDamage()) {
        EXPECT_LE(r.w, static_cast<int>(clock.size.width) + 64) << "the clock's text only";
        EXPECT_LE(r.h, static_cast<int>(clock.size.height) + 16);
    }
    t->timerRunning = false;
    driver->step(1);
    const unsigned long long stopped = drawn();
    driver->stepSeconds(2.0f);
    EXPECT_EQ(drawn(), stopped) << "a still table with the clock stopped draws nothing";
}

TEST_F(TableFramesTest, AStillTableAsksForFramesOnlyAtItsClocksNextSecond) {
    start(640, 1136);
    HelloWorld* t = table();
    eng::Director* director = eng::Director::getInstance();
    driver->stepSeconds(1.0f);
    EXPECT_EQ(director->secondsUntilUpdate(), std::numeric_limits<double>::infinity())
        << "before the first touch the clock waits: nothing to step";
    EXPECT_EQ(director->secondsUntilTimer(), std::numeric_limits<double>::infinity())
        << "no timer to wake for: the ad pacing only counts time";
    EXPECT_FALSE(director->isBusy());

    // A touch on the felt below the columns starts the clock.
    driver->tap(320, 300);
    driver->step(1);
    ASSERT_TRUE(t->timerRunning);
    const double due = director->secondsUntilUpdate();
    EXPECT_GT(due, 0.5);
    EXPECT_LE(due, 1.0);
    const std::string before = t->timeLabel->getString();
    driver->stepSeconds(static_cast<float>(due) - 0.05f);
    EXPECT_EQ(t->timeLabel->getString(), before) << "no visible change before the time asked for";
    driver->stepSeconds(0.1f);
    EXPECT_NE(t->timeLabel->getString(), before) << "the next second shows when it was due";

    driver->enterBackground();
    driver->enterForeground();
    driver->step(1);
    EXPECT_EQ(director->secondsUntilUpdate(), std::numeric_limits<double>::infinity())
        << "back from the background the clock waits for the next touch";
}

TEST_F(TableFramesTest, DraggedCardsDrawnInPartsEqualWholeFrames) {
    for (auto [w, h] : {std::pair{640, 1136}, {448, 795}, {1280, 720}}) {
        start(w, h);
        table()->timerRunning = true;
        // The bottom card of the first column, dragged about and let go where it can't go.
        eng::Node* card = lowestCard();
        ASSERT_NE(card, nullptr);
        const eng::Vec2 from = eng::TestDriver::worldCenter(card);
        driver->touchDown(from.x, from.y);
        driver->step(1);
        for (int i = 1; i <= 6; ++i) {
            driver->touchMove(from.x + 23.5f * static_cast<float>(i),
                              from.y - 31.25f * static_cast<float>(i));
            driver->step(1);
            expectSameAsWhole("dragging");
        }
        driver->touchUp(from.x + 140, from.y - 190);
        for (int i = 0; i < 40; ++i) {
            driver->step(1);
            if (i % 5 == 0) expectSameAsWhole("flying back");
        }
        driver->stepSeconds(1.0f);
        expectSameAsWhole("clock");
    }
}

// Mean difference per channel between the area (x0, y0, width x height) of a picture and the tall
// one scaled into it, both averaged over blocks of 16 design units, so resampling and the felt's
// grain do not count while a card or a label out of place does.
double differenceFromScaled(const std::vector<uint32_t>& wide, int ww, const std::vector<uint32_t>& tall,
                            int tw, int th, int x0, int y0, int width, int height) {
    constexpr int kBlock = 16;
    auto mean = [](const std::vector<uint32_t>& px, int stride, int ax, int ay, int bx, int by,
                   double out[3]) {
        double sum[3] = {0, 0, 0};
        for (int y = ay; y < by; ++y)
            for (int x = ax; x < bx; ++x)
                for (int c = 0; c < 3; ++c)
                    sum[c] +=
                        static_cast<double>((px[static_cast<size_t>(y) * stride + x] >> (8 * c)) & 0xff);
        const double n = std::max(1, (bx - ax) * (by - ay));
        for (int c = 0; c < 3; ++c)
            out[c] = sum[c] / n;
    };
    double total = 0;
    long n = 0;
    for (int by = 0; by + kBlock <= th; by += kBlock) {
        for (int bx = 0; bx + kBlock <= tw; bx += kBlock) {
            double a[3], b[3];
            mean(tall, tw, bx, by, bx + kBlock, by + kBlock, b);
            auto wx = [&](int x) { return x0 + x * width / tw; };
            auto wy = [&](int y) { return y0 + y * height / th; };
            mean(wide, ww, wx(bx), wy(by), wx(bx + kBlock), wy(by + kBlock), a);
            for (int c = 0; c < 3; ++c)
                total += std::abs(a[c] - b[c]);
            n += 3;
        }
    }
    return n ? total / static_cast<double>(n) : 255;
}

TEST_F(TableFramesTest, WideWindowsShowTheWholeTableCentredWithFeltAtTheSides) {
    start(640, 1136);
    int tw = 0, th = 0;
    const std::vector<uint32_t> tall = grab(tw, th);
    for (auto [w, h] : {std::pair{1280, 720}, {1920, 1080}}) {
        start(w, h);
        EXPECT_EQ(eng::Director::getInstance()->getVisibleSize().width, 640);
        EXPECT_EQ(eng::Director::getInstance()->getVisibleSize().height, 1136) << "the design, whole";
        int ww = 0, wh = 0;
        const std::vector<uint32_t> wide = grab(ww, wh);
        const float scale = driver->view()->getScale();
        EXPECT_NEAR(scale, static_cast<float>(h) / 1136, 1e-4);
        const int width = static_cast<int>(std::lround(640 * scale));
        const int x0 = (w - width) / 2;
        EXPECT_LT(differenceFromScaled(wide, ww, tall, tw, th, x0, 0, width, h), 5.0) << w << "x" << h;
        // Felt, not black, on both sides from top to bottom.
        for (int x : {4, x0 / 2, x0 - 3, x0 + width + 3, w - 5}) {
            for (int y : {5, h / 2, h - 5}) {
                const uint32_t p = wide[static_cast<size_t>(y) * ww + x];
                const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
                EXPECT_TRUE(g > 40 && g > r + 15 && g > b)
                    << x << "," << y << " " << r << "," << g << "," << b;
            }
        }
        EXPECT_TRUE(screenshot("table-" + std::to_string(w) + "x" + std::to_string(h) + ".png"));
    }
}

// A card dragged out over the felt beside the table is drawn there, the same by parts as whole.
TEST_F(TableFramesTest, ACardDraggedOverTheSideFeltStaysInSight) {
    start(1920, 1080);
    eng::View* view = driver->view();
    const eng::Rect window = view->getWindowRect();
    const float scale = view->getScale();
    eng::Node* card = lowestCard();
    ASSERT_NE(card, nullptr);
    const eng::Rect box = card->getBoundingBox();
    const eng::Vec2 from(box.getMidX(), box.getMinY() + box.size.height * 0.25f);
    // Whitish pixels (a card's face; the felt has none) in the card's box moved by `by`.
    auto face = [&](const eng::Vec2& by) {
        int w = 0, h = 0;
        const std::vector<uint32_t> px = grab(w, h);
        const int x0 = static_cast<int>((box.getMinX() + by.x - window.getMinX()) * scale);
        const int x1 = static_cast<int>((box.getMaxX() + by.x - window.getMinX()) * scale);
        const int y0 = static_cast<int>((window.getMaxY() - box.getMaxY() - by.y) * scale);
        const int y1 = static_cast<int>((window.getMaxY() - box.getMinY() - by.y) * scale);
        int n = 0, all = 0;
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x, ++all) {
                const uint32_t p = px[static_cast<size_t>(y) * w + x];
                n += ((p >> 16) & 0xff) > 200 && ((p >> 8) & 0xff) > 200 && (p & 0xff) > 200;
            }
        return all > 0 ? static_cast<double>(n) / all : 0.0;
    };
    ASSERT_GT(face({0, 0}), 0.4) << "the card's face where it lies";
    driver->touchDown(from.x, from.y);
    driver->step(1);
    // Left of the table, over the felt, in steps as a mouse moves.
    const float to = window.getMinX() + 150 - from.x;
    for (int i = 1; i <= 12; ++i) {
        driver->touchMove(from.x + to * static_cast<float>(i) / 12,
                          from.y + 100 * static_cast<float>(i) / 12);
        driver->step(1);
    }
    ASSERT_LT(box.getMaxX() + to, 0) << "the card wholly beside the table";
    EXPECT_GT(face({to, 100}), 0.4) << "the card over the felt";
    EXPECT_LT(face({0, 0}), 0.4) << "and gone from where it lay";
    expectSameAsWhole("a card over the felt");
    EXPECT_TRUE(screenshot("card-over-felt-1920x1080.png"));
    driver->touchUp(from.x + to, from.y + 100);
    driver->stepSeconds(1.5f);
    EXPECT_GT(face({0, 0}), 0.4) << "back where it lay";
    expectSameAsWhole("the card back");
}

// Opened at the shape of the design (as on a 1280 x 1024 screen), then resized by the player: the
// whole table stays in view, as large as fits and centred, with felt wherever it does not reach.
TEST_F(TableFramesTest, AResizedWindowKeepsTheWholeTableInView) {
    start(640, 1136);
    int tw = 0, th = 0;
    const std::vector<uint32_t> tall = grab(tw, th);
    start(519, 921);
    for (auto [w, h] : {std::pair{1200, 900}, {600, 1000}, {300, 900}, {1280, 1024}, {519, 921}}) {
        driver->view()->resizeWindow(w, h);
        driver->step(1);
        int ww = 0, wh = 0;
        const std::vector<uint32_t> px = grab(ww, wh);
        ASSERT_EQ(ww, w);
        ASSERT_EQ(wh, h);
        const float scale = std::min(static_cast<float>(w) / 640, static_cast<float>(h) / 1136);
        EXPECT_NEAR(driver->view()->getScale(), scale, 2e-3) << w << "x" << h;
        const int width = static_cast<int>(std::lround(640 * scale));
        const int height = static_cast<int>(std::lround(1136 * scale));
        const int x0 = (w - width) / 2, y0 = (h - height) / 2;
        EXPECT_LT(differenceFromScaled(px, ww, tall, tw, th, x0, y0, width, height), 6.0) << w << "x" << h;
        // Felt, not black, in every corner of the window.
        for (auto [x, y] : {std::pair{2, 2}, {w - 3, 2}, {2, h - 3}, {w - 3, h - 3}}) {
            const uint32_t p = px[static_cast<size_t>(y) * ww + x];
            const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            EXPECT_TRUE(g > r + 10 && g > b)
                << w << "x" << h << " at " << x << "," << y << ": " << r << "," << g << "," << b;
        }
        expectSameAsWhole("resized");
        // A card dragged in the resized window is drawn in parts the same as whole.
        eng::Node* card = lowestCard();
        ASSERT_NE(card, nullptr);
        const eng::Vec2 from = eng::TestDriver::worldCenter(card);
        driver->touchDown(from.x, from.y);
        driver->touchMove(from.x + 37.3f, from.y - 51.7f);
        driver->step(1);
        expectSameAsWhole("dragged after the resize");
        driver->touchUp(from.x + 37.3f, from.y - 51.7f);
        driver->stepSeconds(1.0f);
    }
    EXPECT_TRUE(screenshot("table-resized-519x921.png"));
}

} // namespace
