// The desktop's mouse and keys as a player uses them: the wheel on texts and records, Enter and typing
// over the offered game number, the double-click that must not move a second card, the window title.
#include "Screens.h"

#include "Global.h"
#include "InputLayer.h"
#include "MenuItemSpritePro.h"
#include "RecordLayer.h"
#include "ScrollContentLayer.h"
#include "TextLayer.h"
#include "WindowTitle.h"

#include "Director.h"
#include "EditBox.h"
#include "EventDispatcher.h"
#include "LayerColor.h"
#include "Sprite.h"
#include "View.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using namespace fctest;

namespace {

// ---- the wheel ----

class Wheel : public ::testing::Test {
  protected:
    // The played list and the launch go in this order, so the app starts with the records already
    // in place.
    void SetUp() override {
        app.putPlayed(played());
        app.launch();
    }
    static std::vector<int> played() {
        // Twenty consecutive numbers, 101 to 120, so the first code on a record page tells how far
        // the pages have been turned.
        std::vector<int> codes(20);
        std::iota(codes.begin(), codes.end(), 101);
        return codes;
    }
    // Runs one step before searching the tree, and gives null when no record layer is found, so
    // callers assert on the result first.
    RecordLayer* openRecords() {
        Global::GetInstance()->showLayer_record();
        app.step();
        return dynamic_cast<RecordLayer*>(
            app.driver().find([](eng::Node* n) { return dynamic_cast<RecordLayer*>(n) != nullptr; }));
    }
    AppRun app;
};

TEST_F(Wheel, ScrollsTheTextPanelByStepsHeldInsideItsRangeFromAnywhereOnThePanel) {
    const std::string body = text("Help_Content1") + text("Help_Content2") + text("Help_Content3");
    TextLayer* panel = screens::openTextPanel(app, body, "Help");
    ScrollContentLayer* scroll = panel->getScrollLayer();
    const float start = scroll->startPos.y;
    // The layer moves up as the reader goes further down, so the greatest y is the start plus
    // whatever does not fit. A content height of 1000 in a viewport of 600 would give 400 of
    // travel.
    const float top = start + scroll->contentHeight - scroll->viewport.size.height;
    // The turns below go as far as three steps from the start. With a shorter text the hold at the
    // end would cut them off and the expected values would be wrong.
    ASSERT_GT(top - start, 3 * ScrollContentLayer::kWheelStep) << "the help text is several steps long";
    const eng::Vec2 middle = scroll->viewport.origin + eng::Vec2(scroll->viewport.size.width / 2, 100);
    const float H = eng::Director::getInstance()->getVisibleSize().height;

    struct Turn {
        eng::Vec2 at;
        float steps;
        float expected; // the layer's y afterwards
    };
    // The rows build on each other, because the layer is not put back between turns: in steps from
    // the start the y goes 0, 1, 3, 2, then to the end and back. Negative turns raise y. The last
    // two are far larger than the range, to show that it is held at both ends.
    const Turn turns[] = {
        {middle, 1, start},                                                       // already at the top
        {middle, -1, start + ScrollContentLayer::kWheelStep},                     // towards: further down
        {eng::Vec2(320, H - 40), -2, start + 3 * ScrollContentLayer::kWheelStep}, // over the title
        {middle, 1, start + 2 * ScrollContentLayer::kWheelStep},
        {middle, -1000, top}, // held at the end
        {middle, 1000, start},
    };
    for (const Turn& t : turns) {
        EXPECT_TRUE(app.driver().wheel(t.at.x, t.at.y, t.steps));
        app.step();
        EXPECT_FLOAT_EQ(scroll->getPositionY(), t.expected) << "after " << t.steps;
    }

    // A turn during a glide takes over where the glide is, and the glide stops.
    app.driver().drag(middle, middle + eng::Vec2(0, 200), 4);
    app.stepSeconds(0.1f);
    // Read while the layer is still moving after the drag, so the wheel's result can be measured
    // from this very position.
    const float gliding = scroll->getPositionY();
    app.driver().wheel(middle.x, middle.y, 1);
    app.stepSeconds(0.5f);
    // One positive turn takes a step off the gliding position, but never goes below the start. The
    // half second before this check would show any glide that was still running.
    EXPECT_FLOAT_EQ(scroll->getPositionY(), std::max(start, gliding - ScrollContentLayer::kWheelStep));
}

TEST_F(Wheel, TurnsTheRecordPagesWhereTheButtonsWouldAndNoFurther) {
    RecordLayer* records = openRecords();
    ASSERT_NE(records, nullptr);
    const int n = static_cast<int>(played().size());
    const int size = records->pageSize;
    // Reads the page anew at each call, so it follows the turning. Codes run downwards from 120,
    // and each older page starts one page size lower.
    auto first = [&] { return records->pageCodes.front(); };
    ASSERT_EQ(first(), 100 + n) << "newest first";
    EXPECT_TRUE(app.driver().wheel(320, 500, 1)); // nothing newer: stays
    EXPECT_EQ(first(), 100 + n);
    int pages = 1;
    // Turns past the oldest page leave the first code as it was and are not counted. With a page
    // size of 8, for example, the first codes would be 120, 112 and 104, which makes 3 pages, the
    // same as 20 / 8 rounded up.
    for (int i = 0; i < 10; ++i) {
        const int before = first();
        app.driver().wheel(320, 500, -1);
        if (first() != before) {
            EXPECT_EQ(first(), before - size);
            ++pages;
        }
    }
    EXPECT_EQ(pages, (n + size - 1) / size) << "the wheel stops at the oldest page";
    EXPECT_FALSE(records->nextItem->isVisible());
    app.driver().wheel(320, 500, 1);
    // One turn back from the last page lands on the one before it, hence pages - 2. With 3 pages
    // of 8 that is 120 - 8 = 112.
    EXPECT_EQ(first(), 100 + n - (pages - 2) * size);
    EXPECT_TRUE(records->nextItem->isVisible());
}

TEST_F(Wheel, NothingBehindAModalHearsIt) {
    eng::Node* root = app.table();
    int heard = 0;
    eng::WheelListener* below = eng::WheelListener::create();
    below->onWheel = [&](const eng::Vec2&, float) {
        ++heard;
        return true;
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(below, root);
    EXPECT_TRUE(app.driver().wheel(320, 500, 1));
    EXPECT_EQ(heard, 1) << "the table hears the wheel while nothing covers it";
    // The records now cover the table, and the number entry is then opened without closing them
    // here. The count is compared only once, after a turn over each, since it must still be 1 from
    // the uncovered turn.
    ASSERT_NE(openRecords(), nullptr);
    app.driver().wheel(320, 500, 1);
    screens::openNumberEntry(app);
    app.step();
    app.driver().wheel(320, 500, 1);
    EXPECT_EQ(heard, 1);
}

// ---- the number entry ----

class Entry : public ::testing::Test {
  protected:
    void SetUp() override {
        app.putPlayed({5});
        app.launch();
        entry = screens::openNumberEntry(app);
        app.stepSeconds(0.3f); // the keyboard opens by itself
    }
    // Searches the tree instead of using the entry pointer, which may no longer be valid once the
    // layer has closed. For the same reason box() is only for use while the entry is open.
    bool open() {
        return app.driver().find([](eng::Node* n) { return dynamic_cast<InputLayer*>(n) != nullptr; }) !=
               nullptr;
    }
    eng::EditBox* box() const { return entry->editBox; }
    AppRun app;
    InputLayer* entry = nullptr;
};

TEST_F(Entry, TheOfferedNumberIsSelectedAndTypingReplacesIt) {
    ASSERT_TRUE(box()->isEditing());
    EXPECT_TRUE(box()->isAllSelected());
    EXPECT_TRUE(eng::TestDriver::isShown(box()->getSelectionHighlight()));
    app.driver().typeText("x"); // refused characters leave the selection
    EXPECT_TRUE(box()->isAllSelected());
    // The first character replaces the whole selection and the second is added to it, so the
    // result is 12 and not the offered number followed by 12.
    app.driver().typeText("12");
    EXPECT_EQ(box()->getText(), "12");
    EXPECT_FALSE(box()->isAllSelected());
    EXPECT_FALSE(eng::TestDriver::isShown(box()->getSelectionHighlight()));
    app.driver().typeText("3");
    EXPECT_EQ(box()->getText(), "123");
}

TEST_F(Entry, BackspaceClearsTheSelectionAndATapOnTheBoxKeepsTheNumber) {
    const std::string offered = box()->getText();
    eng::EditBox::deleteBackward();
    EXPECT_EQ(box()->getText(), "");

    // Backspace emptied the box, so the number and its selection are put back before the tap is
    // tried.
    box()->setText(offered);
    box()->selectAll();
    app.driver().tapNode(box());
    app.step();
    EXPECT_TRUE(box()->isEditing());
    EXPECT_FALSE(box()->isAllSelected());
    app.driver().typeText("7");
    // The tap dropped the selection, so the 7 is appended. The cut to kMaxChars covers an offered
    // number that already fills the box, where the 7 has no room.
    EXPECT_EQ(box()->getText(), (offered + "7").substr(0, InputLayer::kMaxChars));
}

TEST_F(Entry, EnterDealsTheTypedNumber) {
    app.driver().typeText("777");
    eng::EditBox::returnPressed(); // the window's Return reaches the box first, then the key listeners
    app.driver().keyPress(eng::KeyCode::Enter);
    app.driver().keyRelease(eng::KeyCode::Enter);
    app.step();
    EXPECT_FALSE(open());
    EXPECT_EQ(Global::GetInstance()->curGameCode, 777);
}

TEST_F(Entry, EnterOnAWrongNumberKeepsTheEntryReadyForAnother) {
    const int before = Global::GetInstance()->curGameCode;
    app.driver().typeText("0");
    eng::EditBox::returnPressed();
    // Only the release is sent here, without a key press.
    app.driver().keyRelease(eng::KeyCode::Enter);
    app.step();
    ASSERT_TRUE(open());
    EXPECT_EQ(Global::GetInstance()->curGameCode, before);
    EXPECT_EQ(app.toastText(), text("Common_InputWrong"));
    EXPECT_TRUE(box()->isEditing()) << "the keyboard is back";
    EXPECT_TRUE(box()->isAllSelected());
    // The refused 0 is selected again, so this replaces it and the box holds 42, not 042.
    app.driver().typeText("42");
    app.driver().keyRelease(eng::KeyCode::Enter);
    app.step();
    EXPECT_FALSE(open());
    EXPECT_EQ(Global::GetInstance()->curGameCode, 42);
}

// ---- the double-click ----

struct DoubleClick {
    const char* name;
    bool guarded;     // the desktop's guard is on (a touch screen has none)
    float gapSeconds; // between the first click's release and the second press
    float dx;         // how far the second press is from the first
    bool secondMoves; // whether the uncovered card moves
};

class DoubleClickTest : public ::testing::TestWithParam<DoubleClick> {};

TEST_P(DoubleClickTest, TheSecondPressMovesNothingWhenTheFirstMovedACard) {
    const DoubleClick& c = GetParam();
    AppRun app;
    app.putSave(stuckLayout()); // column 4 ends 3c 2d Ac
    app.launch();
    app.settle();
    // The rows hold only if the guard's time covers a gap of 0.1 seconds but not 0.5, and its
    // distance covers 6 but not 20.
    if (c.guarded)
        eng::Director::getInstance()->getEventDispatcher()->setRepeatPressGuard(
            eng::EventDispatcher::kDoubleClickSeconds, eng::EventDispatcher::kDoubleClickDistance);
    HelloWorld* t = app.table();
    // Taken once, while the ace is still there, so the second press is measured from the same
    // point although the card under it has changed.
    const eng::Vec2 at = eng::TestDriver::worldCenter(t->findCardSp(card('c', 1)));
    app.driver().tap(at);
    ASSERT_EQ(t->state.columns[4].back(), card('d', 2)) << "the ace went to its foundation";
    app.driver().stepSeconds(c.gapSeconds);
    app.driver().tap(at + eng::Vec2(c.dx, 0));
    app.settle();
    // True when the two of diamonds has left the end of the column, wherever it went.
    EXPECT_EQ(t->state.columns[4].back() != card('d', 2), c.secondMoves);
}

// Each later row changes one thing from the first: the distance, the gap or the guard.
INSTANTIATE_TEST_SUITE_P(Desktop, DoubleClickTest,
                         ::testing::Values(DoubleClick{"QuickSamePlaceIsDropped", true, 0.1f, 0, false},
                                           DoubleClick{"QuickNearbyIsDropped", true, 0.1f, 6, false},
                                           DoubleClick{"QuickFartherAwayIsAClick", true, 0.1f, 20, true},
                                           DoubleClick{"SlowSamePlaceIsAClick", true, 0.5f, 0, true},
                                           DoubleClick{"TouchScreenTapsTwice", false, 0.1f, 0, true}),
                         [](const ::testing::TestParamInfo<DoubleClick>& info) {
                             // GoogleTest makes this part of the test's name, so the names must be
                             // unique and free of spaces and punctuation.
                             return std::string(info.param.name);
                         });

// ---- the title ----

TEST(Title, NamesTheGameAndTheNumberOnTheTableAndTakesAStatus) {
    // Zero stands for no number and leaves out the # part; an empty status leaves out the dash as
    // well.
    EXPECT_EQ(WindowTitle::compose(0, ""), "FreeCell");
    EXPECT_EQ(WindowTitle::compose(12345, ""), "FreeCell #12345");
    EXPECT_EQ(WindowTitle::compose(12345, "winnable"), "FreeCell #12345 - winnable");
    EXPECT_EQ(WindowTitle::compose(0, "winnable"), "FreeCell - winnable");

    AppRun app;
    app.putSave(stuckLayout());
    app.launch();
    eng::View* view = eng::Director::getInstance()->getView();
    EXPECT_EQ(view->getTitle(), WindowTitle::compose(Global::GetInstance()->curGameCode, ""));
    Global::GetInstance()->curGameCode = 4321;
    app.table()->reset();
    app.step();
    EXPECT_EQ(view->getTitle(), "FreeCell #4321");
    // The status shows without a step in between, and clearing it brings back the title with the
    // number unchanged.
    WindowTitle::setTitleStatus("winnable");
    EXPECT_EQ(view->getTitle(), "FreeCell #4321 - winnable");
    WindowTitle::setTitleStatus("");
    EXPECT_EQ(view->getTitle(), "FreeCell #4321");
}

} // namespace
