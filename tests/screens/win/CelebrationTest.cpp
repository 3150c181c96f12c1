// The win celebration on the table: phases by time, the tap that opens the win screen, the diamond,
// the sparkle rain and the jump runs, and the wipe that stops it all.
#include "WinFixture.h"

#include "AudioRecord.h"
#include "Label.h"

using namespace wintest;

class CelebrationTest : public WinTest {
  protected:
    void SetUp() override {
        WinTest::SetUp();
        launch();
    }
    eng::Label* tapText() const {
        return dynamic_cast<eng::Label*>(table()->effectLayer->getChildByTag(HelloWorld::kTapToContinueTag));
    }
    int visibleSparkles() const {
        int n = 0;
        for (eng::Node* child : table()->effectLayer->getChildren())
            n += child->isVisible() && child->getName().size() == 1;
        return n;
    }
};

TEST_F(CelebrationTest, TitleThenDiamondThenTapTextByTime) {
    layNearlyWon(1234, 500, 120, 90);
    eng::AudioRecord::clear();
    playLastCard();
    HelloWorld* t = table();
    driver->step();
    EXPECT_EQ(sounds("victory.mp3"), 1);
    eng::Label* title = dynamic_cast<eng::Label*>(t->effectLayer->getChildByName("winTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), global()->getString("Common_Win"));
    EXPECT_EQ(t->rotatingCards.size(), 0u);

    // The rain is of one suit, 60 a pass.
    const std::string suit(1, "cdhs"[t->celebrationSuit]);
    int rain = 0;
    for (eng::Node* child : t->effectLayer->getChildren())
        rain += child->isVisible() && child->getName() == suit;
    EXPECT_GE(rain, 60);

    driver->stepSeconds(2.1f);
    ASSERT_EQ(t->rotatingCards.size(), 52u);
    EXPECT_FLOAT_EQ(t->rotationStep, 0.8f);
    // Foundation 0's cards come first, its top card (the king) first of them.
    EXPECT_EQ(t->rotatingCards.front()->getTag(), makeCardCode(0, 12));
    EXPECT_EQ(t->rotatingCards.back()->getTag(), makeCardCode(3, 0));
    EXPECT_EQ(tapText(), nullptr);

    // The last card reaches the diamond after 0.01 + 52 x 0.02 + 4 x 0.2 + 1.61 s; then the cards
    // circle, each pass 4 % faster. The title has blinked out after 5.7 s.
    driver->stepSeconds(5.9f - t->winElapsed);
    EXPECT_LT(t->rotationStep, 0.8f);
    EXPECT_GE(t->rotationStep, 0.01f);
    EXPECT_EQ(t->effectLayer->getChildByName("winTitle"), nullptr);
    EXPECT_EQ(tapText(), nullptr);

    driver->stepSeconds(0.2f);
    ASSERT_NE(tapText(), nullptr);
    EXPECT_EQ(tapText()->getString(), global()->getString("Common_TapToContinue"));
    EXPECT_EQ(tapText()->getLocalZOrder(), HelloWorld::kTapToContinueTag);
    EXPECT_GT(tapText()->getNumberOfRunningActions(), 0u);
}

TEST_F(CelebrationTest, OnlyTheFirstTapAfterSixSecondsOpensTheWinScreen) {
    layNearlyWon(1234, 500, 120, 90);
    playLastCard();
    for (float at : {0.5f, 2.5f, 5.8f}) {
        driver->stepSeconds(at - table()->winElapsed);
        driver->tap(320, 300);
        EXPECT_EQ(screensOpen(), 0) << "tap at " << at << " s";
        EXPECT_FALSE(table()->winLayerShown);
        EXPECT_EQ(table()->gameState, HelloWorld::kStateWon);
    }
    driver->stepSeconds(6.1f - table()->winElapsed);
    ASSERT_NE(tapText(), nullptr);
    driver->tap(320, 300);
    EXPECT_EQ(screensOpen(), 1);
    EXPECT_EQ(screen()->getLocalZOrder(), WinningLayer::kZOrder);
    EXPECT_TRUE(table()->winLayerShown);
    EXPECT_EQ(tapText(), nullptr);
    for (int i = 0; i < 3; ++i)
        driver->tap(320, 300 + i * 100);
    driver->stepSeconds(3.0f);
    EXPECT_EQ(screensOpen(), 1);
    EXPECT_EQ(tapText(), nullptr) << "the text does not come back behind the win screen";
}

TEST_F(CelebrationTest, JumpRunsAlternateSidesBehindTheWinScreen) {
    winAndOpen(1234, 500, 120, 90);
    HelloWorld* t = table();
    const eng::Size win = t->winSize;
    eng::Sprite* first = t->findCardSp(makeCardCode(3, 12)); // foundation 3's top card leads
    ASSERT_NE(first, nullptr);

    driver->step();
    EXPECT_TRUE(t->jumpDirection);
    EXPECT_FLOAT_EQ(first->getPositionX(), -t->cardSize.width);
    EXPECT_FLOAT_EQ(first->getPositionY(), win.height + t->cardSize.height);
    driver->stepSeconds(1.2f);
    EXPECT_GT(first->getPositionX(), -t->cardSize.width) << "moving right";
    EXPECT_LT(first->getPositionY(), win.height + t->cardSize.height);

    // The last card leaves after 0.01 + 52 x 0.08 s and nine jumps of 1 s.
    int frames = 0;
    while (t->jumpDirection && frames++ < 60 * 20)
        driver->step();
    ASSERT_FALSE(t->jumpDirection);
    EXPECT_FLOAT_EQ(first->getPositionX(), win.width);
    driver->stepSeconds(1.2f);
    EXPECT_LT(first->getPositionX(), win.width) << "moving left";
}

TEST_F(CelebrationTest, NextDealFromTheWinScreenStopsEveryEffect) {
    winAndOpen(1234, 500, 120, 90);
    runToButtons();
    ASSERT_TRUE(driver->tapNode(panelButton(2)));
    driver->stepSeconds(WinningLayer::kSlideOutSeconds + 0.1f);
    HelloWorld* t = table();
    EXPECT_EQ(screensOpen(), 0);
    EXPECT_EQ(t->gameState, HelloWorld::kStatePlaying);
    EXPECT_TRUE(t->rotatingCards.empty());
    EXPECT_EQ(visibleSparkles(), 0);
    EXPECT_EQ(tapText(), nullptr);
    // Long after: no rain pass, no jump run, no tap text on the new deal.
    driver->stepSeconds(8.0f);
    EXPECT_EQ(visibleSparkles(), 0);
    EXPECT_EQ(tapText(), nullptr);
    EXPECT_EQ(t->cardLayer->getChildrenCount(), 52u);
    for (eng::Node* card : t->cardLayer->getChildren())
        EXPECT_EQ(card->getNumberOfRunningActions(), 0u);
}

// A celebration wiped before its tap leaves nothing behind that could block the next one.
TEST_F(CelebrationTest, WipeBeforeTheTapDoesNotBlockTheNextWin) {
    layNearlyWon(1234, 500, 120, 90);
    playLastCard();
    driver->stepSeconds(6.2f);
    ASSERT_NE(tapText(), nullptr);
    table()->reset();
    driver->stepSeconds(2.0f);
    winAndOpen(1235, 500, 120, 90);
    EXPECT_EQ(screensOpen(), 1);
}

TEST_F(CelebrationTest, RainGoesOnAfterAPassFindsNoFreeSparkles) {
    layNearlyWon(1234, 500, 120, 90);
    playLastCard();
    driver->step();
    HelloWorld* t = table();
    // Every sparkle busy: the next pass finds none of its suit.
    driver->stepSeconds(2.5f);
    for (eng::Node* child : t->effectLayer->getChildren())
        if (child->getName().size() == 1) {
            child->stopAllActions();
            child->setVisible(true);
        }
    t->goDesktopEffect();
    // Freed again, a later pass must still come.
    for (eng::Node* child : t->effectLayer->getChildren())
        if (child->getName().size() == 1) child->setVisible(false);
    driver->stepSeconds(2.5f);
    EXPECT_GT(visibleSparkles(), 0);
}
