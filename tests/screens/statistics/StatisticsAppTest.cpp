// The statistics through the whole app, with the desktop's switch on as a player meets them: games counted
// at their first move, won and lost over several deals, the same game after a restart, the question
// before a game in progress is left (both answers), the panel and its reset; and the phone's table,
// which keeps none of it.
#include "WinFixture.h"

#include "BottomMenu.h"
#include "BufferNimbo.h"
#include "GameCodes.h"
#include "MenuItemSpritePro.h"
#include "RecordStore.h"
#include "Statistics.h"
#include "StatisticsLayer.h"
#include "TempDir.h"

#include "Label.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using fctest::text;
using wintest::WinTest;

class StatisticsAppTest : public WinTest {
  protected:
    void SetUp() override {
        Statistics::setEnabled(true);
        WinTest::SetUp();
    }
    void TearDown() override {
        WinTest::TearDown();
        Statistics::setEnabled(false);
    }

    Statistics& stats() const {
        Statistics* s = global()->statistics();
        if (!s) throw std::runtime_error("no statistics");
        return *s;
    }
    // What the file holds, as the next start would read it.
    Statistics onDisk() const {
        eng::FileUtils::getInstance()->setWritablePath(driver->dataDir());
        Statistics s;
        s.load({});
        return s;
    }
    // A move as a player makes one: a tap on the last card of a column, which always goes somewhere
    // (a free cell at worst).
    void makeAMove() {
        driver->stepSeconds(2.5f); // a deal just chosen lands first
        settle();
        const int moves = table()->session.moves();
        for (int c = 0; c < 8 && table()->session.moves() == moves; ++c)
            if (!table()->state.columns[c].empty()) tapCard(table()->state.columns[c].back());
        ASSERT_GT(table()->session.moves(), moves);
    }
    // The game on the table won as a player wins it, through the win screen to its next game.
    void winTheGameOnTheTable() {
        winAndOpen(global()->curGameCode, 500, 100, 90);
        runToButtons();
        driver->tapNode(panelButton(2));
        driver->stepSeconds(1.0f);
        ASSERT_EQ(screen(), nullptr);
        // The promotion that may follow a win goes the way a player sends it away.
        if (driver->find([](eng::Node* n) { return dynamic_cast<PromoteLayer*>(n) != nullptr; }))
            press(eng::KeyCode::Back);
        driver->stepSeconds(2.0f);
        settle();
    }
    bool sheetSays(const std::string& words) const {
        BottomMenu* sheet = run->sheet();
        return sheet && driver->find([&](eng::Node* n) {
            auto* l = dynamic_cast<eng::Label*>(n);
            return l && l->getString() == words && n->getParent() && sheetHolds(sheet, n);
        });
    }
    static bool sheetHolds(const eng::Node* sheet, const eng::Node* n) {
        for (; n; n = n->getParent())
            if (n == sheet) return true;
        return false;
    }
    StatisticsLayer* panel() const {
        return dynamic_cast<StatisticsLayer*>(
            driver->find([](eng::Node* n) { return dynamic_cast<StatisticsLayer*>(n) != nullptr; }));
    }
    // A key as a player presses it. The back key also reaches the table below, which arms its exit:
    // the next one comes after that has lapsed.
    void press(eng::KeyCode key) {
        driver->keyPress(key);
        driver->keyRelease(key);
        driver->stepSeconds(key == eng::KeyCode::Back ? 3.2f : 0.5f);
    }
    std::string shown(int row, int column) const {
        auto* l = dynamic_cast<eng::Label*>(
            panel()->getChildByName("value_" + std::to_string(row) + "_" + std::to_string(column)));
        return l ? l->getString() : "<none>";
    }
};

