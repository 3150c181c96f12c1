// The button menu as a finger uses it: hit margins, overlaps and the three touch modes.
#include "MenuAdvance.h"
#include "MenuItemSpritePro.h"
#include "Stage.h"

#include "Audio.h"
#include "AudioRecord.h"
#include "LayerColor.h"

namespace {

// Sends simulated touches to a menu of plain coloured buttons and checks which callbacks run,
// which sounds play, how the images are tinted and which touches reach a listener below. makeMenu
// puts a menu with one touch mode into the scene, and addButton fills it with buttons whose
// callbacks append their name to fired. makeMenu only overwrites the menu pointer, so a test that
// makes several menus must take each one out of the scene before the next, or the old one could
// still claim touches.
constexpr eng::Color4B kImageColor(200, 100, 50, 255);

class MenuAdvanceTest : public Stage {
  protected:
    void makeMenu(int mode) {
        menu = MenuAdvance::create();
        menu->touchMode = mode;
        scene->addChild(menu);
    }

    MenuItemSpritePro* addButton(const std::string& name, eng::Vec2 position, eng::Size size = {100, 60}) {
        auto* image = eng::LayerColor::create(kImageColor, size.width, size.height);
        // The name is captured by value, because the callback runs long after this call has
        // returned.
        auto* item = MenuItemSpritePro::create(image, [this, name](eng::Ref*) { fired.push_back(name); });
        item->setPosition(position);
        menu->addChild(item);
        return item;
    }

    // A press and a disabled state both show as a tint on the normal image, so its colour tells
    // the button's state.
    static eng::Color3B imageColor(MenuItemSpritePro* item) { return item->getNormalImage()->getColor(); }

    MenuAdvance* menu = nullptr;
    std::vector<std::string> fired;
};

struct HitCase {
    const char* what;
    // Used as four outward margins, not as an ordinary rectangle: the origin is added to the low
    // edges and the size to the high ones. With (-2, -2, 2, 2) every side grows by 2.
    eng::Rect padding;
    bool usePadding;
    int sideX, sideY; // -1 beyond the low edge, +1 beyond the high edge, 0 on the centre line
    float distance;   // how far beyond the edge(s)
    bool hits;
};

TEST_F(MenuAdvanceTest, HitRectangleGrowsByThePadding) {
    const eng::Rect standard(-2, -2, 2, 2);
    const HitCase cases[] = {
        {"2 left", standard, true, -1, 0, 2, true},
        {"3 left", standard, true, -1, 0, 3, false},
        {"2 right", standard, true, 1, 0, 2, true},
        {"3 right", standard, true, 1, 0, 3, false},
        {"2 below", standard, true, 0, -1, 2, true},
        {"3 above", standard, true, 0, 1, 3, false},
        {"2 off a corner", standard, true, -1, -1, 2, true},
        {"records button 32", {-32, -32, 32, 32}, true, 1, 0, 32, true},
        {"records button 33", {-32, -32, 32, 32}, true, -1, 0, 33, false},
        {"no padding, on the edge", standard, false, -1, 0, 0, true},
        {"no padding, 1 out", standard, false, -1, 0, 1, false},
    };
    makeMenu(MenuAdvance::kModeTracking);
    MenuItemSpritePro* item = addButton("A", {300, 500});
    const eng::Rect r = worldRect(item);
    // Turns a side and a distance into a coordinate: with a low edge of 250 and a distance of 3,
    // side -1 gives 247. Side 0 ignores the distance and stays on the centre line.
    auto along = [](int side, float lo, float mid, float hi, float d) {
        return side < 0 ? lo - d : side > 0 ? hi + d : mid;
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.what);
        menu->hitPadding = c.padding;
        // When this is off, the padding set just above must have no effect. A touch exactly on the
        // edge still hits, so the edges belong to the button.
        menu->useHitPadding = c.usePadding;
        fired.clear();
        tap({along(c.sideX, r.getMinX(), r.getMidX(), r.getMaxX(), c.distance),
             along(c.sideY, r.getMinY(), r.getMidY(), r.getMaxY(), c.distance)});
        EXPECT_EQ(fired.size(), c.hits ? 1u : 0u);
    }
}

