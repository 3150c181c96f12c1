// The window's place as the settings keep it: read strictly, checked against the screens, and the
// size that fits a screen.
#include "WindowPlace.h"

#include "Ref.h"
#include "Settings.h"
#include "TestDriver.h"
#include "View.h"

#include <gtest/gtest.h>

namespace {

using eng::WindowPlace;

TEST(WindowPlaceTest, WhatFormatWritesReadsBackAndAnythingElseIsIgnored) {
    for (const WindowPlace& p : {WindowPlace{10, 20, 519, 921, false}, WindowPlace{-300, 0, 1280, 1005, true},
                                 WindowPlace{0, 0, 100, 16384, false}}) {
        const std::optional<WindowPlace> back = WindowPlace::parse(p.format());
        ASSERT_TRUE(back.has_value()) << p.format();
        EXPECT_EQ(back->format(), p.format());
    }
    for (const char* bad :
         {"", "10,20,519,921", "10,20,519,921,0,7", "10,20,519,921,2", "10,20,519,921,-1", " 10,20,519,921,0",
          "10,20,519,921,0 ", "10;20;519;921;0", "+10,20,519,921,0", "10,20,99,921,0", "10,20,519,16385,0",
          "10,20,-519,921,0", "a,20,519,921,0", "10,20,519,921,0x", "99999999999,20,519,921,0",
          "2000000,20,519,921,0", "10,,519,921,0", "1e3,20,519,921,0"})
        EXPECT_FALSE(WindowPlace::parse(bad).has_value()) << '"' << bad << '"';
}

TEST(WindowPlaceTest, AKeptPlaceCountsOnlyWhereItsTitleBarCanBeReached) {
    // A 1280 x 1024 screen whose top 27 pixels are a panel.
    const struct {
        WindowPlace place;
        bool reachable;
    } cases[] = {
        {{380, 51, 519, 921, false}, true},
        {{-400, 40, 519, 921, false}, true},   // mostly off to the left, but 119 px of it show
        {{-450, 40, 519, 921, false}, false},  // only 69 px show
        {{1200, 40, 519, 921, false}, false},  // 80 px show on the right
        {{100, 20, 519, 921, false}, true},    // a frame's border above the panel's edge
        {{100, -200, 519, 921, false}, false}, // title bar above the screen
        {{100, 990, 519, 921, false}, false},  // title bar at the very bottom
        {{100, 900, 519, 921, false}, true},
        {{3000, 100, 519, 921, false}, false}, // a screen that is gone
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.place.reachableOn(0, 27, 1280, 997), c.reachable) << c.place.format();
}

TEST(WindowPlaceTest, TheFittedWindowIsTheLargestOfTheTablesShapeOnTheScreen) {
    const struct {
        int usableWidth, usableHeight, width, height;
    } cases[] = {
        {1280, 1024, 519, 921}, // 90 % of the height
        {1366, 741, 375, 666},  // a laptop with a panel
        {1920, 1080, 548, 972}, // a full-HD screen
        {400, 1200, 380, 675},  // a narrow screen: 95 % of the width decides
        {0, 0, 640, 1136},      // no screen known: the design's own size
    };
    for (const auto& c : cases) {
        const WindowPlace p = WindowPlace::fitted(640, 1136, c.usableWidth, c.usableHeight);
        EXPECT_EQ(p.width, c.width) << c.usableWidth << "x" << c.usableHeight;
        EXPECT_EQ(p.height, c.height) << c.usableWidth << "x" << c.usableHeight;
        if (c.usableHeight > 0) {
            EXPECT_LE(p.height, c.usableHeight * 9 / 10 + 1);
            EXPECT_LE(p.width, c.usableWidth);
        }
    }
}

} // namespace

// A window never placed before opens as the app asks for the screen's usable area; one the player
// left somewhere opens there again.
TEST(WindowPlaceTest, AFirstWindowTakesTheAskedPlaceAndAKeptOneItsOwn) {
    eng::TestDriver driver;
    int askedWidth = 0, askedHeight = 0;
    const eng::View::FirstPlace wholeArea = [&](int w, int h) {
        askedWidth = w;
        askedHeight = h;
        return eng::WindowPlace{0, 0, w, h - 40, false};
    };
    eng::RefPtr<eng::View> first(
        eng::View::createWithRect("first", eng::Rect(0, 0, 640, 1136), 1.0f, wholeArea));
    ASSERT_TRUE(first);
    ASSERT_GT(askedWidth, 0) << "asked with the usable area";
    if (!first->isHeadless()) {
        EXPECT_EQ(first->getPixelWidth(), askedWidth);
        EXPECT_EQ(first->getPixelHeight(), askedHeight - 40);
    }

    // An answer that does not fit the screen is not taken: the table's shape, fitted, instead.
    eng::RefPtr<eng::View> tooLarge(
        eng::View::createWithRect("too large", eng::Rect(0, 0, 640, 1136), 1.0f, [](int w, int h) {
            return eng::WindowPlace{0, 0, w * 2, h * 2, false};
        }));
    ASSERT_TRUE(tooLarge);
    if (!tooLarge->isHeadless()) {
        EXPECT_LT(tooLarge->getPixelWidth(), askedWidth);
        EXPECT_LE(tooLarge->getPixelHeight(), askedHeight);
    }

    // A kept place wins over the asked one.
    eng::Settings::getInstance()->setStringForKey("window.place", "10,20,500,700,0");
    int asks = 0;
    eng::RefPtr<eng::View> kept(
        eng::View::createWithRect("kept", eng::Rect(0, 0, 640, 1136), 1.0f, [&](int w, int h) {
            ++asks;
            return eng::WindowPlace{0, 0, w, h, false};
        }));
    ASSERT_TRUE(kept);
    EXPECT_EQ(asks, 0);
    if (!kept->isHeadless()) {
        EXPECT_EQ(kept->getPixelWidth(), 500);
        EXPECT_EQ(kept->getPixelHeight(), 700);
    }
}
