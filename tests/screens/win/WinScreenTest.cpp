// The win screen through the app: the final score, the booking of the win in its files and order, the
// count-up and record marks, the ways on, the back key and the banner.
#include "WinFixture.h"

#include "BufferNimbo.h"
#include "DailyChallenge.h"
#include "GameCodes.h"
#include "MenuAdvance.h"
#include "RecordStore.h"
#include "TempDir.h"

#include "AudioRecord.h"
#include "Settings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace wintest;

// Plays nearly won games to their end, opens the win screen and steps the clock through its
// stages: sliding in, booking the win, counting up, then offering the buttons. The booking writes
// the record, the played codes and the daily list and empties the saved game, so the tests compare
// those files and the shared game data with the labels on the screen. Timing matters throughout,
// since a check made before the slide-in ends sees nothing booked, and the panel buttons exist
// only once the count has finished. The format cases at the top check the helper that puts a
// number into a text: the first %d is replaced, %% becomes a single percent sign, and other
// specifiers stay as they are.
TEST(LevelCodeFormat, OnlyOneIntIsFilledIn) {
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {{"Game #%d", "Game #42"},  {"%d%d", "42%d"},           {"%s %n %d", "%s %n 42"},
                          {"100%% #%d", "100% #42"}, {"no number", "no number"}, {"%", "%"}};
    for (const Case& c : cases)
        EXPECT_EQ(WinningLayer::formatWithInt(c.format, 42), c.expected) << c.format;
}

