// The first window's size: the shape that shows a new player the largest cards on their screen.
#include "FirstWindow.h"
#include "LandscapeLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string name(int w, int h) {
    return std::to_string(w) + "x" + std::to_string(h);
}
} // namespace

TEST(FirstWindow, OpensAsTheScreenAllowsWithTheLargestCards) {
    struct Case {
        int width, height; // the screen's usable area
        WindowSize expected;
        float cardsAtLeast;
    };
    const Case cases[] = {
        {1920, 1050, {1920, 1050, true}, 140}, // 1920 x 1080 under a panel
        {1366, 705, {1366, 705, true}, 95},
        {3840, 2100, {3840, 2100, true}, 280},
        {3440, 1400, {3440, 1400, true}, 190},
        {800, 570, {800, 570, true}, 75},
        // A screen turned upright: the portrait table's own shape, as tall as the screen allows.
        {1080, 1880, {1059, 1880, false}, 115},
        // Narrower than the portrait design: as wide as the screen.
        {500, 1500, {500, 887, false}, 56},
    };
    for (const Case& c : cases) {
        const WindowSize got = FirstWindow::forScreen(c.width, c.height);
        EXPECT_EQ(got, c.expected) << name(c.width, c.height);
        EXPECT_GE(FirstWindow::cardPixels(got), c.cardsAtLeast) << name(c.width, c.height);
    }
}

TEST(FirstWindow, NoOtherWindowOnTheScreenShowsLargerCards) {
    const int screens[][2] = {{1920, 1050}, {1366, 705},  {1280, 1000},
                              {1080, 1880}, {1200, 1300}, {2560, 1400}};
    for (const auto& s : screens) {
        const WindowSize first = FirstWindow::forScreen(s[0], s[1]);
        EXPECT_LE(first.width, s[0]);
        EXPECT_LE(first.height, s[1]);
        const float best = FirstWindow::cardPixels(first);
        // Every window of 64-pixel steps that fits, in the layout that applies to it.
        for (int w = 64; w <= s[0]; w += 64)
            for (int h = 64; h <= s[1]; h += 64) {
                const bool landscape = LandscapeLayout::suits(static_cast<float>(w), static_cast<float>(h));
                EXPECT_LE(FirstWindow::cardPixels({w, h, landscape}), best + 1e-3f)
                    << name(s[0], s[1]) << ": " << name(w, h);
            }
    }
}

TEST(FirstWindow, ANonsenseScreenStillGivesAWindow) {
    const WindowSize w = FirstWindow::forScreen(0, -20);
    EXPECT_GE(w.width, 1);
    EXPECT_GE(w.height, 1);
}
