// The card table from start-up: the first deal, layout values, the deal animation and quick re-deals.
#include "AppTestOptions.h"
#include "TableFixture.h"

#include "AudioRecord.h"
#include "FreeCellDealer.h"

#include <cmath>
#include <set>

namespace {
// Every card of the columns has exactly one sprite and it rests at its laid place.
void expectColumnsLaidOut(HelloWorld* t) {
    // A set refuses a second insert of the same tag, so a sprite left over from an earlier deal
    // fails here, and the count of 52 then rules out a missing card.
    std::set<int> tags;
    for (eng::Node* child : t->cardLayer->getChildren())
        EXPECT_TRUE(tags.insert(child->getTag()).second);
    EXPECT_EQ(t->cardLayer->getChildrenCount(), 52u);
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < static_cast<int>(t->state.columns[c].size()); ++r) {
            eng::Sprite* s = t->findCardSp(t->state.columns[c][r]);
            ASSERT_NE(s, nullptr);
            const eng::Vec2 want = t->laidPosition(c, r);
            EXPECT_NEAR(s->getPositionX(), want.x, 0.01f) << "column " << c << " row " << r;
            EXPECT_NEAR(s->getPositionY(), want.y, 0.01f) << "column " << c << " row " << r;
            // Z order is checked as well as place: a card may be raised while it travels, but at
            // rest it has to be back at 0.
            EXPECT_EQ(s->getLocalZOrder(), 0);
        }
    }
}
} // namespace

TEST_F(TableTest, FirstStartDealsAnEasyGameThroughTheSplash) {
    HelloWorld* t = table();
    EXPECT_EQ(t->gameState, HelloWorld::kStatePlaying);
    EXPECT_NE(Global::GetInstance()->curGameCode, 0);
    // The number of the first game is not fixed, so the expected columns are dealt again from
    // whatever number the start-up chose.
    EXPECT_EQ(t->state.columns, dealColumns(Global::GetInstance()->curGameCode));
    expectColumnsLaidOut(t);
    EXPECT_EQ(t->gameNumberLabel->getString(), std::to_string(Global::GetInstance()->curGameCode));
    EXPECT_EQ(t->statusBar->getTag(), 0);
    EXPECT_EQ(t->scoreText, "0");
    EXPECT_EQ(t->movesText, "0");
}

TEST_F(TableTest, LayoutValuesFollowTheWindow) {
    HelloWorld* t = table();
    const float h = eng::Director::getInstance()->getVisibleSize().height;
    EXPECT_FLOAT_EQ(t->tableTop, h);
    // Heights hang from the top edge of the visible area, so the checks are written against h and
    // hold for whatever height the design has.
    EXPECT_FLOAT_EQ(t->columnsTop, h - 196);
    EXPECT_EQ(t->foundationOrigin, eng::Vec2(14, h - 6));
    EXPECT_EQ(t->cellOrigin, eng::Vec2(330, h - 6));
    EXPECT_EQ(t->cardSize, eng::Size(72, 100));
    // A card's centre sits on its column centre, rows 50 apart.
    EXPECT_EQ(t->laidPosition(0, 0), eng::Vec2(40 - 36, h - 196 + 50));
    // The point lies half a 72 x 100 card left of and above the card's centre, hence -36 and +50;
    // row 3 adds three steps of 50. With h = 1136 this gives (564, 840).
    EXPECT_EQ(t->laidPosition(7, 3), eng::Vec2(600 - 36, h - 196 - 150 + 50));
    EXPECT_EQ(t->cellSlotPosition(3), eng::Vec2(330 + 3 * 73.6f, h - 6));

    for (const std::string suit : {"c", "d", "h", "s"}) {
        // Asking for far more than the pool holds returns the whole pool, so the size counts the
        // free sparkles of that suit.
        const auto pool = t->getAvailEffectSp(suit, 1000);
        EXPECT_EQ(pool.size(), 64u) << suit;
        for (eng::Sprite* s : pool)
            EXPECT_EQ(s->getName(), suit);
        // Shown sparkles are no longer free.
        pool[0]->setVisible(true);
        EXPECT_EQ(t->getAvailEffectSp(suit, 1000).size(), 63u);
        // The second argument is an upper limit: with 63 free, a request for 5 gets 5.
        EXPECT_EQ(t->getAvailEffectSp(suit, 5).size(), 5u);
        pool[0]->setVisible(false);
    }
}

