// The layout grid overlay: when it shows, its line labels, the coordinates of a touch, replacement,
// and the screen below still receiving touches.
#include "Scaffolding.h"
#include "PictureStage.h"

#include "Label.h"

#include <string>

namespace {

// Asks for the grid overlay, lets its delay pass and then looks for it in the scene by tag, by
// type or by the text of its labels. Tests mostly start with show(), which runs just past
// kShowDelay, and go on to tap or to ask for the overlay again. Labels are matched by their exact
// string, so a null result is how a test proves that a line or a faded touch has none. The last
// test renders the grid over a green layer and compares sampled pixels.
class ScaffoldingTest : public Stage {
  protected:
    eng::Node* overlay() const { return scene->getChildByTag(Scaffolding::kTag); }
    // Counts by type, because a lookup by tag yields a single node and would hide a second
    // overlay.
    int overlays() const {
        int n = 0;
        for (eng::Node* child : scene->getChildren())
            n += dynamic_cast<Scaffolding*>(child) ? 1 : 0;
        return n;
    }
    eng::Label* label(const std::string& text) const {
        // The cast is sound because the predicate accepts labels alone, and a search without a
        // match stays null.
        return static_cast<eng::Label*>(driver->find([&](eng::Node* n) {
            auto* l = dynamic_cast<eng::Label*>(n);
            return l && l->getString() == text;
        }));
    }
    void show() {
        Scaffolding::addToCurrentScene();
        run(Scaffolding::kShowDelay + 0.05f);
        ASSERT_NE(overlay(), nullptr);
    }
};

TEST_F(ScaffoldingTest, ShowsAfterThreeSecondsAtItsTagAndZOrder) {
    Scaffolding::addToCurrentScene();
    run(Scaffolding::kShowDelay - 0.1f);
    EXPECT_EQ(overlay(), nullptr);
    run(0.15f);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->getLocalZOrder(), Scaffolding::kTag);
    EXPECT_EQ(overlay()->getReferenceCount(), 1u) << "the scene holds the only reference";
    Scaffolding::removeFromCurrentScene();
    EXPECT_EQ(overlay(), nullptr);
    Scaffolding::removeFromCurrentScene(); // nothing left to remove
}

TEST_F(ScaffoldingTest, LinesAreLabelledWithTheirOffsetAndCoordinate) {
    ASSERT_FLOAT_EQ(win().height, 1136);
    show();
    struct Case {
        const char* text;
        float x, y;
    };
    // The first four sit on horizontal lines at x 12, the others on vertical lines at y 12,
    // counted from the centre x of 320. Lines outside the window have labels too: 320 - 1000 =
    // -680.
    const Case cases[] = {
        {"-100 (468)", 12, 468},    {"100 (668)", 12, 668},    {"-400 (168)", 12, 168},
        {"1000 (1568)", 12, 1568},  {"-100 (220)", 220, 12},   {"100 (420)", 420, 12},
        {"-1000 (-680)", -680, 12}, {"1000 (1320)", 1320, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        eng::Label* l = label(c.text);
        ASSERT_NE(l, nullptr);
        EXPECT_FLOAT_EQ(l->getPositionX(), c.x);
        EXPECT_FLOAT_EQ(l->getPositionY(), c.y);
    }
    // 568 - 500 = 68 would still be on screen, so it is the number of lines that ends here and not
    // the window.
    EXPECT_EQ(label("-500 (68)"), nullptr) << "four lines below the centre only";
    EXPECT_EQ(label("0 (568)"), nullptr) << "the centre lines carry no label";
}

TEST_F(ScaffoldingTest, ATouchShowsItsCoordinatesThenFadesAway) {
    show();
    tap({320, 568});
    frame();
    eng::Label* centre = label("(320,568), (0,0)");
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->getColor(), eng::Color3B(255, 0, 0));
    tap({100.7f, 900.2f});
    frame();
    // The offset is taken before truncation: 100.7 - 320 = -219.3 becomes -219, where truncating
    // the touch first would give -220.
    EXPECT_NE(label("(100,900), (-219,332)"), nullptr) << "truncated towards zero";
    run(Scaffolding::kTouchLabelSeconds);
    // Looked up again before `centre` is used, since a label that has faded is no longer in the
    // tree.
    ASSERT_NE(label("(320,568), (0,0)"), nullptr);
    EXPECT_GT(centre->getOpacity(), 200);
    run(Scaffolding::kTouchLabelSeconds + 0.2f);
    EXPECT_EQ(label("(320,568), (0,0)"), nullptr);
}

TEST_F(ScaffoldingTest, ASecondRequestReplacesTheOverlayShownOrWaiting) {
    show();
    Scaffolding::addToCurrentScene();
    EXPECT_EQ(overlays(), 0) << "the shown one goes at once";
    run(1.0f);
    Scaffolding::addToCurrentScene(); // the waiting one gives way too
    run(Scaffolding::kShowDelay + 0.1f);
    EXPECT_EQ(overlays(), 1);
    // A timer left over from the replaced request would have fired by now and added a second
    // overlay.
    run(Scaffolding::kShowDelay);
    EXPECT_EQ(overlays(), 1);
}

TEST_F(ScaffoldingTest, TheScreenBelowKeepsItsTouches) {
    Below* below = addListenerBelow();
    show();
    tap({200, 300});
    tap({500, 900});
    EXPECT_EQ(below->began, 2);
    EXPECT_EQ(below->ended, 2);
}

TEST_F(ScaffoldingTest, NoRunningSceneNoOverlay) {
    // The fixture's driver is torn down before the new one is built, and no scene is run on the
    // new one.
    driver.reset();
    eng::TestDriver::Options options = appTestOptions();
    options.rendering = false;
    driver = std::make_unique<eng::TestDriver>(options);
    Scaffolding::addToCurrentScene();
    driver->stepSeconds(Scaffolding::kShowDelay + 0.1f);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
}

class ScaffoldingPicture : public PictureStage {};

TEST_F(ScaffoldingPicture, GridOverATable) {
    scene->addChild(eng::LayerColor::create(eng::Color4B(20, 90, 50, 255)), -10);
    Scaffolding::addToCurrentScene();
    run(Scaffolding::kShowDelay + 0.05f);
    tap({320, 568});
    frame();
    shoot("scaffolding.png");
    const Rgb table = pixel(30, 30), line = pixel(420, 30), centre = pixel(10, 568);
    EXPECT_GT(line.r, table.r + 40) << "a faint grey line over the green";
    EXPECT_GT(centre.r, table.r + 40);
    EXPECT_LT(line.r, 160) << "faint: 40% grey";
}

} // namespace
