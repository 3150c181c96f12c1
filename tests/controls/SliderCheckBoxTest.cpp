// Slider and check box items as a finger uses them: thumb placement, dragging both ways, pinning at
// the ends, release, hit areas, toggling and the press effects.
#include "MenuAdvance.h"
#include "MenuItemCheckBox.h"
#include "MenuItemSlider.h"
#include "MenuSlider.h"
#include "PictureStage.h"

#include "Label.h"

#include <string>
#include <vector>

namespace {

// A plain coloured block centred on its position; colour and opacity reach the fill.
eng::Node* block(const eng::Color3B& color, float w, float h) {
    eng::Node* node = eng::Node::create();
    node->setContentSize({w, h});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setCascadeColorEnabled(true);
    node->setCascadeOpacityEnabled(true);
    node->addChild(eng::LayerColor::create(eng::Color4B(color, 255), w, h));
    return node;
}

// The thumb is near white so that a tint from the pressed colour shows in its pixels, and the mark
// is the green that the picture test tells apart from the grey box.
const eng::Color3B kTrack(90, 90, 200), kThumb(250, 250, 250), kBox(230, 230, 230), kMark(40, 170, 60);

// Adds sliders to whichever stage it derives from, so the same helpers serve the input tests on
// Stage and the picture test on PictureStage. Names from the base need this-> because the base
// depends on the template parameter. Every slider goes into one shared menu and reports into one
// list of values, so a test with two sliders sees their callbacks mixed in call order.
template <class Base> class SliderFixture : public Base {
  protected:
    // A slider item with a 400 x 20 (or 20 x 300) track and a 40 x 40 thumb, in a slider menu.
    MenuItemSlider* addSlider(bool vertical, eng::Vec2 at) {
        // The menu is made at the first call and reused, so a second slider becomes its sibling
        // rather than a rival menu in the scene.
        if (!menu) {
            menu = MenuSlider::create();
            this->scene->addChild(menu);
        }
        // The longer side of the track decides the direction, as the two shapes here show. The
        // callback stores the value at the moment of the call, so the list keeps the whole history
        // of a drag.
        MenuItemSlider* slider = MenuItemSlider::create(
            vertical ? block(kTrack, 20, 300) : block(kTrack, 400, 20), block(kThumb, 40, 40),
            [this](eng::Ref* sender) { values.push_back(static_cast<MenuItemSlider*>(sender)->value); });
        slider->setPosition(at);
        menu->addChild(slider);
        this->frame();
        return slider;
    }
    // The thumb's position is in the slider's space, so it is the slider that converts it. A 400 x
    // 40 slider at (320, 300) starts at x 120, which puts a thumb at x 200 at world x 320.
    static eng::Vec2 thumbWorld(MenuItemSlider* s) { return s->convertToWorldSpace(s->thumb->getPosition()); }

    // Null until the first addSlider. The scene holds the menu as a child, so this is only a
    // borrowed pointer.
    MenuSlider* menu = nullptr;
    std::vector<float> values;
};

using SliderTest = SliderFixture<Stage>;

TEST_F(SliderTest, ANewSliderSitsAtFiftyWithItsThumbMidTrack) {
    MenuItemSlider* h = addSlider(false, {320, 300});
    EXPECT_FALSE(h->vertical);
    EXPECT_EQ(h->getContentSize(), eng::Size(400, 40));
    // The position is the track's lower left corner: (40 - 20) / 2 = 10 centres the thinner track
    // in an item as high as the thumb.
    EXPECT_EQ(h->track->getPosition(), eng::Vec2(0, 10));
    EXPECT_FLOAT_EQ(h->value, 50);
    EXPECT_EQ(h->thumb->getPosition(), eng::Vec2(200, 20));

    MenuItemSlider* v = addSlider(true, {320, 700});
    EXPECT_TRUE(v->vertical);
    EXPECT_EQ(v->getContentSize(), eng::Size(40, 300));
    EXPECT_EQ(v->track->getPosition(), eng::Vec2(10, 0));
    EXPECT_EQ(v->thumb->getPosition(), eng::Vec2(20, 150));
    // The vertical axis runs downwards in value. The thumb's centre stays half a thumb inside the
    // ends, from 300 - 20 = 280 for the least value to 20 for the greatest.
    v->setValue(v->minValue);
    EXPECT_FLOAT_EQ(v->thumb->getPositionY(), 280) << "the least value at the top";
    v->setValue(v->maxValue);
    EXPECT_FLOAT_EQ(v->thumb->getPositionY(), 20);
}

TEST_F(SliderTest, SetValueClampsIntoTheRange) {
    MenuItemSlider* s = addSlider(false, {320, 300});
    // The range is set through plain fields before setValue, which is what clamps the value and
    // places the thumb.
    s->minValue = -10;
    s->maxValue = 10;
    struct Case {
        float set, stored, thumbX;
    };
    // The thumb's centre travels from 20 to 380. For 5 the share is (5 + 10) / 20 = 0.75, so it
    // stands at 20 + 0.75 * 360 = 290. Values outside the range are stored as the nearer end.
    for (const Case& c : {Case{0, 0, 200}, Case{-50, -10, 20}, Case{99, 10, 380}, Case{5, 5, 290}}) {
        s->setValue(c.set);
        EXPECT_FLOAT_EQ(s->value, c.stored) << c.set;
        EXPECT_FLOAT_EQ(s->thumb->getPositionX(), c.thumbX) << c.set;
    }
    s->minValue = s->maxValue = 3; // an empty range: no division by zero, the thumb at the start
    s->setValue(7);
    EXPECT_FLOAT_EQ(s->value, 3);
    EXPECT_FLOAT_EQ(s->thumb->getPositionX(), 20);
}

TEST_F(SliderTest, DraggingMovesTheValueWithTheFingerAndPinsItAtTheEnds) {
    MenuItemSlider* s = addSlider(false, {320, 300}); // track from x 120 to 520
    // Touching the exact centre of the thumb leaves the value at 50 but still runs the callback,
    // which is the first entry in the list checked below.
    down(thumbWorld(s));
    EXPECT_EQ(s->thumb->getColor(), MenuItemSlider::kPressedColor);
    EXPECT_FLOAT_EQ(s->value, 50);
    move({320 + 90, 310}); // 90 of 360 points of travel
    EXPECT_FLOAT_EQ(s->value, 75);
    EXPECT_FLOAT_EQ(thumbWorld(s).x, 410) << "the thumb is under the finger";
    // The finger is now far above the slider. Once a drag has begun the hit area no longer
    // matters, and only x counts for a horizontal slider.
    move({700, 600});
    EXPECT_FLOAT_EQ(s->value, 100);
    move({-50, 300});
    EXPECT_FLOAT_EQ(s->value, 0);
    up({-50, 300});
    // One touch down and three moves give four entries. Lifting the finger adds none.
    EXPECT_EQ(values, (std::vector<float>{50, 75, 100, 0})) << "the callback runs on every drag step";
    EXPECT_EQ(s->thumb->getColor(), eng::Color3B::white()) << "released with the finger";
    EXPECT_EQ(menu->getSelectedSlider(), nullptr);

    // The next touch on the track jumps the thumb there.
    tap({120 + 20 + 36, 300});
    // 120 is the slider's left edge, 20 half the thumb and 36 a tenth of the 360 points of travel,
    // hence 10.
    EXPECT_FLOAT_EQ(s->value, 10);
}

TEST_F(SliderTest, ACancelledTouchAlsoReleasesTheThumb) {
    MenuItemSlider* s = addSlider(false, {320, 300});
    down(thumbWorld(s));
    move({320 + 90, 300});
    // The fixture has no helper for a cancelled touch, so this goes to the driver directly. Unlike
    // up(), it stands for the system taking the touch away.
    driver->touchCancel(320 + 90, 300);
    frame();
    EXPECT_EQ(s->thumb->getColor(), eng::Color3B::white());
    EXPECT_EQ(menu->getSelectedSlider(), nullptr);
    EXPECT_FLOAT_EQ(s->value, 75) << "the value reached stays";
    // The menu waits again: a new touch drags.
    down({120 + 20 + 36, 300});
    EXPECT_FLOAT_EQ(s->value, 10);
    up({120 + 20 + 36, 300});
}

TEST_F(SliderTest, AVerticalThumbFollowsTheFingerUpAndDown) {
    MenuItemSlider* s = addSlider(true, {320, 568}); // from y 418 to 718
    // The thumb's centre can travel from y 438 to 698 and starts in the middle, at 568. A rise of
    // 65 points is 65 / 260 of the range, taking the value from 50 to 25.
    down(thumbWorld(s));
    move({320, 568 + 65}); // up by a quarter of 260 points of travel
    EXPECT_FLOAT_EQ(s->value, 25) << "towards the least value, at the top";
    EXPECT_FLOAT_EQ(thumbWorld(s).y, 568 + 65);
    // 130 points below the middle is the lower end of the travel, where the greatest value lies.
    move({320, 568 - 130});
    EXPECT_FLOAT_EQ(s->value, 100);
    EXPECT_FLOAT_EQ(thumbWorld(s).y, 568 - 130);
    up({320, 568 - 130});
}

TEST_F(SliderTest, OnlyThumbAndTrackOfAVisibleEnabledSliderAreHit) {
    // This listener lies behind the slider and counts what the slider lets through, so a hit is a
    // tap that leaves its count unchanged.
    Below* below = addListenerBelow();
    MenuItemSlider* s = addSlider(false, {320, 300});
    struct Case {
        const char* what;
        eng::Vec2 at;
        bool hit;
    };
    // The slider covers x 120 to 520 and y 280 to 320, the track only y 290 to 310. The first
    // point is therefore on the thumb alone. The tap at x 150 then takes the thumb there, and
    // (400, 315) lies within the item's rectangle but on neither part.
    const Case cases[] = {
        {"thumb", {320, 318}, true},
        {"track", {150, 305}, true},
        {"beside the track", {400, 315}, false},
        {"beyond the end", {525, 300}, false},
        {"far away", {320, 800}, false},
    };
    for (const Case& c : cases) {
        const int before = below->began;
        tap(c.at);
        EXPECT_EQ(below->began == before, c.hit) << c.what;
    }
    s->setVisible(false);
    tap({320, 300});
    s->setVisible(true);
    s->setEnabled(false);
    tap({320, 300});
    s->setEnabled(true);
    // The counting listener hangs in the same hidden scene and still gets the tap, so the
    // dispatcher does not filter by visibility. The refusal comes from the slider's side, which
    // has to look at its ancestors too.
    scene->setVisible(false);
    tap({320, 300});
    scene->setVisible(true);
    EXPECT_EQ(below->began, 3 + 3) << "hidden, disabled, hidden ancestor";
    EXPECT_TRUE(values.size() == 2u) << "only the two hits moved it";
}

TEST_F(SliderTest, ASecondFingerIsRefusedWhileTheFirstDrags) {
    MenuItemSlider* s = addSlider(false, {320, 300});
    down(thumbWorld(s));
    // The second finger lands on the track, where it would be a hit if the first were not already
    // dragging.
    down({150, 300}, 1);
    move({500, 300}, 1);
    EXPECT_FLOAT_EQ(s->value, 50);
    up({500, 300}, 1);
    // The end of the refused finger must not let go of the slider that finger 0 still holds.
    EXPECT_EQ(menu->getSelectedSlider(), s);
    up(thumbWorld(s));
}

TEST_F(SliderTest, TargetAndSelectorReceiveTheSender) {
    struct Owner {
        eng::Ref* sender = nullptr;
        void changed(eng::Ref* from) { sender = from; }
    } owner;
    MenuItemSlider* s =
        MenuItemSlider::create(block(kTrack, 400, 20), block(kThumb, 40, 40), &owner, &Owner::changed);
    // No menu is involved here: the slider runs its own callback when dragged. 380 is 400 less
    // half a thumb, the far end of the travel, so the value becomes the greatest.
    s->dragToPoint({380, 20});
    EXPECT_EQ(owner.sender, s);
    EXPECT_FLOAT_EQ(s->value, 100);
    // The callback may be left out, but both parts are needed: without a track no slider is made.
    EXPECT_EQ(MenuItemSlider::create(nullptr, block(kThumb, 40, 40)), nullptr);
}

TEST_F(SliderTest, OpacityReachesBothPartsAndColourOnlyTheTrack) {
    MenuItemSlider* s = addSlider(false, {320, 300});
    s->setOpacity(100);
    s->setColor(eng::Color3B(255, 0, 0));
    EXPECT_EQ(s->getOpacity(), 100);
    EXPECT_EQ(s->thumb->getOpacity(), 100);
    EXPECT_EQ(s->getColor(), eng::Color3B(255, 0, 0));
    // The thumb's colour is kept for the press effect, so tinting the slider must not touch it.
    EXPECT_EQ(s->thumb->getColor(), eng::Color3B::white());
}

// Adds check boxes to one lazily made menu and counts their callbacks, without looking at the
// sender.
class CheckBoxTest : public Stage {
  protected:
    MenuItemCheckBox* addBox(eng::Vec2 at) {
        if (!menu) {
            menu = MenuAdvance::create();
            scene->addChild(menu);
        }
        MenuItemCheckBox* box = MenuItemCheckBox::create(block(kBox, 60, 60), block(kMark, 36, 36),
                                                         [this](eng::Ref*) { ++calls; });
        box->setPosition(at);
        menu->addChild(box);
        frame();
        return box;
    }
    MenuAdvance* menu = nullptr;
    int calls = 0;
};

TEST_F(CheckBoxTest, TappedTwiceItIsUncheckedAgainAfterTwoCallbacks) {
    MenuItemCheckBox* box = addBox({320, 400});
    EXPECT_EQ(box->getContentSize(), eng::Size(60, 60));
    EXPECT_EQ(box->checkMark->getPosition(), eng::Vec2(30, 30));
    EXPECT_FALSE(box->checked);
    EXPECT_FALSE(box->checkMark->isVisible());
    tap({320, 400});
    EXPECT_TRUE(box->checked);
    EXPECT_EQ(calls, 1);
    tap({320, 400});
    EXPECT_FALSE(box->checked);
    EXPECT_EQ(calls, 2);
    box->setEnabled(false);
    // Calling activate directly passes by the menu, so this checks the box's own guard: neither
    // the state nor the callback count may change.
    box->activate();
    EXPECT_FALSE(box->checked) << "a disabled box does not toggle";
    EXPECT_EQ(calls, 2);
}

TEST_F(CheckBoxTest, WhichImagesShowByStateAndSwapping) {
    MenuItemCheckBox* box = addBox({320, 400});
    struct Case {
        bool swap, checked, boxShown, markShown;
    };
    // Unswapped, the mark is drawn over a box that stays visible. Swapped, exactly one of the two
    // shows. The last case also proves that a box hidden by the case before it comes back.
    for (const Case& c : {Case{false, false, true, false}, Case{false, true, true, true},
                          Case{true, true, false, true}, Case{true, false, true, false}}) {
        // The swap flag is set first because setIsChecked is the call that refreshes which images
        // show.
        box->swapImages = c.swap;
        box->setIsChecked(c.checked);
        EXPECT_EQ(box->box->isVisible(), c.boxShown) << c.swap << c.checked;
        EXPECT_EQ(box->checkMark->isVisible(), c.markShown) << c.swap << c.checked;
    }
}

TEST_F(CheckBoxTest, PressDarkensOrGrowsAndReleaseRestores) {
    MenuItemCheckBox* box = addBox({320, 400});
    down({320, 400});
    EXPECT_EQ(box->box->getColor(), MenuItemCheckBox::kPressedColor);
    EXPECT_EQ(box->checkMark->getColor(), MenuItemCheckBox::kPressedColor);
    up({320, 400});
    EXPECT_EQ(box->box->getColor(), eng::Color3B::white());

    box->darkenOnPress = false;
    // The scale before the press is the resting one that the effect must return to, so a value
    // other than 1 is used. Grown by 1.25 it reaches 1.0.
    box->setScale(0.8f);
    down({320, 400});
    run(MenuItemCheckBox::kGrowSeconds);
    EXPECT_FLOAT_EQ(box->getScale(), 0.8f * 1.25f);
    EXPECT_EQ(box->box->getColor(), eng::Color3B::white());
    up({320, 400});
    // One frame starts the shrinking but leaves the scale well above 0.8. Growing from there would
    // overshoot 1.0, and repeated taps would make the box creep larger.
    frame();
    down({320, 400}); // pressed again while shrinking: grows from the resting scale, not the current one
    run(MenuItemCheckBox::kGrowSeconds);
    EXPECT_FLOAT_EQ(box->getScale(), 0.8f * 1.25f);
    up({320, 400});
    run(MenuItemCheckBox::kGrowSeconds);
    EXPECT_FLOAT_EQ(box->getScale(), 0.8f);
}

TEST_F(CheckBoxTest, ColourAndOpacityReachBoxAndMark) {
    MenuItemCheckBox* box = addBox({320, 400});
    box->setColor(eng::Color3B(10, 20, 30));
    box->setOpacity(77);
    EXPECT_EQ(box->getColor(), eng::Color3B(10, 20, 30));
    // Unlike a slider's thumb, the mark takes the item's colour as well.
    EXPECT_EQ(box->checkMark->getColor(), eng::Color3B(10, 20, 30));
    EXPECT_EQ(box->getOpacity(), 77);
    EXPECT_EQ(box->checkMark->getOpacity(), 77);
    EXPECT_EQ(MenuItemCheckBox::create(block(kBox, 60, 60), nullptr), nullptr);
}

using SliderPicture = SliderFixture<PictureStage>;

TEST_F(SliderPicture, SlidersAndCheckBoxes) {
    scene->addChild(eng::LayerColor::create(eng::Color4B(20, 90, 50, 255)), -10);
    MenuItemSlider* h = addSlider(false, {320, 820});
    MenuItemSlider* v = addSlider(true, {540, 400});
    h->setValue(30);
    v->setValue(70);
    MenuAdvance* boxes = MenuAdvance::create();
    scene->addChild(boxes);
    for (int i = 0; i < 2; ++i) {
        MenuItemCheckBox* box = MenuItemCheckBox::create(block(kBox, 60, 60), block(kMark, 36, 36));
        box->setPosition(120, 500 - 120 * static_cast<float>(i));
        box->setIsChecked(i == 0);
        boxes->addChild(box);
    }
    // A finger holding the horizontal thumb: darkened.
    down(thumbWorld(h));
    // Steps once more with the finger down, so that the pressed colour is in the frame being shot.
    frame();
    shoot("slider-checkbox.png");
    // The checks below still expect the pressed colour after this release, because they read the
    // picture taken above.
    up(thumbWorld(h));

    // The mark's green passes both limits. The grey box fails on red, and the background behind it
    // fails on green.
    auto isMark = [](Rgb c) { return c.g > 150 && c.r < 80; };
    EXPECT_TRUE(isMark(pixel(120, 500)));
    EXPECT_FALSE(isMark(pixel(120, 380)));
    // A value of 30 puts the thumb at 120 + 20 + 108 = 248. Its red of 250 is darkened to about
    // 150 by the press.
    EXPECT_NEAR(pixel(h->getPositionX() - 200 + 20 + 0.3f * 360, 820).r, 150, 3) << "pressed thumb";
    // The vertical value is 70, which leaves 0.3 of the travel below the thumb: 250 + 20 + 78 =
    // 348. Nobody presses this one, so its full red shows.
    EXPECT_NEAR(pixel(540, 400 - 150 + 20 + 0.3f * 260).r, 250, 3) << "vertical thumb";
}

} // namespace