class WinScreenTest : public WinTest {
  protected:
    void SetUp() override {
        WinTest::SetUp();
        launch();
    }
    // A missing label gives a text that no expectation uses, so the test fails with a readable
    // message instead of crashing on null.
    std::string text(eng::Label* label) const { return label ? label->getString() : "<none>"; }
    std::string key(const char* k) const { return global()->getString(k); }
    // A file that cannot be opened also gives an empty string, so a test that needs an emptied
    // file rather than a missing one must check fileExists as well. The name is appended directly,
    // so dataDir() has to end with a separator.
    std::string fileText(const std::string& name) const {
        std::ifstream in(driver->dataDir() + name, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    bool fileExists(const std::string& name) const {
        return std::filesystem::exists(driver->dataDir() + name);
    }
};

TEST_F(WinScreenTest, FirstWinBooksEverythingAndBreaksEveryRecord) {
    const int code = 31316; // one of today's daily games
    // The code must be among the day's games, or the win would not enter the daily list checked
    // further down.
    ASSERT_NE(std::find(global()->dailyCodes.begin(), global()->dailyCodes.end(), code),
              global()->dailyCodes.end());
    // Without this check, finding the save empty after the booking would prove nothing.
    ASSERT_FALSE(fileText("save.adv").empty()) << "the first deal was saved";
    winAndOpen(code, 500, 120, 90);
    WinningLayer* w = screen();
    EXPECT_EQ(w->finalScore, 9864);
    EXPECT_TRUE(DesktopHostBridge::instance().isBannerShown());

    // Nothing is booked while it slides in.
    driver->stepSeconds(0.5f);
    EXPECT_FALSE(w->booked);
    EXPECT_FALSE(fileText("save.adv").empty());
    EXPECT_FALSE(fileExists(RecordStore::getRecordFileNameByCode(code)));
    EXPECT_EQ(w->getChildByName("records"), nullptr);

    // Half a second was too early; 0.9 seconds after opening, the slide-in is over and the booking
    // has run.
    driver->stepSeconds(0.4f);
    ASSERT_TRUE(w->booked);
    EXPECT_NE(w->getChildByName("records"), nullptr) << "the records button comes with the booking";
    // The booking empties the save but leaves the file in place.
    EXPECT_TRUE(fileExists("save.adv"));
    EXPECT_TRUE(fileText("save.adv").empty());
    const auto record = RecordStore::lookupRecord(code);
    ASSERT_TRUE(record.has_value());
    // The fields are the code, best score, best time in seconds, fewest moves and the number of
    // wins.
    EXPECT_EQ(*record, (RecordStore::Entry{code, 9864, 120, 90, 1}));
    EXPECT_EQ(GameCodes::loadPlayedCodes().back(), code);
    EXPECT_EQ(w->wonCount, static_cast<int>(global()->playedCodes.size()));
    int stamp = 0;
    std::vector<int> done;
    ASSERT_TRUE(DailyChallenge::load(stamp, done));
    EXPECT_EQ(done, std::vector<int>{code});

    // Previous bests: none yet.
    EXPECT_EQ(text(w->scoreLabels[1]), "--");
    EXPECT_EQ(text(w->timeLabels[1]), "-:--");
    EXPECT_EQ(text(w->movesLabels[1]), "--");
    EXPECT_EQ(text(w->congraLabel), key("Common_Congra"));

    // Counting: "score.wav" every frame of the count, quietly.
    eng::AudioRecord::clear();
    driver->stepSeconds(1.0f);
    // One second is about 60 frames, so 55 leaves a little room at the edges of the count.
    EXPECT_GE(sounds("score.wav"), 55);
    for (const auto& p : eng::AudioRecord::played())
        if (p.name == "score.wav") {
            EXPECT_FLOAT_EQ(p.gain, 0.1f);
        }
    EXPECT_FALSE(w->finished);
    EXPECT_EQ(panelButton(1), nullptr);

    eng::AudioRecord::clear();
    driver->stepSeconds(1.6f);
    ASSERT_TRUE(w->finished);
    // Index 0 holds this game's figures and index 1 the best ones. The bests showed dashes until
    // the count ended and now take over the new records.
    EXPECT_EQ(text(w->scoreLabels[0]), "9864");
    EXPECT_EQ(text(w->timeLabels[0]), "2:00");
    EXPECT_EQ(text(w->movesLabels[0]), "90");
    EXPECT_EQ(text(w->scoreLabels[1]), "9864");
    EXPECT_EQ(text(w->timeLabels[1]), "2:00");
    EXPECT_EQ(text(w->movesLabels[1]), "90");
    for (auto* list : {&w->scoreLabels, &w->timeLabels, &w->movesLabels})
        EXPECT_GT((*list)[1]->getNumberOfRunningActions(), 0u) << "bouncing";
    EXPECT_EQ(sounds("victory.mp3"), 1);
    EXPECT_EQ(text(w->congraLabel), key("Common_BreakRecord"));
    EXPECT_NE(panelButton(1), nullptr);
    EXPECT_NE(panelButton(2), nullptr);

    // The count has ended; the bounce ends at full size.
    eng::AudioRecord::clear();
    driver->stepSeconds(3.1f);
    EXPECT_EQ(sounds("score.wav"), 0);
    EXPECT_FLOAT_EQ(w->scoreLabels[1]->getScale(), 1.0f);
}

// Equalling a best is not beating it: the labels do not bounce and the congratulation stays the
// plain one, yet the number of wins still goes from 1 to 2.
TEST_F(WinScreenTest, SecondIdenticalWinBreaksNoRecord) {
    winAndOpen(777, 520, 3600, 250);
    EXPECT_EQ(screen()->finalScore, 297);
    runToButtons();
    ASSERT_TRUE(driver->tapNode(panelButton(1)));
    driver->stepSeconds(1.0f);
    ASSERT_EQ(screen(), nullptr);

    winAndOpen(777, 520, 3600, 250);
    runToButtons();
    WinningLayer* w = screen();
    EXPECT_EQ(text(w->scoreLabels[1]), "297");
    EXPECT_EQ(text(w->timeLabels[1]), "60:00");
    EXPECT_EQ(text(w->movesLabels[1]), "250");
    for (auto* list : {&w->scoreLabels, &w->timeLabels, &w->movesLabels})
        EXPECT_EQ((*list)[1]->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(sounds("victory.mp3"), 0);
    EXPECT_EQ(text(w->congraLabel), key("Common_Congra"));
    const auto record = RecordStore::lookupRecord(777);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(*record, (RecordStore::Entry{777, 297, 3600, 250, 2}));
}

// The record is written before the save is emptied, so a stop between the two leaves a finished
// game that has already been counted. The test builds that state by hand, starts the app again on
// the same folder and expects the second booking to change neither the record nor the number of
// wins.
TEST_F(WinScreenTest, AWinStoppedBeforeTheSaveWasEmptiedIsBookedOnceAtTheNextStart) {
    namespace fs = std::filesystem;
    fctest::TempDir kept;
    // The folder belongs to the test, so its files survive stopApp() and the second app reads what
    // the first one left.
    dataDir = kept.path();
    createApp();
    launch();
    const int code = 4242;
    layNearlyWon(code, 500, 120, 90);
    playLastCard();
    // Keeps the finished game's bytes, because the file itself is about to be replaced by a
    // folder.
    const std::string finished = fileText("save.adv");
    ASSERT_FALSE(finished.empty());
    // The saved game cannot be replaced, as if the booking were stopped just before emptying it.
    fs::remove(kept.file("save.adv"));
    // A folder with something inside cannot be overwritten by a file, so emptying the save fails
    // while the other files are still written.
    fs::create_directories(kept.file("save.adv/inside"));
    driver->stepSeconds(6.1f);
    driver->tap(320, 300);
    ASSERT_NE(screen(), nullptr);
    runToButtons();
    const RecordStore::Entry counted{code, 9864, 120, 90, 1};
    EXPECT_EQ(RecordStore::lookupRecord(code), counted);

    // The next start finds the finished game, wins it again and books it: nothing is counted twice.
    stopApp();
    fs::remove_all(kept.file("save.adv"));
    fctest::TempDir::writeFile(kept.file("save.adv"), finished);
    createApp();
    run->launch();
    ASSERT_NE(table(), nullptr);
    // The finished game goes through the celebration again, and a tap counts only once the tap
    // text is up. The limit of 600 steps keeps a failure from looping for good.
    for (int i = 0; i < 600 && !table()->effectLayer->getChildByTag(HelloWorld::kTapToContinueTag); ++i)
        driver->step();
    ASSERT_EQ(table()->gameState, HelloWorld::kStateWon);
    driver->tap(320, 300);
    ASSERT_NE(screen(), nullptr);
    runToButtons();
    // The screen must show the state before the win was first counted, so the best is still none
    // (-1) although the file already holds 9864.
    EXPECT_EQ(screen()->prevRecord, (RecordStore::Entry{code, -1, -1, -1, 0})) << "the record before the win";
    EXPECT_EQ(screen()->finalScore, 9864);
    EXPECT_EQ(RecordStore::lookupRecord(code), counted);
    const std::vector<int> won = GameCodes::loadPlayedCodes();
    EXPECT_EQ(std::count(won.begin(), won.end(), code), 1);
    EXPECT_TRUE(fileText("save.adv").empty());
}

TEST_F(WinScreenTest, NegativeBestShowsAsNone) {
    winAndOpen(778, 520, 3600, 500);
    // With the same score and time as the 297 win above, 250 more moves cost 2500 points: 297 -
    // 2500 = -2203.
    EXPECT_EQ(screen()->finalScore, -2203);
    runToButtons();
    EXPECT_EQ(text(screen()->scoreLabels[0]), "-2203");
    ASSERT_TRUE(driver->tapNode(panelButton(1)));
    driver->stepSeconds(1.0f);
    winAndOpen(778, 520, 3600, 500);
    // One second is past the booking but before the count ends, so the label still shows the
    // previous best, which is the stored -2203.
    driver->stepSeconds(1.0f);
    EXPECT_EQ(text(screen()->scoreLabels[1]), "--");
}

TEST_F(WinScreenTest, DoneClearsTheTableAndShowsTheStatusBar) {
    winAndOpen(1234, 500, 120, 90);
    runToButtons();
    DesktopHostBridge::instance().clearCalls();
    ASSERT_TRUE(driver->tapNode(panelButton(1)));
    // The slide-out is checked in two steps: after 0.3 seconds the screen is below its place but
    // still open, after 0.7 it is gone and the table has been cleared.
    driver->stepSeconds(0.3f);
    ASSERT_NE(screen(), nullptr) << "still sliding out";
    EXPECT_LT(screen()->getPositionY(), 0);
    driver->stepSeconds(0.4f);
    EXPECT_EQ(screensOpen(), 0);
    HelloWorld* t = table();
    EXPECT_EQ(t->gameState, HelloWorld::kStateNoGame);
    EXPECT_EQ(t->cardLayer->getChildrenCount(), 0u);
    EXPECT_EQ(t->statusBar->getTag(), 1);
    EXPECT_FALSE(DesktopHostBridge::instance().isBannerShown());
    EXPECT_EQ(global()->curGameCode, 1234);
}

TEST_F(WinScreenTest, TouchesBelowTheScreenAreSwallowed) {
    winAndOpen(1234, 500, 120, 90);
    runToButtons();
    // Compared before and after the taps, so the test holds whether the bar was shown or not.
    const bool statusShown = table()->statusBar->getTag() == 1;
    driver->tap(40, 40);
    driver->tap(600, 1000);
    driver->stepSeconds(0.5f);
    EXPECT_EQ(screensOpen(), 1);
    EXPECT_EQ(table()->statusBar->getTag() == 1, statusShown);
    EXPECT_EQ(table()->gameState, HelloWorld::kStateWon);
}

// Closing before the booking leaves the record and the played codes alone and keeps the finished
// save, from which the next start can win the game again and book it.
TEST_F(WinScreenTest, BackKeyDuringTheSlideInLeavesTheWinUnbooked) {
    const size_t playedBefore = global()->playedCodes.size();
    winAndOpen(1234, 500, 120, 90);
    driver->stepSeconds(0.1f);
    driver->keyPress(eng::KeyCode::Back);
    driver->keyRelease(eng::KeyCode::Back);
    driver->stepSeconds(WinningLayer::kSlideOutSeconds + 0.1f);
    EXPECT_EQ(screensOpen(), 0);
    EXPECT_EQ(global()->playedCodes.size(), playedBefore);
    EXPECT_FALSE(RecordStore::lookupRecord(1234).has_value());
    EXPECT_FALSE(fileText("save.adv").empty());
    EXPECT_EQ(table()->gameState, HelloWorld::kStateNoGame);
    EXPECT_EQ(table()->statusBar->getTag(), 1);
}

// Unlike touches, the key is not swallowed: one press closes the win screen and also arms the
// table's exit.
TEST_F(WinScreenTest, BackKeyAfterTheCountClosesLikeDone) {
    winAndOpen(1234, 500, 120, 90);
    runToButtons();
    driver->keyPress(eng::KeyCode::Back);
    driver->keyRelease(eng::KeyCode::Back);
    driver->stepSeconds(0.7f);
    EXPECT_EQ(screensOpen(), 0);
    EXPECT_TRUE(table()->exitArmed) << "the table behind hears the back key too";
    EXPECT_EQ(table()->gameState, HelloWorld::kStateNoGame);
}

// The parameter is the number of wins after this game and whether the next deal must come from the
// easy list. SetUp skips WinScreenTest's own, which would launch before the played codes are
// saved; the launched app would then not know them.
class NextGameTest : public WinScreenTest, public ::testing::WithParamInterface<std::pair<int, bool>> {
  protected:
    void SetUp() override {
        WinTest::SetUp(); // NOLINT(bugprone-parent-virtual-call): launched below, after the played codes
        // Codes won before, so that this win makes the count of the case.
        std::vector<int> played;
        for (int i = 0; i < GetParam().first - 1; ++i)
            played.push_back(500000 + i);
        ASSERT_TRUE(GameCodes::savePlayedCodes(played));
        launch();
    }
};

TEST_P(NextGameTest, NextDealsAnEasyGameUpToSixWins) {
    const auto [wins, easy] = GetParam();
    winAndOpen(1234, 500, 120, 90);
    runToButtons();
    // Confirms that the seeded codes plus this win give the intended count, since the choice of
    // the next deal depends on it.
    ASSERT_EQ(static_cast<int>(global()->playedCodes.size()), wins);
    ASSERT_TRUE(driver->tapNode(panelButton(2)));
    driver->stepSeconds(0.7f);
    EXPECT_EQ(screensOpen(), 0);
    const int next = global()->curGameCode;
    EXPECT_NE(next, 1234);
    const auto& list = GameCodes::easyCodes();
    EXPECT_EQ(std::find(list.begin(), list.end(), next) != list.end(), easy) << next;
    EXPECT_EQ(table()->gameState, HelloWorld::kStatePlaying);
    driver->stepSeconds(3.0f);
    EXPECT_EQ(table()->cardLayer->getChildrenCount(), 52u);
    EXPECT_EQ(table()->gameNumberLabel->getString(), std::to_string(next));
}

INSTANTIATE_TEST_SUITE_P(ByWins, NextGameTest, ::testing::Values(std::pair{6, true}, std::pair{7, false}),
                         [](const auto& info) {
                             // Gives names such as 6WinsEasy and 7WinsAny.
                             return std::to_string(info.param.first) + "Wins" +
                                    (info.param.second ? "Easy" : "Any");
                         });

class ManyWinsTest : public WinScreenTest {
  protected:
    void SetUp() override {
        WinTest::SetUp(); // NOLINT(bugprone-parent-virtual-call): launched below, after the played codes
        std::vector<int> played;
        // 199 earlier wins and the one played here make 200, a target large enough for long frames
        // to take it in big jumps.
        for (int i = 0; i < 199; ++i)
            played.push_back(600000 + i);
        ASSERT_TRUE(GameCodes::savePlayedCodes(played));
        launch();
    }
};

TEST_F(ManyWinsTest, WonCountEndsExactWhateverTheFrames) {
    winAndOpen(1234, 500, 120, 90);
    // Stops just after the booking, when wonCount is already the final 200 while the label has yet
    // to count up to it.
    driver->stepSeconds(WinningLayer::kSlideInSeconds + 0.05f);
    ASSERT_TRUE(screen()->booked);
    EXPECT_EQ(screen()->wonCount, 200);
    // Long frames: the count never passes its target.
    for (int i = 0; i < 3; ++i) {
        // Three frames of 0.7 seconds cover 2.1 seconds of the count; the fourth goes past its
        // end, and the label must then read exactly 200.
        driver->step(1, 0.7f);
        EXPECT_LE(std::stoi(screen()->wonCountLabel->getString()), 200);
    }
    driver->step(1, 0.7f);
    ASSERT_TRUE(screen()->finished);
    EXPECT_EQ(screen()->wonCountLabel->getString(), "200");
}

TEST_F(WinScreenTest, InterstitialOnlyAfterTwoHundredSeconds) {
    for (const auto& [timer, expected] : {std::pair{150.0f, 0}, std::pair{250.0f, 1}}) {
        winAndOpen(1234, 500, 120, 90);
        // Set after the win screen has opened, so that the time spent on the celebration does not
        // affect the value under test.
        global()->interTimer = timer;
        // The second round compares with its own starting count, because the counter carries over
        // from the first.
        const int before = global()->interCount;
        runToButtons();
        EXPECT_EQ(global()->interCount - before, expected) << timer;
        ASSERT_TRUE(driver->tapNode(panelButton(1)));
        driver->stepSeconds(1.0f);
    }
}
