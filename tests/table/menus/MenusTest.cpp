// The table's game and settings sheets, the back and undo keys and the background, driven as a player.
#include "AppRun.h"

#include "Label.h"
#include "TextLayer.h"

#include "BottomMenu.h"
#include "DesktopHostBridge.h"
#include "GameCodes.h"
#include "Global.h"
#include "MenuAdvance.h"
#include "MenuItemSpritePro.h"
#include "SavedGame.h"

#include "Director.h"
#include "Label.h"
#include "Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace fctest;

namespace {

// Taps column tops from the left until one moves (a free cell always takes a single card).
void makeAMove(AppRun& app) {
    HelloWorld* table = app.table();
    const size_t before = table->state.history.size();
    // The loop's own condition ends it: the first tap that lengthens the history stops it, and a
    // tap that moves nothing passes on to the next column. For example, if column 0 stays put and
    // column 1 moves, columns 2 to 7 are left alone.
    for (int c = 0; c < 8 && table->state.history.size() == before; ++c) {
        if (table->state.columns[c].empty()) continue;
        app.tapCard(table->state.columns[c].back());
        app.settle();
    }
    // A fatal assertion in a helper leaves only the helper. The calling test records the failure
    // but runs on, so its later checks may fail as well.
    ASSERT_GT(table->state.history.size(), before);
}

// Launches on a first start (an easy deal) and waits for the cards to land.
void launchDealt(AppRun& app) {
    app.launch();
    app.stepSeconds(3.0f);
    app.settle();
}

// Reads the save file into a fresh object. The load is itself an expectation, so calling this
// while no save exists fails the test. It can't be an ASSERT, which needs a function returning
// void.
SavedGame savedGame() {
    SavedGame game;
    EXPECT_TRUE(game.load());
    return game;
}

// Compares the piles, history, counters and game code. The elapsed time is left out, so a save and
// a table that differ only by the clock still match.
bool matchesTable(const SavedGame& game, const HelloWorld* table) {
    return game.foundations == table->state.foundations && game.freeCells == table->state.freeCells &&
           game.columns == table->state.columns && game.history == table->state.history &&
           game.movesText == table->movesText && game.scoreText == table->scoreText &&
           game.gameCode == Global::GetInstance()->curGameCode;
}

// Builds the exact text by which the daily row is found, the counts included: with none of two
// games done it ends in "(0/2)". A wrong count therefore means that no such row is found.
std::string dailyRowText(int done, int total) {
    char row[128];
    std::snprintf(row, sizeof row, "%s(%d/%d)", text("Common_NewDaily").c_str(), done, total);
    return row;
}

// Writes the day stamp first and the codes of the finished games after it. The tests call this
// before launching, so the file is there when the app starts.
void putDaily(AppRun& app, const std::vector<int>& done) {
    app.putFile("daily.adv", FileBytes().i32(kFixedDayStamp).ints(done).base64());
}

} // namespace

TEST(BackKey, SecondPressWithinThreeSecondsSavesAndEnds) {
    struct Case {
        float gap;
        bool ends;
    };
    // The gaps lie on both sides of the three-second limit. After 3.5 s the second press counts as
    // a first one again: it arms the exit anew and does not end the program.
    for (const Case& c : {Case{1.0f, true}, Case{2.9f, true}, Case{3.5f, false}}) {
        SCOPED_TRACE(c.gap);
        AppRun app;
        launchDealt(app);
        // The move puts the table ahead of the file on disk. Without it the two could already
        // match, and the checks below could not tell a saved game from an unsaved one.
        makeAMove(app);
        HelloWorld* table = app.table();

        app.driver().keyRelease(eng::KeyCode::Back);
        app.step();
        EXPECT_EQ(app.toastText(), text("Sys_Exit"));
        EXPECT_TRUE(table->exitArmed);
        // Since savedGame() expects a file to load, this also shows that a save from before the
        // move exists, and that the first press left it as it was.
        EXPECT_FALSE(matchesTable(savedGame(), table)) << "the first press saves nothing";

        // The step after the first press has already used some time, so the real gap is a little
        // longer than the one named. That is why the upper passing case is 2.9 and not 3.0.
        app.stepSeconds(c.gap);
        app.driver().keyRelease(eng::KeyCode::Back);
        app.step();
        EXPECT_EQ(eng::Director::getInstance()->isEnding(), c.ends);
        // Saving and ending go together: the file catches up with the table exactly in the cases
        // where the program ends.
        EXPECT_EQ(matchesTable(savedGame(), table), c.ends);
        if (!c.ends) {
            // A fresh toast: still up after the first one's four seconds would have run out.
            EXPECT_TRUE(table->exitArmed);
            // This is over 7.3 s after the first press but only 3.8 s after the second, so just a
            // toast renewed by the second press can still be showing.
            app.stepSeconds(3.8f);
            EXPECT_EQ(app.toastText(), text("Sys_Exit"));
        }
    }
}

