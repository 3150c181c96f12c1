// The scroll list and the fixed-rectangle clip, driven by a finger: drag, rubber band, glide, settling,
// jumps before and after entering the stage, and what is drawn outside the view.
#include "ScrollLayer.h"
#include "PictureStage.h"
#include "ScrollNode.h"
#include "ScrollRectNode.h"

#include "Label.h"
#include "Log.h"

#include <string>
#include <vector>

namespace {

// Drags, flicks and catches a list behind a 500 by 450 view and reads the strip's offset after
// each stage. At offset 0 the first row is at the top, and larger offsets bring up later rows; ten
// rows of 100 less the 450 of the view end the range at 550. The helpers send a touch and run
// frames in turn, and a release starts a glide that plays out in later run calls. They live in a
// template over the stage, so the touch tests and the rendered picture test share them.
constexpr float kRow = 100;
const eng::Size kView(500, 450);

// A row: a coloured band 96 points tall with its number, centred on its position.
eng::Node* makeRow(int index) {
    eng::Node* row = eng::Node::create();
    row->setContentSize({480, 96});
    row->setAnchorPoint({0.5f, 0.5f});
    // Alternates between 80 and 180, so neighbouring rows differ in colour and 255 - shade stays
    // within a byte.
    const uint8_t shade = static_cast<uint8_t>(80 + (index % 2) * 100);
    row->addChild(eng::LayerColor::create(eng::Color4B(shade, 200, 255 - shade, 255), 480, 96));
    eng::Label* label = eng::Label::createWithSystemFont("Row " + std::to_string(index + 1), "", 36);
    label->setColor(eng::Color3B(0, 0, 0));
    label->setPosition(240, 48);
    row->addChild(label);
    return row;
}

std::vector<eng::Node*> makeRows(int n) {
    std::vector<eng::Node*> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back(makeRow(i));
    return rows;
}

// Members of Base are reached through this-> because Base depends on the template parameter, and
// plain names would not be looked up in it.
template <class Base> class ScrollFixture : public Base {
  protected:
    // A list centred in the window, on the stage after one frame.
    ScrollLayer* addList(int rows, bool enter = true) {
        list = ScrollLayer::create(makeRows(rows), kView);
        // Set before the list enters the stage, because the container that holds the rows does not
        // exist until then.
        list->itemHeight = kRow;
        list->setPosition(this->win().width / 2, this->win().height / 2);
        if (enter) {
            this->scene->addChild(list);
            this->frame();
        }
        return list;
    }
    float stripY() const { return list->getCurPosition().y; }
    eng::Vec2 middle() const { return {this->win().width / 2, this->win().height / 2}; }

    // A finger drag in equal steps, lifted or not at the end; `finger` is where it stopped.
    void drag(float total, int steps, bool lift = true) {
        // Starts 150 points from the centre, against the direction of travel. That is less than
        // half the view height of 225, so the touch begins inside the view.
        finger = middle() - eng::Vec2(0, total > 0 ? 150.0f : -150.0f);
        this->down(finger);
        dragOn(total, steps);
        if (lift) this->up(finger);
    }
    // Carries on from where `finger` stopped, so the touch must still be down, as after drag with
    // lift set to false.
    void dragOn(float total, int steps) {
        for (int i = 0; i < steps; ++i) {
            finger.y += total / static_cast<float>(steps);
            this->move(finger);
            this->frame();
        }
    }

    // Points to the latest list only; loops remove it from the scene before the next addList.
    ScrollLayer* list = nullptr;
    eng::Vec2 finger;
};

using ScrollLayerTest = ScrollFixture<Stage>;

TEST_F(ScrollLayerTest, RowsHangFromTheTopOfTheViewInOrder) {
    addList(10);
    ASSERT_NE(list->getContainer(), nullptr);
    const auto& rows = list->getContainer()->getChildren();
    ASSERT_EQ(rows.size(), 10u);
    // Heights count from the middle of the view: 225 - 50 = 175 for the first row, then 75, -25
    // and so on down.
    for (size_t j = 0; j < rows.size(); ++j)
        EXPECT_FLOAT_EQ(rows[j]->getPositionY(), kView.height / 2 - kRow / 2 - static_cast<float>(j) * kRow);
    EXPECT_FLOAT_EQ(list->topPosition(), 550);
}

TEST_F(ScrollLayerTest, DragFollowsTheFingerInRangeAndAtHalfSpeedBeyond) {
    addList(10);
    drag(300, 10, false); // within 0..550: one to one
    EXPECT_FLOAT_EQ(stripY(), 300);
    // Steps of 30: eight to 540, one more in full from inside the range to 570, then one at half.
    dragOn(300, 10);
    EXPECT_FLOAT_EQ(stripY(), 585);
    // Two steps of -30 count as -15 each, 585 to 570 to 555, as both start beyond 550.
    dragOn(-60, 2); // back down from beyond the end: halved too
    EXPECT_FLOAT_EQ(stripY(), 555);
    up(finger);
}

TEST_F(ScrollLayerTest, ReleasedBeyondEitherEndSpringsBackOverTheGlide) {
    struct Case {
        float drag;
        float settles;
    };
    for (const Case& c : {Case{800, 550}, Case{-200, 0}}) {
        SCOPED_TRACE(c.drag);
        addList(10);
        // For 800 the steps are 20 points: 27 reach 540, the next goes in full to 560 and the last
        // 12 count half, so the strip is let go at 680.
        drag(c.drag, 40);
        const float released = stripY();
        EXPECT_TRUE(c.drag > 0 ? released > 550 : released < 0);
        run(0.3f);
        // Checked part way, so a strip that snapped straight to its end would fail.
        EXPECT_NE(stripY(), c.settles) << "still on its way";
        run(ScrollLayer::kGlideSeconds);
        EXPECT_FLOAT_EQ(stripY(), c.settles);
        list->removeFromParent();
    }
}

TEST_F(ScrollLayerTest, FlickGlidesOnByTheLastStepTimesTwentyFour) {
    struct Case {
        float from, step, settles;
    };
    // A step of 5 points glides 120 further; near an end the glide stops there.
    for (const Case& c : {Case{100, 5, 220}, Case{500, 5, 550}, Case{60, -5, 0}}) {
        SCOPED_TRACE(c.from);
        addList(10);
        // Placed one step short, so that the single move below brings the strip to `from` just
        // before the release. From 500 the glide would reach 620 and is held at 550; from 60 it
        // would reach -60 and is held at 0.
        list->moveToPosition({0, c.from - c.step});
        down(middle());
        move(middle() + eng::Vec2(0, c.step));
        frame();
        up(middle() + eng::Vec2(0, c.step));
        EXPECT_FLOAT_EQ(list->velocity, c.step * ScrollLayer::kVelocityFactor);
        run(ScrollLayer::kGlideSeconds + 0.1f);
        EXPECT_FLOAT_EQ(stripY(), c.settles);
        list->removeFromParent();
    }
}

TEST_F(ScrollLayerTest, ATouchCatchesAGlideWhereItIs) {
    addList(10);
    // 95 plus the drag of 5 releases at 100 with a glide towards 220, so 0.2 seconds later the
    // strip is still moving.
    list->moveToPosition({0, 95});
    drag(5, 1);
    run(0.2f);
    const float caught = stripY();
    down(middle());
    // The finger stays down without moving for this whole time, so any glide still running would
    // shift the strip.
    run(1.5f);
    EXPECT_FLOAT_EQ(stripY(), caught);
    EXPECT_FLOAT_EQ(list->velocity, 0);
    up(middle());
}

TEST_F(ScrollLayerTest, AListShorterThanItsViewAlwaysSettlesAtZero) {
    for (float total : {300.0f, -300.0f, 20.0f}) {
        SCOPED_TRACE(total);
        // Three rows make 300 points against a view of 450, which leaves no range to scroll.
        addList(3);
        // The 20 points go in one step as a flick, whose glide alone would be 20 * 24 = 480; the
        // longer drags use steps of 10 and end far out of place.
        drag(total, total == 20.0f ? 1 : 30);
        run(ScrollLayer::kGlideSeconds + 0.1f);
        EXPECT_FLOAT_EQ(stripY(), 0);
        list->removeFromParent();
    }
}

TEST_F(ScrollLayerTest, EveryGlideEndsWithTheMoveEndCallback) {
    struct Owner {
        int ends = 0;
        void onMoveEnd() { ++ends; }
    } owner;
    addList(10);
    list->setMoveEndCallback(&owner, &Owner::onMoveEnd);
    drag(100, 5);
    // Stops just short of the glide's end, so a callback sent on release or early in the glide
    // would be caught.
    run(ScrollLayer::kGlideSeconds - 0.1f);
    EXPECT_EQ(owner.ends, 0);
    run(0.2f);
    EXPECT_EQ(owner.ends, 1);
    drag(-300, 5);
    run(ScrollLayer::kGlideSeconds + 0.1f);
    EXPECT_EQ(owner.ends, 2);
}

TEST_F(ScrollLayerTest, JumpsBeforeTheStageApplyWhenItEntersAndBadIndicesAreIgnored) {
    addList(10, false);
    // With no container yet, the jump has to be remembered: index 3 becomes 3 * 100 = 300 on
    // entry, and the two bad indices after it must not overwrite it.
    list->moveToIndex(3);
    list->moveToIndex(10); // n: ignored
    list->moveToIndex(-1);
    EXPECT_EQ(list->getContainer(), nullptr);
    scene->addChild(list);
    frame();
    EXPECT_FLOAT_EQ(stripY(), 300);
    list->moveToIndex(9);
    EXPECT_FLOAT_EQ(stripY(), 900) << "a jump is not held to the range";
    list->moveToPosition({0, 42});
    EXPECT_FLOAT_EQ(stripY(), 42);

    // Off the stage and back: the strip and its rows stay as they were.
    list->retain();
    list->removeFromParent();
    scene->addChild(list);
    list->release();
    frame();
    EXPECT_FLOAT_EQ(stripY(), 42);
    // Ten and not twenty: entering a second time must not add the rows again.
    EXPECT_EQ(list->getContainer()->getChildrenCount(), 10u);
}

TEST_F(ScrollLayerTest, TouchesInsideTheViewStopThereAndOthersPassOrAreRefused) {
    Below* below = addListenerBelow();
    addList(10);
    tap(middle());
    EXPECT_EQ(below->began, 0) << "claimed and swallowed";
    // 225 + 20 is just above the view's top edge, so the list leaves this touch to the listener
    // below.
    tap(middle() + eng::Vec2(0, kView.height / 2 + 20));
    EXPECT_EQ(below->began, 1) << "outside the view";
    // Hides the scene and not the list, so the list has to take the visibility of its ancestors
    // into account.
    scene->setVisible(false);
    drag(200, 4);
    scene->setVisible(true);
    EXPECT_EQ(below->began, 2) << "refused while hidden";
    EXPECT_FLOAT_EQ(stripY(), 0);
}

TEST_F(ScrollLayerTest, AnEmptyListLogsTheAssertionLineAndStillWorks) {
    std::vector<std::string> lines;
    // In place before create, because the line is logged during creation, and taken out straight
    // after, since the sink refers to the local `lines`.
    eng::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    list = ScrollLayer::create({}, kView);
    eng::Log::setSink({});
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{"ScrollLayer.cpp function:initWithNodes line:53"});
    list->itemHeight = kRow;
    list->setPosition(middle());
    scene->addChild(list);
    frame();
    drag(100, 5);
    run(ScrollLayer::kGlideSeconds + 0.1f);
    EXPECT_FLOAT_EQ(stripY(), 0);
}

