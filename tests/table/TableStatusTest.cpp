// Tests of the status bar's place, the game clock, the new-deal wipe, and foundation landings.
#include "TableFixture.h"

#include "AudioRecord.h"
#include "LayerGradient.h"

namespace {
// Puts the node's content box through its whole parent chain, so boxes of nodes under different
// parents can be compared.
eng::Rect worldBox(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return node->getNodeToWorldTransform().applyToRect(eng::Rect(0, 0, size.width, size.height));
}

// Finds the bar's first gradient child by type. Null means there is none, so assert on it before
// worldBox, which dereferences its node.
eng::Node* band(HelloWorld* t) {
    for (eng::Node* child : t->statusBar->getChildren())
        if (dynamic_cast<eng::LayerGradient*>(child)) return child;
    return nullptr;
}
} // namespace

TEST_F(TableTest, StatusBarKeepsTheNumbersInSightAndSlidesTheButtonsIn) {
    HelloWorld* t = table();
    const float w = eng::Director::getInstance()->getVisibleSize().width;
    ASSERT_NE(band(t), nullptr);

    // Hidden: the band is just below the window, the numbers sit on the table above it.
    const eng::Rect hidden = worldBox(band(t));
    EXPECT_NEAR(hidden.getMinX(), 0, 0.01);
    EXPECT_NEAR(hidden.getMaxX(), w, 0.01);
    // The band is 90 high: hidden it spans -90 to 0, shown 0 to 90. The moves label rides along by
    // the same 90, from 80 to 170.
    EXPECT_NEAR(hidden.getMinY(), -90, 0.01);
    EXPECT_NEAR(hidden.getMaxY(), 0, 0.01);
    EXPECT_NEAR(eng::TestDriver::worldCenter(t->movesLabel).y, 80, 0.5);

    driver->tap(320, 400);
    driver->stepSeconds(0.5f);
    const eng::Rect shown = worldBox(band(t));
    EXPECT_NEAR(shown.getMinY(), 0, 0.01);
    EXPECT_NEAR(shown.getMaxY(), 90, 0.01);
    EXPECT_NEAR(eng::TestDriver::worldCenter(t->movesLabel).y, 170, 0.5);
    EXPECT_NEAR(eng::TestDriver::worldCenter(t->timeLabel).x, w * 0.5f + 80, 0.5);
    // Number and caption edges line up: the game number's right edge, the score's left edge.
    EXPECT_NEAR(worldBox(t->gameNumberLabel).getMaxX(), w * 0.5f - 190, 0.5);
    EXPECT_NEAR(worldBox(t->scoreLabel).getMinX(), w * 0.5f - 96, 0.5);

    // The buttons: settings left, game in the middle, all inside the band.
    for (int tag : {HelloWorld::kButtonSettings, HelloWorld::kButtonGame}) {
        eng::Node* button = statusButton(tag);
        ASSERT_TRUE(eng::TestDriver::isShown(button)) << tag;
        const eng::Vec2 c = eng::TestDriver::worldCenter(button);
        EXPECT_NEAR(c.y, 55, 0.5);
        EXPECT_NEAR(c.x, tag == HelloWorld::kButtonGame ? w * 0.5f : w * 0.5f - 230, 0.5);
        ASSERT_EQ(button->getChildrenCount(), 2u); // picture and caption
    }
}

TEST_F(TableTest, ClockStartsWithTheFirstTouchAndShowsMinutesAndSeconds) {
    HelloWorld* t = table();
    driver->stepSeconds(5.0f);
    EXPECT_EQ(t->timeLabel->getString(), "0:00");
    EXPECT_FALSE(t->timerRunning);

    driver->tap(320, 400);
    // Whole seconds are cut off, not rounded: 61.9 shows as 1:01. The last tenth leaves room for
    // frames the tap itself may run.
    driver->stepSeconds(61.9f);
    EXPECT_EQ(t->timeLabel->getString(), "1:01");
    // Set by hand to save stepping through an hour. 3599.5 + 0.6 passes 3600, and the minutes go
    // on to 60 with no hours part.
    t->elapsedSeconds = 3599.5f;
    driver->stepSeconds(0.6f);
    EXPECT_EQ(t->timeLabel->getString(), "60:00");
}