TEST(BackKey, WithASheetOpenClosesItAndArmsTheExit) {
    for (int button : {HelloWorld::kButtonGame, HelloWorld::kButtonSettings}) {
        SCOPED_TRACE(button);
        AppRun app;
        launchDealt(app);
        makeAMove(app);
        HelloWorld* table = app.table();
        app.showStatusBar();
        app.tapStatusButton(button);
        app.stepSeconds(0.5f);
        ASSERT_NE(app.sheet(), nullptr);

        // The sheet closes and the table behind hears the same press.
        app.driver().keyRelease(eng::KeyCode::Back);
        app.step();
        EXPECT_TRUE(table->exitArmed);
        // The wording is spelled out here and not looked up by its key, so this also pins the
        // string the player reads.
        EXPECT_EQ(app.toastText(), "Press back again to exit");
        EXPECT_FALSE(matchesTable(savedGame(), table)) << "the first press saves nothing";
        app.stepSeconds(0.5f);
        EXPECT_EQ(app.sheet(), nullptr);
        EXPECT_FALSE(eng::Director::getInstance()->isEnding());

        // A second press within 3 s saves and ends.
        app.stepSeconds(1.5f);
        // About 0.5 + 1.5 = 2 s have passed since the first press. The time the sheet took to
        // close counts towards the three seconds.
        app.driver().keyRelease(eng::KeyCode::Back);
        app.step();
        EXPECT_TRUE(eng::Director::getInstance()->isEnding());
        EXPECT_TRUE(matchesTable(savedGame(), table));
    }
}

TEST(BackKey, TwoQuickPressesOverASheetSaveAndEnd) {
    AppRun app;
    launchDealt(app);
    HelloWorld* table = app.table();
    app.showStatusBar();
    app.tapStatusButton(HelloWorld::kButtonGame);
    app.stepSeconds(0.5f);
    ASSERT_NE(app.sheet(), nullptr);
    // The second press comes while the sheet slides away.
    app.driver().keyRelease(eng::KeyCode::Back);
    app.step();
    // If the closing sheet swallowed this press, the exit would only be armed and the check for
    // the ending below would fail.
    app.driver().keyRelease(eng::KeyCode::Back);
    app.step();
    EXPECT_TRUE(eng::Director::getInstance()->isEnding());
    EXPECT_TRUE(matchesTable(savedGame(), table));
}

TEST(UndoKey, UndoesUnderAnOpenSheet) {
    AppRun app;
    launchDealt(app);
    HelloWorld* table = app.table();
    // A copy, taken before the move. A reference would follow the table as it changes, and the
    // comparison at the end would prove nothing.
    const auto columns = table->state.columns;
    makeAMove(app);
    const size_t moves = table->state.history.size();
    app.showStatusBar();
    app.tapStatusButton(HelloWorld::kButtonSettings);
    app.stepSeconds(0.5f);
    ASSERT_NE(app.sheet(), nullptr);

    app.driver().keyRelease(eng::KeyCode::Undo);
    app.settle();
    EXPECT_EQ(table->state.history.size(), moves - 1);
    EXPECT_NE(app.sheet(), nullptr) << "the sheet stays open";
    app.settle();
    EXPECT_EQ(table->state.columns, columns);
}