using ScrollPictureTest = ScrollFixture<PictureStage>;

TEST_F(ScrollPictureTest, NothingIsDrawnOutsideTheViewWhileDraggedOrClipped) {
    // The list pulled part way and beyond its top; a clipped node moved and scaled beside it.
    addList(10);
    // Steps of 20 reach 560 after 28 and the last two count half, so the strip stands at 580, 30
    // past its end, and the finger stays down to keep it there for the picture.
    drag(600, 30, false);
    // The clip rectangle stays at these window coordinates; the position and scale set next move
    // the children but not the clip.
    ScrollRectNode* clip = ScrollRectNode::create(eng::Rect(20, 60, 200, 150));
    clip->setPosition(100, 30);
    clip->setScale(2);
    clip->addChild(eng::LayerColor::create(eng::Color4B(255, 120, 0, 255), 400, 400));
    scene->addChild(clip);
    frame();
    shoot("scroll-list.png");
    // The pixels were read by shoot, so letting go now does not change what is counted below.
    up(middle());

    const eng::Rect view(middle().x - kView.width / 2, middle().y - kView.height / 2, kView.width,
                         kView.height);
    const eng::Rect rectClip(20, 60, 200, 150);
    auto lit = [](Rgb c) { return !c.dark(); };
    EXPECT_GT(countPixels(view, true, lit), 0);
    EXPECT_GT(countPixels(rectClip, true, lit), 0);
    // Nothing lit outside the two clips: the orange square reaches from (100, 30) to (900, 830).
    int outside = 0;
    // The clip lies wholly inside the band under the view, its top at 210 and the view's bottom at
    // 343, so its lit pixels are subtracted and what remains is light that leaked. The 1 point
    // margin keeps the view's edge pixels out of the count.
    outside += countPixels(eng::Rect(0, 0, win().width, view.getMinY() - 1), true, lit) -
               countPixels(eng::Rect(rectClip.getMinX(), rectClip.getMinY(), rectClip.size.width,
                                     rectClip.size.height),
                           true, lit);
    outside += countPixels(eng::Rect(0, view.getMaxY() + 1, win().width, win().height), true, lit);
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(pixel(middle().x, view.getMaxY() + 3).dark());
    EXPECT_TRUE(pixel(view.getMinX() - 3, middle().y).dark());
    // A lit sample inside the view shows that the dark ones do not come from an empty picture.
    EXPECT_FALSE(pixel(middle().x, view.getMaxY() - 60).dark());
}

} // namespace