TEST_F(TableTest, NewDealWipesScoreTimeMovesAndHistory) {
    HelloWorld* t = table();
    tapCard(t->state.columns[0].back());
    driver->stepSeconds(3.0f);
    // The move above need not score, so a score is written by hand to give the reset something to
    // wipe. The two asserts below make sure of the same for the moves and the clock.
    t->setScoreText("70");
    ASSERT_EQ(t->movesText, "1");
    ASSERT_NE(t->timeLabel->getString(), "0:00");

    t->reset();
    EXPECT_EQ(t->scoreLabel->getString(), "0");
    EXPECT_EQ(t->movesLabel->getString(), "0");
    EXPECT_EQ(t->timeLabel->getString(), "0:00");
    EXPECT_TRUE(t->state.history.empty());
    EXPECT_FALSE(t->timerRunning);
    EXPECT_FALSE(statusButton(HelloWorld::kButtonUndo)->isVisible());
    EXPECT_EQ(t->gameState, HelloWorld::kStatePlaying);
}

class LandingTest : public TableTest {
  protected:
    // Clubs and diamonds stacked king first, so that each tap sends the exposed card home.
    void SetUp() override {
        TableTest::SetUp();
        TableState piles;
        // Rank 0 is the ace. Counting down from 12 leaves it at the back, the exposed end, and
        // each card taken uncovers the next one its foundation needs.
        for (int rank = 12; rank >= 0; --rank) {
            piles.columns[0].push_back(makeCardCode(0, rank));
            piles.columns[1].push_back(makeCardCode(1, rank));
        }
        setTable(piles);
    }
    std::vector<std::string> chimes() const {
        std::vector<std::string> names;
        // Keeps the order of play and drops other sounds, such as the flingcard1.wav of a tap.
        for (const auto& p : eng::AudioRecord::played())
            if (p.name.rfind("score", 0) == 0 || p.name == "harp.mp3") names.push_back(p.name);
        return names;
    }
};

TEST_F(LandingTest, ARunOfLandingsChimesUpwardsThenHarps) {
    for (int i = 0; i < 13; ++i)
        tapCard(table()->state.columns[0].back());
    for (int i = 0; i < 4; ++i)
        tapCard(table()->state.columns[1].back());

    std::vector<std::string> want;
    for (int n = 1; n <= 10; ++n)
        want.push_back("score" + std::to_string(n) + ".wav");
    // Seventeen landings in all: the first ten climb from score1 to score10, 11 to 15 stay on
    // score10, the 16th harps and the 17th is back on score10. The change of suit after 13 does
    // not break the run.
    for (int n = 0; n < 5; ++n)
        want.push_back("score10.wav");
    want.push_back("harp.mp3");
    want.push_back("score10.wav");
    EXPECT_EQ(chimes(), want);
    EXPECT_FLOAT_EQ(lastGain("harp.mp3"), 0.8f);
}

TEST_F(LandingTest, TenQuietSecondsStartTheChimeAgainAndUndoToo) {
    tapCard(card("Ac"));
    tapCard(card("2c"));
    driver->stepSeconds(10.0f);
    tapCard(card("3c"));
    // Without a restart here the next landing would give score2, as the one before it gave score1.
    // The undo itself adds no chime.
    driver->keyRelease(eng::KeyCode::Undo);
    settle();
    tapCard(card("3c"));
    EXPECT_EQ(chimes(), (std::vector<std::string>{"score1.wav", "score2.wav", "score1.wav", "score1.wav"}));
}

// Only a card the move sent to a foundation chimes when it lands: what else a sprite carries is no sign.
TEST_F(LandingTest, ACardLandingInAFreeCellIsSilentWhateverItsSpriteCarries) {
    HelloWorld* t = table();
    // Its address serves as non-null data of no meaning to the table. Being static, it stays valid
    // for as long as the sprite may hold it.
    static char foreign;
    sprite(card("Ac"))->setUserData(&foreign);
    dragCardTo(card("Ac"), t->cellSlotPosition(0));
    settle();
    ASSERT_EQ(t->state.freeCells[0], card("Ac"));
    EXPECT_TRUE(chimes().empty());
    EXPECT_EQ(t->getAvailEffectSp("c", 100).size(), 64u) << "no sparkles";
}

TEST_F(LandingTest, LandingThrowsSparklesOfTheCardsSuitThatGoBackToThePool) {
    HelloWorld* t = table();
    // A bare tap, as tapCard would let the flight finish before the check in mid-air.
    driver->tap(grip(card("Ad")));
    // In flight: nothing yet.
    EXPECT_EQ(t->getAvailEffectSp("d", 100).size(), 64u);
    settle();
    EXPECT_EQ(t->getAvailEffectSp("d", 100).size(), 64u - 12u);
    EXPECT_EQ(t->getAvailEffectSp("c", 100).size(), 64u);
    EXPECT_EQ(sprite(card("Ad"))->getUserData(), nullptr);
    // Twelve of the 64 sparkles are out after the landing; 1.3 seconds later the full 64 are free
    // again.
    driver->stepSeconds(1.3f);
    EXPECT_EQ(t->getAvailEffectSp("d", 100).size(), 64u);
}