TEST(BackKey, CarriedCardsGoBackAndTheFingerIsLetGo) {
    AppRun app;
    launchDealt(app);
    HelloWorld* table = app.table();
    const int code = table->state.columns[0].back();
    eng::Sprite* sprite = table->findCardSp(code);
    const eng::Vec2 home = sprite->getPosition();
    // The touches below are aimed at the card's centre in world coordinates, while home is the
    // sprite's own position, kept to check where it comes to rest.
    const eng::Vec2 from = eng::TestDriver::worldCenter(sprite);

    app.driver().touchDown(from.x, from.y);
    app.step(6);
    // Five steps of 30 across and 20 down carry the finger 150 to the right and 100 down, the same
    // point at which it is lifted further on.
    for (int i = 1; i <= 5; ++i) {
        app.driver().touchMove(from.x + 30.0f * static_cast<float>(i),
                               from.y - 20.0f * static_cast<float>(i));
        app.step();
    }
    // Makes sure that a card really is being carried. Otherwise the empty selection checked after
    // the key would hold without the key doing anything.
    ASSERT_FALSE(table->selection.empty());
    app.driver().keyRelease(eng::KeyCode::Back);
    app.stepSeconds(0.4f);
    EXPECT_TRUE(table->selection.empty());
    EXPECT_EQ(sprite->getPosition(), home);
    EXPECT_FLOAT_EQ(sprite->getScale(), 1.0f);

    // Lifting the finger later moves nothing.
    app.driver().touchUp(from.x + 150, from.y - 100);
    app.settle();
    // No move was made before the drag, so an empty history shows that neither the drag nor the
    // late lifting of the finger was taken as a move.
    EXPECT_TRUE(table->state.history.empty());
    EXPECT_EQ(sprite->getPosition(), home);
}

TEST(Lifecycle, BackgroundSavesAndTheClockWaitsForTheNextTouch) {
    AppRun app;
    launchDealt(app);
    HelloWorld* table = app.table();
    EXPECT_FALSE(table->timerRunning) << "the clock starts with the first touch";
    // A tap that hits no card is enough to start the clock, and it leaves the piles as they were.
    app.tapEmptyTable();
    app.stepSeconds(2.0f);
    EXPECT_NEAR(table->elapsedSeconds, 2.0f, 0.1f);

    app.driver().enterBackground();
    EXPECT_EQ(savedGame().elapsedSeconds, 2);
    app.driver().enterForeground();
    app.stepSeconds(2.0f);
    EXPECT_FALSE(table->timerRunning);
    // The two seconds since the return to the foreground must not count. Had the clock run on, it
    // would stand near 4.
    EXPECT_NEAR(table->elapsedSeconds, 2.0f, 0.1f);

    app.tapEmptyTable();
    app.stepSeconds(1.0f);
    // The clock goes on from where it stood: 2 + 1 = 3. A restart would give 1, and counting the
    // wait as well would give 5.
    EXPECT_NEAR(table->elapsedSeconds, 3.0f, 0.1f);
}

TEST(GameSheet, ItemsInOrderWithTheDailyProgress) {
    AppRun app;
    launchDealt(app);
    app.tapStatusButton(HelloWorld::kButtonGame);
    BottomMenu* sheet = app.sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->getLocalZOrder(), 101);
    EXPECT_EQ(sheet->getParent(), app.table());

    // Rows from the bottom up: Cancel, then the items in their order.
    std::vector<std::pair<float, std::string>> rows;
    for (eng::Node* child : sheet->getMenu()->getChildren())
        rows.emplace_back(child->getPositionY(), child->getName());
    // Pairs compare their first member first, so the rows end up ordered by height, whatever order
    // they were added to the menu in.
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> names;
    for (const auto& row : rows)
        names.push_back(row.second);
    // Cancel has no name, hence the empty string at the front. The list reads upwards, so the
    // daily row at its end is the top one on the screen.
    EXPECT_EQ(names, (std::vector<std::string>{"", text("Common_NewReplay"), text("Common_NewHard"),
                                               text("Common_NewEasy"), text("Common_NewSelect"),
                                               text("Common_NewRandom"), dailyRowText(0, 2)}));
}

TEST(GameSheet, DailyRowDealsTheFirstGameNotYetDone) {
    struct Case {
        std::vector<int> done;
        int dealt;
    };
    // The third case separates looking for an undone game from merely counting: one game is done,
    // but taking the game at index 1 would deal the finished one again.
    for (const Case& c : {Case{{}, kFixedDailyCodes[0]}, Case{{kFixedDailyCodes[0]}, kFixedDailyCodes[1]},
                          Case{{kFixedDailyCodes[1]}, kFixedDailyCodes[0]}}) {
        SCOPED_TRACE(c.dealt);
        AppRun app;
        putDaily(app, c.done);
        launchDealt(app);
        // The count is part of the text looked for, so with one game done the row must read
        // "(1/2)" to be chosen at all.
        app.chooseGame(dailyRowText(static_cast<int>(c.done.size()), 2));
        EXPECT_EQ(Global::GetInstance()->curGameCode, c.dealt);
        // The piles are compared without waiting for the deal to land: the state must hold the new
        // game while its cards may still be flying.
        EXPECT_EQ(app.table()->state.columns, TableState::fromDeal(c.dealt).columns);
        EXPECT_EQ(savedGame().gameCode, c.dealt);
    }
}