TEST_F(MenuAdvanceTest, LaterButtonWinsWhereButtonsOverlap) {
    makeMenu(MenuAdvance::kModeTracking);
    MenuItemSpritePro* a = addButton("A", {300, 500});
    // The buttons are 100 wide and 60 apart, so they share a strip of 40. A point 5 inside A's
    // right edge lies in both, one 5 inside its left edge in A alone.
    addButton("B", {360, 500});
    const eng::Rect ra = worldRect(a);
    tap({ra.getMaxX() - 5, ra.getMidY()}); // inside both
    EXPECT_EQ(fired, std::vector<std::string>{"B"});
    fired.clear();
    tap({ra.getMinX() + 5, ra.getMidY()}); // A only
    EXPECT_EQ(fired, std::vector<std::string>{"A"});
}

TEST_F(MenuAdvanceTest, TrackingSlideMovesTheHighlightAndFiresTheLastButtonOnce) {
    makeMenu(MenuAdvance::kModeTracking);
    MenuItemSpritePro* a = addButton("A", {150, 500});
    MenuItemSpritePro* b = addButton("B", {450, 500});
    const eng::Color3B normal(kImageColor.r, kImageColor.g, kImageColor.b);

    down(centre(worldRect(a)));
    frame();
    EXPECT_EQ(imageColor(a), MenuItemSpritePro::kPressedColor);
    // A point in the gap between the buttons. The press has to survive leaving A and pick up B on
    // the way.
    move({300, 500});
    move(centre(worldRect(b)));
    frame();
    EXPECT_EQ(imageColor(a), normal);
    EXPECT_EQ(imageColor(b), MenuItemSpritePro::kPressedColor);
    // Sliding only moves the highlight; the callback waits for the finger to lift.
    EXPECT_TRUE(fired.empty());
    up(centre(worldRect(b)));
    frame();

    EXPECT_EQ(fired, std::vector<std::string>{"B"});
    EXPECT_EQ(imageColor(b), normal);
    const auto& played = eng::AudioRecord::played();
    // Exactly one click for the whole gesture, although two buttons were highlighted.
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].name, "btn.mp3");
    EXPECT_FALSE(played[0].loop);
    EXPECT_FLOAT_EQ(played[0].gain, 0.5f);
    EXPECT_FLOAT_EQ(played[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(played[0].pan, 0.0f);
}

TEST_F(MenuAdvanceTest, TrackingSlideOffEveryButtonFiresNothing) {
    makeMenu(MenuAdvance::kModeTracking);
    MenuItemSpritePro* a = addButton("A", {150, 500});
    down(centre(worldRect(a)));
    frame();
    // No button lies here, so the highlight goes and the release has nothing to fire.
    move({600, 100});
    frame();
    up({600, 100});
    frame();
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(playedNames().empty());
    EXPECT_EQ(imageColor(a), eng::Color3B(kImageColor.r, kImageColor.g, kImageColor.b));
}

struct StepCase {
    const char* what;
    std::vector<float> steps; // successive x steps of one drag
    bool fires;
};

TEST_F(MenuAdvanceTest, TapModeAbandonsThePressOnAStepLongerThanEightPoints) {
    // Each step is judged by itself and the total distance does not count. Twelve steps of 8 carry
    // the finger 96 points from the centre of a button 100 wide, and it still fires. In {2, 8.5}
    // the first step is harmless and the second drops the press.
    const StepCase cases[] = {
        {"still", {}, true},
        {"steps of exactly 8", {8, 8, 8, 8, 8}, true},
        {"slow drift far off the button", {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8}, true},
        {"one step of 8.5", {2, 8.5f}, false},
        {"one step of 30", {30}, false},
    };
    makeMenu(MenuAdvance::kModeTap);
    MenuItemSpritePro* a = addButton("A", {300, 500});
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        fired.clear();
        // All cases share one menu and one sound record, so both lists are emptied before each
        // drag.
        eng::AudioRecord::clear();
        eng::Vec2 p = centre(worldRect(a));
        down(p);
        frame();
        for (float s : c.steps) {
            p.x += s;
            move(p);
            frame();
        }
        // The finger lifts at the end of the drag, which may be well outside the button.
        up(p);
        frame();
        EXPECT_EQ(fired.size(), c.fires ? 1u : 0u);
        EXPECT_EQ(playedNames().size(), c.fires ? 1u : 0u);
        // The tint must be gone whether the press fired or was abandoned.
        EXPECT_EQ(imageColor(a), eng::Color3B(kImageColor.r, kImageColor.g, kImageColor.b));
    }
}

