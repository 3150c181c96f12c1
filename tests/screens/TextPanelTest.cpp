// The text panel as a player meets it: scrolling, rubber band, glide, taps, clipping, closing.
#include "Screens.h"

#include "DesktopHostBridge.h"
#include "ScrollContentLayer.h"
#include "TextLayer.h"

#include "Director.h"
#include "Label.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace fctest;

namespace {

std::string helpBody() {
    return text("Help_Content1") + text("Help_Content2") + text("Help_Content3");
}

class TextPanel : public ::testing::Test {
  protected:
    void SetUp() override {
        app.putPlayed({5}); // a known player: the table starts empty
        app.launch();
        H = eng::Director::getInstance()->getVisibleSize().height;
    }

    void open(const std::string& content, const std::string& title = "Title") {
        panel = screens::openTextPanel(app, content, title);
        scroll = panel->getScrollLayer();
        start = scroll->startPos.y;
    }
    float y() const { return scroll->getPositionY(); }
    float contentLabelHeight() const { return scroll->getChildByName("content")->getContentSize().height; }
    float range() const { return std::max(0.0f, std::trunc(scroll->contentHeight - (H - 320))); }

    // Finger down at `at`, one move per step (each followed by a frame); the finger stays down.
    void hold(eng::Vec2 at, std::initializer_list<float> steps) {
        app.driver().touchDown(at.x, at.y);
        app.step();
        finger = at;
        for (float d : steps) {
            finger.y += d;
            app.driver().touchMove(finger.x, finger.y);
            app.step();
        }
    }
    void lift() {
        app.driver().touchUp(finger.x, finger.y);
        app.step();
    }
    // Moves the text to y without a glide: the last step is zero.
    void scrollTo(float target) {
        app.driver().touchDown(320, 600);
        finger = {320, 600};
        while (std::fabs(target - y()) > 0.01f) {
            finger.y += std::clamp(target - y(), -40.0f, 40.0f);
            app.driver().touchMove(finger.x, finger.y);
            app.step();
        }
        app.driver().touchMove(finger.x, finger.y);
        lift();
        app.stepSeconds(1.3f);
    }