TEST_F(TableTest, GameOneDealsItsLayoutAndAnimatesIt) {
    HelloWorld* t = table();
    // The number has to be set before reset(), which deals from it.
    Global::GetInstance()->curGameCode = 1;
    // Emptying the record first makes the counts below belong to this deal alone, without sounds
    // from the start-up.
    eng::AudioRecord::clear();
    t->reset();

    // The deal is complete at once; the sprites come 1.1 s later.
    EXPECT_EQ(t->state.columns[0].size(), 7u);
    // 52 cards over eight columns: four of 7 and four of 6, so column 3 still has a row 6 while
    // the last row of column 7 is 5.
    EXPECT_EQ(t->state.columns[7].size(), 6u);
    EXPECT_EQ(t->state.columns[0][0], card("Jd"));
    EXPECT_EQ(t->state.columns[3][6], card("6h"));
    EXPECT_EQ(t->state.columns[7][5], card("Tc"));
    EXPECT_EQ(t->gameNumberLabel->getString(), "1");
    // The old sprites are gone as soon as reset() returns, although the new ones are not there
    // yet.
    EXPECT_EQ(t->cardLayer->getChildrenCount(), 0u);

    driver->stepSeconds(0.35f);
    EXPECT_EQ(sounds("shuffle1.wav"), 1);
    EXPECT_FLOAT_EQ(lastGain("shuffle1.wav"), 0.8f);
    EXPECT_EQ(sounds("deal.wav"), 0);
    // 0.35 + 0.8 = 1.15 s, just past the 1.1 s at which the sprites and the deal sound arrive.
    driver->stepSeconds(0.8f);
    EXPECT_EQ(sounds("deal.wav"), 1);
    EXPECT_EQ(t->cardLayer->getChildrenCount(), 52u);
    // Every card knows its place while still on its way.
    eng::Sprite* last = t->findCardSp(card("Tc"));
    EXPECT_TRUE(last->getNumberOfRunningActions() > 0);
    // The target is read while an action still runs, so code that needs a card's place need not
    // wait for the flight to end.
    EXPECT_EQ(HelloWorld::getNodeItsTarPos(last), t->laidPosition(7, 5));

    driver->stepSeconds(1.7f);
    EXPECT_FALSE(anyCardMoving());
    expectColumnsLaidOut(t);
}

// A deal started while the sound device still opens is heard on it; without SDL_mixer the game deals
// the same, silent.
TEST_F(TableTest, ADealIsHeardOnTheDeviceOpeningMeanwhileOrDealtSilentWithoutTheMixer) {
    struct Case {
        // Loaded by name; a name that can't be found stands for a machine without the mixer.
        const char* library; // empty: SDL_mixer's own
        bool heard;
    };
    eng::Audio* audio = eng::Audio::getInstance();
    for (const Case& c : {Case{"", true}, Case{"libno-such-mixer.so.0", false}}) {
        SCOPED_TRACE(c.library);
        // The device is closed before the library is changed, so that the opening after it works
        // with the new setting.
        audio->close();
        audio->setMixerLibrary(c.library);
        audio->openInBackground("dummy");
        eng::AudioRecord::clear();
        Global::GetInstance()->curGameCode = 1;
        // The deal follows the opening directly, with no wait for the device in between.
        table()->reset();
        driver->stepSeconds(1.2f);
        // The record counts a sound even when nothing can be heard, so both cases expect 1; what
        // tells them apart is whether the effect was decoded.
        EXPECT_EQ(sounds("shuffle1.wav"), 1);
        EXPECT_EQ(sounds("deal.wav"), 1);
        EXPECT_EQ(audio->isEffectDecoded("shuffle1.wav"), c.heard);
        EXPECT_EQ(audio->isSilent(), !c.heard);
        driver->stepSeconds(1.7f);
        EXPECT_FALSE(anyCardMoving());
        expectColumnsLaidOut(table());
    }
    // The audio object is shared by the whole process, so the default library is put back for the
    // tests that follow.
    audio->close();
    audio->setMixerLibrary("");
}

// The parameter is the time in seconds between the two deals.
class QuickRedealTest : public TableTest, public ::testing::WithParamInterface<float> {};

TEST_P(QuickRedealTest, LeavesExactlyOneSpritePerCard) {
    HelloWorld* t = table();
    Global::GetInstance()->curGameCode = 617;
    t->reset();
    // A deal's delayed steps must die with it. After 0.5 s the first deal's sprites are still due
    // 0.6 s later; if they came as well, the layer would hold 104 sprites, with each tag twice.
    driver->stepSeconds(GetParam());
    Global::GetInstance()->curGameCode = 1;
    t->reset();
    driver->stepSeconds(3.0f);
    settle();
    EXPECT_EQ(t->state.columns, dealColumns(1));
    expectColumnsLaidOut(t);
}

// Before the shuffle, between shuffle and deal, while dealing, and after.
INSTANTIATE_TEST_SUITE_P(Delays, QuickRedealTest,
                         ::testing::Values(0.0f, 0.2f, 0.5f, 1.05f, 1.15f, 1.5f, 3.0f), [](const auto& info) {
                             // GoogleTest allows no dots in test names, so the delay is given in
                             // whole milliseconds: 1.05 becomes After1050ms.
                             return "After" + std::to_string(std::lround(info.param * 1000)) + "ms";
                         });

TEST(TablePositions, TargetPositionTravelsInTheName) {
    eng::TestDriver driver(appTestOptions());
    eng::Sprite* s = eng::Sprite::create();
    s->setPosition(5, 6);
    // Without a target in its name, a sprite reports its present position as the target.
    EXPECT_EQ(HelloWorld::getNodeItsTarPos(s), eng::Vec2(5, 6));
    HelloWorld::setNodeItsTarPos(s, {123.4f, 567.0f});
    // The name keeps two decimals, so a target survives the trip to within about 0.005.
    EXPECT_EQ(s->getName(), "123.40,567.00");
    EXPECT_NEAR(HelloWorld::getNodeItsTarPos(s).x, 123.4f, 1e-4);
    EXPECT_NEAR(HelloWorld::getNodeItsTarPos(s).y, 567.0f, 1e-4);
    // Setting a target moves nothing; the position stays where it was.
    EXPECT_EQ(s->getPosition(), eng::Vec2(5, 6));
}