TEST_F(MenuAdvanceTest, OnlyTapModeLetsClaimedTouchesThrough) {
    const struct {
        int mode;
        // Touches the lower listener gets from a tap on the button: one in tap mode, none in the
        // modes that swallow what they claim.
        int belowOnButton;
    } cases[] = {{MenuAdvance::kModeTracking, 0}, {MenuAdvance::kModeTap, 1}, {MenuAdvance::kModePress, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Below* below = addListenerBelow();
        makeMenu(c.mode);
        MenuItemSpritePro* a = addButton("A", {300, 500});
        fired.clear();
        tap(centre(worldRect(a)));
        EXPECT_EQ(fired.size(), 1u);
        EXPECT_EQ(below->began, c.belowOnButton);
        tap({300, 100}); // no button there: never claimed
        // One more than before in each mode, because a touch that misses the buttons always passes
        // through.
        EXPECT_EQ(below->began, c.belowOnButton + 1);
        menu->removeFromParent();
    }
}

TEST_F(MenuAdvanceTest, EmptyMenuClaimsNoTouchInAnyMode) {
    for (int mode : {MenuAdvance::kModeTracking, MenuAdvance::kModeTap, MenuAdvance::kModePress}) {
        SCOPED_TRACE(mode);
        Below* below = addListenerBelow();
        makeMenu(mode);
        tap({320, 500});
        EXPECT_EQ(below->began, 1);
        // The listener below gets the whole touch, its end as well as its start.
        EXPECT_EQ(below->ended, 1);
        menu->removeFromParent();
    }
}

TEST_F(MenuAdvanceTest, PressModeFiresAndClicksOnTouchDown) {
    makeMenu(MenuAdvance::kModePress);
    MenuItemSpritePro* a = addButton("A", {300, 500});
    down(centre(worldRect(a)));
    frame();
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(playedNames(), std::vector<std::string>{"btn.mp3"});
    EXPECT_EQ(imageColor(a), MenuItemSpritePro::kPressedColor);
    up(centre(worldRect(a)));
    frame();
    // Lifting the finger restores the tint but neither fires nor clicks a second time.
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(playedNames().size(), 1u);
    EXPECT_EQ(imageColor(a), eng::Color3B(kImageColor.r, kImageColor.g, kImageColor.b));
}

TEST_F(MenuAdvanceTest, EmptyClickSoundFiresSilently) {
    for (int mode : {MenuAdvance::kModeTracking, MenuAdvance::kModeTap, MenuAdvance::kModePress}) {
        SCOPED_TRACE(mode);
        makeMenu(mode);
        menu->clickSound = "";
        MenuItemSpritePro* a = addButton("A", {300, 500});
        fired.clear();
        tap(centre(worldRect(a)));
        EXPECT_EQ(fired.size(), 1u);
        // The callback has run, so only the sound is left out and not the press.
        EXPECT_TRUE(playedNames().empty());
        menu->removeFromParent();
    }
}

TEST_F(MenuAdvanceTest, OwnClickSoundIsPlayed) {
    makeMenu(MenuAdvance::kModeTracking);
    menu->clickSound = "deal.wav";
    tap(centre(worldRect(addButton("A", {300, 500}))));
    // The menu's own sound replaces the usual click and is not added to it.
    EXPECT_EQ(playedNames(), std::vector<std::string>{"deal.wav"});
}

TEST_F(MenuAdvanceTest, TouchOutsideActiveAreaIsSwallowedAndIgnored) {
    Below* below = addListenerBelow();
    makeMenu(MenuAdvance::kModeTracking);
    // Covers heights 0 to 300, so A at 500 lies outside and the low button at 150 inside.
    menu->activeArea = eng::Rect(0, 0, 640, 300);
    MenuItemSpritePro* a = addButton("A", {300, 500});
    MenuItemSpritePro* low = addButton("low", {300, 150});
    tap(centre(worldRect(a)));
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(playedNames().empty());
    // Unlike a touch that merely misses the buttons, one outside the active area is kept from the
    // listener below.
    EXPECT_EQ(below->began, 0);
    // A touch that began outside must not end as a press of a button inside.
    down(centre(worldRect(a)));
    // The slide ends on a button that could be pressed, so only the place where the touch began
    // can rule it out.
    move(centre(worldRect(low)));
    up(centre(worldRect(low)));
    frame();
    EXPECT_TRUE(fired.empty());
    tap(centre(worldRect(low)));
    EXPECT_EQ(fired, std::vector<std::string>{"low"});
}

TEST_F(MenuAdvanceTest, InvisibleMenuOrAncestorClaimsNothing) {
    Below* below = addListenerBelow();
    eng::Node* holder = eng::Node::create();
    scene->addChild(holder);
    menu = MenuAdvance::create();
    holder->addChild(menu);
    MenuItemSpritePro* a = addButton("A", {300, 500});
    // The menu itself is still visible here, so it has to look at its ancestors as well.
    holder->setVisible(false);
    tap(centre(worldRect(a)));
    holder->setVisible(true);
    menu->setVisible(false);
    tap(centre(worldRect(a)));
    EXPECT_TRUE(fired.empty());
    // One touch for the hidden holder and one for the hidden menu, both passed on.
    EXPECT_EQ(below->began, 2);
    menu->setVisible(true);
    // Now the menu is visible and only the button is hidden, which must be enough to stop the
    // callback.
    a->setVisible(false);
    tap(centre(worldRect(a)));
    EXPECT_TRUE(fired.empty());
}

TEST_F(MenuAdvanceTest, CallbackMayRemoveTheMenuInEveryMode) {
    for (int mode : {MenuAdvance::kModeTracking, MenuAdvance::kModeTap, MenuAdvance::kModePress}) {
        SCOPED_TRACE(mode);
        eng::AudioRecord::clear();
        makeMenu(mode);
        int calls = 0;
        auto* image = eng::LayerColor::create(kImageColor, 100, 60);
        auto* item = MenuItemSpritePro::create(image, [this, &calls](eng::Ref*) {
            ++calls;
            // Takes the menu out of the scene while it is still handling the touch that led here,
            // so it must cope with its own removal.
            menu->removeFromParent();
        });
        item->setPosition(300, 500);
        menu->addChild(item);
        // Worked out before the first tap, because the button leaves the scene together with the
        // menu.
        const eng::Vec2 p = centre(worldRect(item));
        tap(p);
        run(0.2f);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(playedNames().size(), 1u);
        // The same spot again: with the menu gone, nothing may fire.
        tap(p);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(MenuAdvanceTest, CancelledTouchReleasesAndFiresNothing) {
    makeMenu(MenuAdvance::kModeTracking);
    MenuItemSpritePro* a = addButton("A", {300, 500});
    down(centre(worldRect(a)));
    frame();
    driver->touchCancel(centre(worldRect(a)).x, centre(worldRect(a)).y);
    frame();
    EXPECT_EQ(imageColor(a), eng::Color3B(kImageColor.r, kImageColor.g, kImageColor.b));
    // The touch was already cancelled, so this late release must not count as a press.
    up(centre(worldRect(a)));
    frame();
    EXPECT_TRUE(fired.empty());
    // The menu is free again.
    tap(centre(worldRect(a)));
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(MenuAdvanceTest, SecondFingerIsNotClaimedWhileTracking) {
    Below* below = addListenerBelow();
    makeMenu(MenuAdvance::kModeTracking);
    MenuItemSpritePro* a = addButton("A", {150, 500});
    MenuItemSpritePro* b = addButton("B", {450, 500});
    down(centre(worldRect(a)), 0);
    down(centre(worldRect(b)), 1);
    up(centre(worldRect(b)), 1);
    up(centre(worldRect(a)), 0);
    frame();
    EXPECT_EQ(fired, std::vector<std::string>{"A"});
    // The second finger lands on a button, yet it goes to the listener below, because the menu
    // follows one touch at a time. The first finger is swallowed, so the count is one.
    EXPECT_EQ(below->began, 1);
}

TEST_F(MenuAdvanceTest, DisablingGreysButtonsAndStopsHits) {
    makeMenu(MenuAdvance::kModeTracking);
    MenuItemSpritePro* a = addButton("A", {300, 500});
    // The second argument asks for the buttons to be recoloured as well as switched.
    menu->setEnabled(false, true);
    EXPECT_EQ(imageColor(a), MenuAdvance::kDisabledColor);
    tap(centre(worldRect(a)));
    EXPECT_TRUE(fired.empty());
    menu->setEnabled(true, true);
    EXPECT_EQ(imageColor(a), a->normalColor);
    tap(centre(worldRect(a)));
    EXPECT_EQ(fired.size(), 1u);
    // Without recolouring, the button keeps its normal look although it is disabled, so colour
    // alone does not tell the state in this case.
    menu->setEnabled(false, false);
    EXPECT_EQ(imageColor(a), a->normalColor);
    EXPECT_FALSE(a->isEnabled());
}

TEST_F(MenuAdvanceTest, CreateFormsAddItemsInOrderWithIndexZ) {
    auto img = [] { return eng::LayerColor::create(kImageColor, 10, 10); };
    MenuItemSpritePro* i0 = MenuItemSpritePro::create(img());
    MenuItemSpritePro* i1 = MenuItemSpritePro::create(img());
    MenuItemSpritePro* i2 = MenuItemSpritePro::create(img());
    // The null pointer ends the variable argument list and must not be left out.
    MenuAdvance* m = MenuAdvance::create(i0, i1, i2, nullptr);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->getChildrenCount(), 3u);
    EXPECT_EQ(m->getChildren()[2], i2);
    // Each item's z-order equals its place in the argument list, so later items lie above earlier
    // ones.
    EXPECT_EQ(i1->getLocalZOrder(), 1);
    EXPECT_EQ(i2->getLocalZOrder(), 2);
    EXPECT_EQ(m->getContentSize(), win());
    EXPECT_EQ(m->getPosition(), eng::Vec2(0, 0));
    EXPECT_TRUE(m->isIgnoreAnchorPointForPosition());
    EXPECT_TRUE(m->isCascadeOpacityEnabled());
    EXPECT_EQ(MenuAdvance::createWithItem(MenuItemSpritePro::create(img()))->getChildrenCount(), 1u);
    EXPECT_EQ(MenuAdvance::create()->getChildrenCount(), 0u);
    // By default the active area is the whole window, so no touch on the screen is shut out until
    // it is narrowed.
    EXPECT_EQ(m->activeArea, eng::Rect(0, 0, win().width, win().height));
}

} // namespace