TEST(GameSheet, DailyRowWhenAllAreDoneChangesNothing) {
    AppRun app;
    // The finished games are listed in reverse, so their order in the file must not matter.
    putDaily(app, {kFixedDailyCodes[1], kFixedDailyCodes[0]});
    launchDealt(app);
    makeAMove(app);
    HelloWorld* table = app.table();
    const TableState piles = table->state;
    const int code = Global::GetInstance()->curGameCode;
    // Going to the background saves, which brings the move into the file before its contents are
    // taken. Any different save written after choosing the row then shows up in the comparison at
    // the end.
    app.driver().enterBackground();
    app.driver().enterForeground();
    const auto file = app.file("save.adv");

    // With nothing left to play the row has a text of its own, without counts.
    app.chooseGame(text("Common_DailyHasCom"));
    EXPECT_EQ(app.sheet(), nullptr);
    EXPECT_EQ(Global::GetInstance()->curGameCode, code);
    EXPECT_EQ(table->state.columns, piles.columns);
    EXPECT_EQ(table->state.history, piles.history);
    EXPECT_EQ(table->cardLayer->getChildrenCount(), 52u);
    EXPECT_EQ(app.file("save.adv"), file);
}

TEST(GameSheet, NewGameKindsDealFromTheirLists) {
    const auto& easy = GameCodes::easyCodes();
    const auto& hard = GameCodes::hardCodes();
    struct Case {
        const char* key;
        // Which code gets dealt is not known beforehand, so each kind is judged by a condition on
        // the code and not by an expected value.
        std::function<bool(int)> fits;
    };
    const Case cases[] = {
        {"Common_NewEasy", [&](int code) { return std::find(easy.begin(), easy.end(), code) != easy.end(); }},
        {"Common_NewHard", [&](int code) { return std::find(hard.begin(), hard.end(), code) != hard.end(); }},
        {"Common_NewRandom",
         [](int code) { return code >= 1 && code <= 1000000 && !GameCodes::isExcluded(code); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        AppRun app;
        launchDealt(app);
        makeAMove(app); // an abandoned game
        app.chooseGame(text(c.key));
        const int code = Global::GetInstance()->curGameCode;
        EXPECT_TRUE(c.fits(code)) << code;
        HelloWorld* table = app.table();
        EXPECT_EQ(table->gameState, HelloWorld::kStatePlaying);
        EXPECT_TRUE(table->state.history.empty());
        EXPECT_EQ(table->state.columns, TableState::fromDeal(code).columns);
        app.stepSeconds(3.0f);
        app.settle();
        EXPECT_EQ(table->cardLayer->getChildrenCount(), 52u);
        EXPECT_EQ(savedGame().gameCode, code);
    }
}

TEST(GameSheet, FromAnEmptyTableToANewGame) {
    // What a finished game leaves: no saved game, games won before. The bar is up with nothing dealt.
    AppRun app;
    // Games on record mean that this is not a first start, so the launch deals nothing by itself.
    // That is also why launchDealt is not used here.
    app.putPlayed({25904});
    app.launch();
    app.stepSeconds(0.5f);
    HelloWorld* table = app.table();
    EXPECT_EQ(table->gameState, HelloWorld::kStateNoGame);
    EXPECT_EQ(table->cardLayer->getChildrenCount(), 0u);
    EXPECT_EQ(table->statusBar->getTag(), 1);
    EXPECT_FALSE(app.file("save.adv").has_value());

    app.chooseGame(text("Common_NewEasy"));
    EXPECT_EQ(table->gameState, HelloWorld::kStatePlaying);
    EXPECT_GT(Global::GetInstance()->curGameCode, 0);
    app.stepSeconds(3.0f);
    app.settle();
    EXPECT_EQ(table->cardLayer->getChildrenCount(), 52u);
}

TEST(GameSheet, ReplayDealsTheSameGameFromZero) {
    AppRun app;
    launchDealt(app);
    HelloWorld* table = app.table();
    const int code = Global::GetInstance()->curGameCode;
    makeAMove(app);
    makeAMove(app);
    app.stepSeconds(5.0f);
    // Ensures that there is time on the clock to clear. Without it the zero checks below could
    // pass though replay had reset nothing.
    ASSERT_GT(table->elapsedSeconds, 4.0f);

    app.chooseGame(text("Common_NewReplay"));
    EXPECT_EQ(Global::GetInstance()->curGameCode, code);
    EXPECT_EQ(table->state.columns, TableState::fromDeal(code).columns);
    EXPECT_TRUE(table->state.history.empty());
    EXPECT_EQ(table->scoreText, "0");
    EXPECT_EQ(table->movesText, "0");
    // An exact comparison is meant here: the clock must be set to zero and stay there until the
    // next touch, so even one counted frame would fail it.
    EXPECT_EQ(table->elapsedSeconds, 0.0f);
    EXPECT_EQ(table->timeLabel->getString(), "0:00");
    EXPECT_FALSE(table->timerRunning);
    app.stepSeconds(3.0f);
    app.settle();
    for (int c = 0; c < 8; ++c)
        for (size_t r = 0; r < table->state.columns[c].size(); ++r)
            EXPECT_EQ(table->findCardSp(table->state.columns[c][r])->getPosition(),
                      table->laidPosition(c, static_cast<int>(r)));
}

TEST(SettingsSheet, ExitRowPressedTwiceSavesAndEnds) {
    AppRun app;
    launchDealt(app);
    makeAMove(app);
    app.tapStatusButton(HelloWorld::kButtonSettings);
    // A row that asks twice is named by both its texts joined with the marker, and is found by
    // that whole string, while its label shows one text at a time.
    const std::string exitItem =
        text("Common_Exit") + BottomMenu::kPressAgainMarker + text("Common_ExitAgain");
    MenuItemSpritePro* exitRow = app.row(exitItem);
    ASSERT_NE(exitRow, nullptr);
    app.stepSeconds(0.4f);
    app.driver().tapNode(exitRow);
    // The first press only swaps the label for the second text. The sheet stays open, so the same
    // row can be pressed again.
    EXPECT_EQ(exitRow->getLabel()->getString(), text("Common_ExitAgain"));
    EXPECT_FALSE(eng::Director::getInstance()->isEnding());

    app.choose(exitRow);
    EXPECT_TRUE(eng::Director::getInstance()->isEnding());
    EXPECT_TRUE(matchesTable(savedGame(), app.table()));
}

TEST(SettingsSheet, RecordsRowAsksForAnInterstitial) {
    AppRun app;
    launchDealt(app);
    app.tapStatusButton(HelloWorld::kButtonSettings);
    ASSERT_NE(app.row(text("Common_Sound_On") + BottomMenu::kCheckboxMarker + text("Common_Sound_Off")),
              nullptr);
    // The bridge is shared by the whole program and may hold calls from the launch. Clearing them
    // leaves only what choosing the row brings about.
    DesktopHostBridge::instance().clearCalls();
    app.choose(app.row(text("Common_Record")));
    const auto calls = DesktopHostBridge::instance().calls();
    // Counts this one method alone, so other calls to the host do no harm, but a second request
    // would fail.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const auto& call) { return call.method == "showInter"; }),
              1);
    EXPECT_EQ(app.table()->gameState, HelloWorld::kStatePlaying);
}

TEST(SettingsSheet, HelpAndScoringRowsOpenTheirTextPanels) {
    for (const char* row : {"Common_Help", "Common_Scoring"}) {
        SCOPED_TRACE(row);
        AppRun app;
        launchDealt(app);
        // One side is made a std::string so that the characters are compared; two plain char
        // pointers would be compared by address.
        const std::string body = row == std::string("Common_Help")
                                     ? text("Help_Content1") + text("Help_Content2") + text("Help_Content3")
                                     : text("Scoring_Content");
        HelloWorld* table = app.table();
        app.tapStatusButton(HelloWorld::kButtonSettings);
        app.choose(app.row(text(row)));
        app.step();
        TextLayer* panel = nullptr;
        for (eng::Node* child : table->getChildren())
            if (auto* p = dynamic_cast<TextLayer*>(child)) panel = p;
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getLocalZOrder(), TextLayer::kZOrder);
        // Searches for a single label holding the entire text, so the three parts of the help must
        // be joined in one label and in this order.
        EXPECT_NE(app.driver().find([&](eng::Node* n) {
            auto* label = dynamic_cast<eng::Label*>(n);
            return label && label->getString() == body;
        }),
                  nullptr);

        // The back key closes the panel, and the table behind arms its exit.
        app.driver().keyRelease(eng::KeyCode::Back);
        app.step();
        EXPECT_TRUE(table->exitArmed);
        // The panel may have been freed by now, so the table's children are searched afresh and
        // the old pointer is not touched. One frame must be enough for it to go.
        bool open = false;
        for (eng::Node* child : table->getChildren())
            open = open || dynamic_cast<TextLayer*>(child);
        EXPECT_FALSE(open);
    }
}