    AppRun app;
    float H = 0;
    TextLayer* panel = nullptr;
    ScrollContentLayer* scroll = nullptr;
    float start = 0;
    eng::Vec2 finger;
};

TEST_F(TextPanel, ScrollRangeIsContentHeightPlus32LessTheViewport) {
    for (const std::string& body : {std::string("One short line."), helpBody(), text("Scoring_Content")}) {
        SCOPED_TRACE(body.substr(0, 20));
        open(body);
        EXPECT_FLOAT_EQ(scroll->contentHeight, contentLabelHeight() + 32);
        EXPECT_FLOAT_EQ(start, H - 140);
        // Far past the bottom of the text, then let go: it rests at the end of the range.
        hold({320, 300}, {40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40});
        lift();
        app.stepSeconds(1.3f);
        EXPECT_FLOAT_EQ(y(), start + range());
        // And far past the top: back to the start.
        hold({320, 900},
             {-40, -40, -40, -40, -40, -40, -40, -40, -40, -40, -40, -40, -40, -40, -40, -40, -40});
        lift();
        app.stepSeconds(1.3f);
        EXPECT_FLOAT_EQ(y(), start);
        panel->backCB(nullptr);
        app.step();
    }
}

TEST_F(TextPanel, BeyondEitherEndTheTextFollowsAtHalfSpeedAndSpringsBack) {
    open(helpBody());
    ASSERT_GT(range(), 100.0f);
    struct Case {
        const char* name;
        bool atEnd; // start from the end of the range rather than its start
        float step; // finger step, away from the range
    };
    for (const Case& c : {Case{"above the start", false, -10}, Case{"past the end", true, 10}}) {
        SCOPED_TRACE(c.name);
        if (c.atEnd) scrollTo(start + range());
        const float rest = y();
        // The first step starts inside the range and counts fully; the rest are halved.
        hold({320, 600}, {c.step, c.step, c.step, c.step});
        EXPECT_FLOAT_EQ(y(), rest + c.step + 3 * c.step / 2);
        lift();
        app.stepSeconds(0.5f);
        EXPECT_NE(y(), rest); // still on its way back
        app.stepSeconds(0.75f);
        EXPECT_FLOAT_EQ(y(), rest);
    }
}

TEST_F(TextPanel, AFlickGlidesTwentyFourTimesTheLastStep) {
    open(helpBody());
    ASSERT_GT(range(), 600.0f);
    // Inside the range: 10 points in the last move glide 240 further.
    hold({320, 500}, {10, 10, 10, 10, 10});
    EXPECT_FLOAT_EQ(y(), start + 50);
    lift();
    app.stepSeconds(0.3f);
    EXPECT_GT(y(), start + 50 + 120); // exponential ease-out: most of the way early
    app.stepSeconds(1.0f);
    EXPECT_NEAR(y(), start + 290, 0.01f);

    // Near the end the glide stops at the end.
    scrollTo(start + range() - 100);
    hold({320, 500}, {10, 10});
    lift();
    app.stepSeconds(1.3f);
    EXPECT_FLOAT_EQ(y(), start + range());
}

TEST_F(TextPanel, ATapLeavesTheTextAndATouchCatchesAGlide) {
    open(helpBody());
    scrollTo(start + 200);
    app.driver().tap(320, 600);
    app.stepSeconds(1.3f);
    EXPECT_FLOAT_EQ(y(), start + 200);

    hold({320, 500}, {20});
    lift();
    app.stepSeconds(0.2f);
    const float caught = y();
    ASSERT_GT(caught, start + 220);
    app.driver().touchDown(320, 500);
    app.stepSeconds(0.5f);
    EXPECT_FLOAT_EQ(y(), caught);
    app.driver().touchUp(320, 500);
    app.stepSeconds(1.3f);
    EXPECT_FLOAT_EQ(y(), caught);
}

TEST_F(TextPanel, TouchesOutsideTheViewportDoNotScroll) {
    open(helpBody());
    // Beside the Cancel button, just below the viewport, and on the title; the edge itself still scrolls.
    struct Case {
        eng::Vec2 at;
        bool scrolls;
    };
    for (const Case& c : {Case{{60, 150}, false}, Case{{320, 179.5f}, false}, Case{{320, H - 100}, false},
                          Case{{320, 180}, true}}) {
        SCOPED_TRACE(c.at.y);
        hold(c.at, {-5, 20, 20, 0});
        lift();
        app.stepSeconds(1.3f);
        EXPECT_EQ(y() != start, c.scrolls);
        EXPECT_TRUE(panel->getParent()) << "the panel stays open";
        if (y() != start) scrollTo(start);
    }
}

TEST_F(TextPanel, NothingIsDrawnOutsideTheViewportEvenWhenDraggedOutOfRange) {
    open(helpBody(), text("Common_Help"));
    eng::Node* content = scroll->getChildByName("content");
    for (float d : {-60.0f, 60.0f}) {
        SCOPED_TRACE(d);
        // Text pushed into the Cancel band (down, out of range) or into the title band (up).
        hold({320, 600}, {d, d, d, d, d, d, d});
        const fctest::Frame with = app.capture();
        content->setVisible(false);
        const fctest::Frame without = app.capture();
        content->setVisible(true);
        int differentInside = 0;
        for (int py = 0; py < with.height; ++py) {
            const bool inBand = py >= 180 && py < static_cast<int>(H) - 140;
            for (int px = 0; px < with.width; ++px) {
                if (inBand)
                    differentInside += with.at(px, py) != without.at(px, py);
                else
                    ASSERT_EQ(with.at(px, py), without.at(px, py)) << px << "," << py;
            }
        }
        EXPECT_GT(differentInside, 1000) << "the text shows inside the viewport";
        lift();
        app.stepSeconds(1.3f);
    }
}

TEST_F(TextPanel, CancelAndTheBackKeyCloseThePanelAndHideTheBanner) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "cancel");
        open(helpBody());
        EXPECT_TRUE(DesktopHostBridge::instance().isBannerShown());
        if (byKey) {
            app.driver().keyPress(eng::KeyCode::Back);
            app.driver().keyRelease(eng::KeyCode::Back);
        } else {
            ASSERT_TRUE(app.driver().tapNode(app.driver().findByName("cancel")));
        }
        app.step();
        EXPECT_EQ(app.driver().find([](eng::Node* n) { return dynamic_cast<TextLayer*>(n) != nullptr; }),
                  nullptr);
        EXPECT_FALSE(DesktopHostBridge::instance().isBannerShown());
    }
}

TEST_F(TextPanel, HelpPanelPicture) {
    open(helpBody(), text("Common_Help"));
    app.stepSeconds(0.2f);
    // Into the test's folder; with FREECELL_UPDATE_DOCS set, also over the picture under docs/.
    EXPECT_TRUE(app.screenshot("help-panel.png"));
}

} // namespace