TEST_F(StatisticsAppTest, AStreakOverSeveralWinsEndsWithAGameLeftForANewDeal) {
    launch();
    EXPECT_EQ(stats().game().kind, Statistics::kEasy) << "the first start deals an easy game";
    EXPECT_EQ(stats().total().played, 0) << "a deal is not yet a game played";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("win " + std::to_string(i + 1));
        makeAMove();
        EXPECT_EQ(stats().total().played, i + 1);
        winTheGameOnTheTable();
        EXPECT_EQ(stats().total().won, i + 1);
        EXPECT_EQ(stats().total().winStreak, i + 1);
    }
    // The next game is left, after a move, for a hard one: a loss, once the player says so.
    const int left = global()->curGameCode;
    makeAMove();
    run->chooseGame(text("Common_NewHard"));
    ASSERT_TRUE(sheetSays(text("Stats_LeaveTitle")));
    run->choose(run->row(text("Stats_LeaveYes")));
    settle();
    EXPECT_NE(global()->curGameCode, left);
    EXPECT_EQ(stats().game().kind, Statistics::kHard);

    const Statistics disk = onDisk();
    const Statistics::Tally& t = disk.total();
    EXPECT_EQ(t.played, 4);
    EXPECT_EQ(t.won, 3);
    EXPECT_EQ(t.winStreak, 0);
    EXPECT_EQ(t.longestWinStreak, 3);
    EXPECT_EQ(t.lossStreak, 1);
    EXPECT_EQ(t.longestLossStreak, 1);
    EXPECT_EQ(t.bestSeconds, 100);
    EXPECT_EQ(t.bestMoves, 90);
    EXPECT_EQ(disk.ofKind(Statistics::kEasy).played, 4) << "the win screen's next game is an easy one";
    EXPECT_EQ(disk.ofKind(Statistics::kEasy).longestWinStreak, 3);

    // F4 shows them.
    press(eng::KeyCode::F4);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(shown(0, 0), "4");
    EXPECT_EQ(shown(1, 0), "3");
    EXPECT_EQ(shown(2, 0), "75%");
    EXPECT_EQ(shown(3, 0), "0");
    EXPECT_EQ(shown(4, 0), "3");
    EXPECT_EQ(shown(5, 0), "1");
    EXPECT_EQ(shown(6, 0), "1:40");
    EXPECT_EQ(shown(8, 0), "90");
    EXPECT_EQ(shown(2, 1 + Statistics::kHard), "--") << "no hard game played";
    EXPECT_EQ(shown(6, 1 + Statistics::kHard), "-:--");
}

TEST_F(StatisticsAppTest, LeavingAGameInProgressAsksFirst) {
    launch();
    // A fresh deal, no move made: nothing to lose, nothing asked.
    run->chooseGame(text("Common_NewRandom"));
    EXPECT_EQ(run->sheet(), nullptr);
    settle();
    EXPECT_EQ(stats().game().kind, Statistics::kRandom);

    makeAMove();
    const int code = global()->curGameCode;
    const auto piles = table()->state;
    const int moves = table()->session.moves();
    struct Way {
        const char* what;
        std::function<void()> answer;
    };
    const Way noes[] = {{"Cancel", [&] { run->choose(run->cancelRow()); }},
                        {"Escape", [&] { press(eng::KeyCode::Back); }}};
    for (const Way& no : noes) {
        SCOPED_TRACE(no.what);
        for (const char* item : {"Common_NewEasy", "Common_NewReplay", "Common_NewDaily"}) {
            SCOPED_TRACE(item);
            if (std::string(item) == "Common_NewDaily") {
                run->tapStatusButton(HelloWorld::kButtonGame);
                run->choose(run->row(text("Common_NewDaily") + "(0/2)"));
            } else {
                run->chooseGame(text(item));
            }
            ASSERT_TRUE(sheetSays(text("Stats_LeaveTitle")));
            no.answer();
            driver->stepSeconds(0.5f);
            EXPECT_EQ(run->sheet(), nullptr);
            EXPECT_EQ(global()->curGameCode, code) << "the game on the table stays";
            EXPECT_EQ(table()->state.columns, piles.columns);
            EXPECT_EQ(table()->session.moves(), moves);
            EXPECT_EQ(table()->gameState, HelloWorld::kStatePlaying);
        }
    }
    EXPECT_EQ(stats().total().lossStreak, 0);
    EXPECT_TRUE(stats().game().counted);

    // The number typed in, when confirmed, asks too; yes deals it.
    run->chooseGame(text("Common_NewSelect"));
    driver->stepSeconds(0.3f); // the entry opens its keyboard
    auto* entry = driver->find([](eng::Node* n) { return n->getLocalZOrder() == 201; });
    ASSERT_NE(entry, nullptr);
    driver->typeText("1234");
    press(eng::KeyCode::Enter);
    ASSERT_TRUE(sheetSays(text("Stats_LeaveTitle")));
    EXPECT_EQ(global()->curGameCode, code);
    run->choose(run->row(text("Stats_LeaveYes")));
    settle();
    EXPECT_EQ(global()->curGameCode, 1234);
    EXPECT_EQ(stats().game(), (Statistics::Game{1234, Statistics::kNumber, false}));
    EXPECT_EQ(onDisk().total().lossStreak, 1);
    EXPECT_EQ(onDisk().ofKind(Statistics::kRandom).longestLossStreak, 1);

    // A replay of it keeps its kind.
    makeAMove();
    run->chooseGame(text("Common_NewReplay"));
    run->choose(run->row(text("Stats_LeaveYes")));
    settle();
    EXPECT_EQ(stats().game(), (Statistics::Game{1234, Statistics::kNumber, false}));
    EXPECT_EQ(stats().ofKind(Statistics::kNumber).played, 1);
    EXPECT_EQ(stats().ofKind(Statistics::kNumber).lossStreak, 1);
}

TEST_F(StatisticsAppTest, AGameRestoredAfterAQuitIsTheSameGame) {
    fctest::TempDir kept;
    dataDir = kept.path();
    createApp();
    launch();
    makeAMove();
    const int code = global()->curGameCode;
    stopApp(); // the app goes, its game saved

    createApp();
    launch();
    ASSERT_EQ(global()->curGameCode, code);
    EXPECT_EQ(stats().total().played, 1);
    EXPECT_EQ(stats().total().lossStreak, 0) << "quitting is no loss";
    EXPECT_TRUE(stats().game().counted);
    makeAMove();
    EXPECT_EQ(stats().total().played, 1) << "not counted again";
    winTheGameOnTheTable();
    EXPECT_EQ(onDisk().total().won, 1);
    EXPECT_EQ(onDisk().total().played, 1);
}

TEST_F(StatisticsAppTest, TheFirstStartCountsTheWonListAlreadyOnDisk) {
    const int easy = GameCodes::easyCodes()[3];
    run->putPlayed({424242, easy});
    BufferNimbo records;
    RecordStore::writeEntries(records, {{424242, 1400, 250, 95, 3}});
    run->putFile(RecordStore::getRecordFileNameByCode(424242), records.ToFileBytes(true));
    launch();
    EXPECT_TRUE(fs::exists(driver->dataDir() + Statistics::kFileName));
    EXPECT_EQ(stats().total().won, 4);
    EXPECT_EQ(stats().ofKind(Statistics::kEasy).won, 1);
    EXPECT_EQ(stats().ofKind(Statistics::kRandom).won, 3);
    EXPECT_EQ(stats().total().bestSeconds, 250);
}

TEST_F(StatisticsAppTest, ThePanelOpensByKeyAndRowResetsAfterAskingAndClosesOnEscape) {
    launch();
    makeAMove();
    // The settings sheet's row.
    run->tapStatusButton(HelloWorld::kButtonSettings);
    run->choose(run->row(text("Stats_Title")));
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(shown(0, 0), "1");
    EXPECT_EQ(shown(0, 1 + Statistics::kEasy), "1");
    press(eng::KeyCode::F4);
    EXPECT_EQ(
        driver->findAll([](eng::Node* n) { return dynamic_cast<StatisticsLayer*>(n) != nullptr; }).size(), 1u)
        << "F4 over the panel opens no second one";

    // Reset asks; Cancel keeps the counts, yes clears them.
    driver->tapNode(panel()->getChildByName("buttons")->getChildByName("reset"));
    driver->stepSeconds(0.5f);
    ASSERT_TRUE(sheetSays(text("Stats_ResetTitle")));
    press(eng::KeyCode::Back);
    EXPECT_EQ(run->sheet(), nullptr);
    ASSERT_NE(panel(), nullptr) << "Escape closes the question only";
    EXPECT_EQ(stats().total().played, 1);
    driver->tapNode(panel()->getChildByName("buttons")->getChildByName("reset"));
    driver->stepSeconds(0.5f);
    run->choose(run->row(text("Stats_ResetYes")));
    EXPECT_EQ(shown(0, 0), "0");
    EXPECT_EQ(onDisk().total(), Statistics::Tally{});

    press(eng::KeyCode::Back);
    EXPECT_EQ(panel(), nullptr);
    // The game in play counts again from its next move.
    makeAMove();
    EXPECT_EQ(stats().total().played, 1);
}

// The library as the phone's host loads it: no switch, so no file, no question, no panel.
class PhoneTableTest : public WinTest {
  protected:
    void SetUp() override {
        WinTest::SetUp();
        launch();
    }
};

TEST_F(PhoneTableTest, KeepsNoStatisticsAndNeverAsks) {
    ASSERT_EQ(global()->statistics(), nullptr);
    run->tapStatusButton(HelloWorld::kButtonSettings);
    EXPECT_NE(run->row(text("Common_Record")), nullptr);
    EXPECT_EQ(run->row(text("Stats_Title")), nullptr);
    run->choose(run->cancelRow());
    driver->keyPress(eng::KeyCode::F4);
    driver->keyRelease(eng::KeyCode::F4);
    driver->step();
    EXPECT_EQ(driver->find([](eng::Node* n) { return dynamic_cast<StatisticsLayer*>(n) != nullptr; }),
              nullptr);

    tapCard(table()->state.columns[0].back());
    ASSERT_GT(table()->session.moves(), 0);
    const int code = global()->curGameCode;
    run->chooseGame(text("Common_NewRandom"));
    EXPECT_EQ(run->sheet(), nullptr) << "dealt at once";
    EXPECT_NE(global()->curGameCode, code);
    EXPECT_EQ(table()->session.moves(), 0);
    driver->stepSeconds(2.5f);
    settle();
    tapCard(table()->state.columns[0].back());
    winAndOpen(global()->curGameCode, 500, 100, 90);
    runToButtons();
    EXPECT_FALSE(fs::exists(driver->dataDir() + Statistics::kFileName));
}

} // namespace
