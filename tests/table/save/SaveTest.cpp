// The game in progress across app launches: what "save.adv" brings back, damaged files, the first start.
#include "AppRun.h"

#include "GameCodes.h"
#include "Global.h"
#include "SavedGame.h"

#include "ImageLibrary.h"
#include "Label.h"
#include "Log.h"
#include "Sprite.h"
#include "SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

using namespace fctest;

namespace {

struct Snapshot {
    TableState piles;
    std::string score, moves;
};

Snapshot snapshot(const HelloWorld* table) {
    return {table->state, table->scoreText, table->movesText};
}

// Every pile's card has one sprite, at rest where its pile shows it; a restore lays them without flights.
void expectCardsLaidOut(const HelloWorld* table, bool restored = true) {
    const TableState& s = table->state;
    size_t cards = 0;
    auto expectAt = [&](int code, const eng::Vec2& at) {
        ++cards;
        eng::Sprite* sprite = table->findCardSp(code);
        ASSERT_NE(sprite, nullptr) << code;
        EXPECT_EQ(sprite->getPosition(), at) << code;
        if (restored) {
            EXPECT_TRUE(sprite->getName().empty()) << code;
        }
    };
    for (int f = 0; f < 4; ++f)
        for (int code : s.foundations[f])
            expectAt(code, table->foundationSlotPosition(f));
    for (int j = 0; j < 4; ++j)
        if (s.freeCells[j] >= 0) expectAt(s.freeCells[j], table->cellSlotPosition(j));
    for (int c = 0; c < 8; ++c)
        for (size_t r = 0; r < s.columns[c].size(); ++r)
            expectAt(s.columns[c][r], table->laidPosition(c, static_cast<int>(r)));
    EXPECT_EQ(table->cardLayer->getChildrenCount(), cards);
}

// A table of every card: the ace and two of clubs and the ace of hearts up, the king of spades in cell 3
// and the queen of diamonds in cell 0, the rest dealt round the columns.
SaveLayout handMadeLayout() {
    SaveLayout layout;
    layout.foundations[0] = {card('c', 1), card('c', 2)};
    layout.foundations[2] = {card('h', 1)};
    layout.cells[0] = card('d', 12);
    layout.cells[3] = card('s', 13);
    const std::vector<int> placed = {card('c', 1), card('c', 2), card('h', 1), card('d', 12), card('s', 13)};
    int next = 0;
    for (int suit = 0; suit < 4; ++suit)
        for (int rank = 0; rank < 13; ++rank) {
            const int code = suit * 16 + rank;
            if (std::find(placed.begin(), placed.end(), code) != placed.end()) continue;
            layout.columns[next++ % 8].push_back(code);
        }
    layout.gameCode = 617;
    layout.score = "30";
    layout.seconds = 75;
    layout.moves = "41";
    layout.history = {"32 (3,4)1", "33 0"};
    return layout;
}

} // namespace

TEST(SavedGame, LeavingAndStartingAgainBringsEverythingBackAndUndoWalksTheHistory) {
    DataDir dir;
    std::vector<Snapshot> before; // the table before each move
    Snapshot last;
    {
        AppRun app(dir.path());
        SaveLayout start = stuckLayout();
        start.gameCode = 1234;
        app.putSave(start);
        app.launch();
        app.driver().setRenderingEnabled(false);
        HelloWorld* table = app.table();
        // Aces and twos up, the 2 of diamonds onto the 3 of spades, the 4 of diamonds to an empty column.
        for (int code : {card('s', 1), card('h', 1), card('h', 2), card('s', 2), card('c', 1), card('c', 2),
                         card('d', 2), card('d', 4)}) {
            before.push_back(snapshot(table));
            app.tapCard(code);
            app.settle();
            ASSERT_EQ(table->state.history.size(), before.size()) << "card " << code << " did not move";
        }
        ASSERT_EQ(app.sheet(), nullptr);
        app.stepSeconds(75.9f - table->elapsedSeconds);
        last = snapshot(table);
        app.driver().enterBackground();
    }

    AppRun app(dir.path());
    app.launch();
    HelloWorld* table = app.table();
    EXPECT_EQ(table->gameState, HelloWorld::kStatePlaying);
    EXPECT_EQ(Global::GetInstance()->curGameCode, 1234);
    EXPECT_EQ(table->gameNumberLabel->getString(), "1234");
    EXPECT_EQ(table->state.foundations, last.piles.foundations);
    EXPECT_EQ(table->state.freeCells, last.piles.freeCells);
    EXPECT_EQ(table->state.columns, last.piles.columns);
    EXPECT_EQ(table->state.history, last.piles.history);
    EXPECT_EQ(table->scoreText, last.score);
    EXPECT_EQ(table->scoreLabel->getString(), last.score);
    EXPECT_EQ(table->movesText, last.moves);
    EXPECT_EQ(table->movesLabel->getString(), last.moves);
    EXPECT_EQ(table->elapsedSeconds, 75.0f);
    EXPECT_EQ(table->timeLabel->getString(), "1:15");
    EXPECT_FALSE(table->timerRunning);
    expectCardsLaidOut(table);

    app.showStatusBar();
    EXPECT_TRUE(app.statusButtonShown(HelloWorld::kButtonUndo));
    while (!before.empty()) {
        SCOPED_TRACE(before.size());
        app.driver().keyRelease(eng::KeyCode::Undo);
        app.settle();
        const Snapshot& want = before.back();
        EXPECT_EQ(table->state.foundations, want.piles.foundations);
        EXPECT_EQ(table->state.freeCells, want.piles.freeCells);
        EXPECT_EQ(table->state.columns, want.piles.columns);
        EXPECT_EQ(table->state.history, want.piles.history);
        before.pop_back();
    }
    expectCardsLaidOut(table, false);
    EXPECT_EQ(table->scoreText, "0") << "every undo costs, never below zero";
}

TEST(SavedGame, AFileWrittenByteByByteRestoresExactly) {
    const SaveLayout layout = handMadeLayout();
    AppRun app;
    app.putSave(layout);
    app.launch();
    HelloWorld* table = app.table();

    EXPECT_EQ(table->gameState, HelloWorld::kStatePlaying);
    EXPECT_EQ(table->state.foundations, layout.foundations);
    EXPECT_EQ(table->state.freeCells, layout.cells);
    EXPECT_EQ(table->state.columns, layout.columns);
    EXPECT_EQ(table->state.history, layout.history);
    EXPECT_EQ(Global::GetInstance()->curGameCode, 617);
    EXPECT_EQ(table->gameNumberLabel->getString(), "617");
    EXPECT_EQ(table->scoreLabel->getString(), "30");
    EXPECT_EQ(table->movesLabel->getString(), "41");
    EXPECT_EQ(table->timeLabel->getString(), "1:15");
    EXPECT_EQ(table->findCardSp(card('s', 13))->getPosition(), table->cellSlotPosition(3));
    EXPECT_EQ(table->findCardSp(card('h', 1))->getPosition(), table->foundationSlotPosition(2));
    expectCardsLaidOut(table);
    // The clubs foundation draws its top card last.
    const auto& cards = table->cardLayer->getChildren();
    const auto at = [&](int code) { return std::find(cards.begin(), cards.end(), table->findCardSp(code)); };
    EXPECT_LT(at(card('c', 1)), at(card('c', 2)));

    // Saved again as it stands, the file is the same bytes.
    const auto file = app.file("save.adv");
    app.driver().enterBackground();
    EXPECT_EQ(app.file("save.adv"), file);
    EXPECT_EQ(file, layout.encode().base64());
}

// A clock at the largest time a file can hold is shown and saved again as that time.
TEST(SavedGame, TheLargestTimeIsSavedAgainAsItself) {
    SaveLayout layout = handMadeLayout();
    layout.seconds = 2147483647;
    AppRun app;
    app.putSave(layout);
    app.launch();
    EXPECT_EQ(app.table()->timeLabel->getString(), GameSession::clockText(2147483647));
    app.driver().enterBackground();
    EXPECT_EQ(app.file("save.adv"), layout.encode().base64());
}

TEST(SavedGame, DamagedFilesCountAsNoSavedGame) {
    struct Case {
        const char* what;
        std::function<std::string()> file;
    };
    auto withColumn0 = [](std::vector<int> column) {
        SaveLayout layout = handMadeLayout();
        layout.columns[0] = std::move(column);
        return layout.encode().base64();
    };
    const Case cases[] = {
        {"rank 13 is no card", [&] { return withColumn0({card('s', 13) + 1}); }},
        {"suit 4 is no card", [&] { return withColumn0({64}); }},
        {"negative code in a column", [&] { return withColumn0({-1}); }},
        {"the same card twice", [&] { return withColumn0({card('h', 1)}); }},
        {"a free cell holding a column's card",
         [] {
             SaveLayout layout = handMadeLayout();
             layout.cells[1] = layout.columns[5].front();
             return layout.encode().base64();
         }},
        {"not Base64", [] { return std::string("!!not*base64!!"); }},
        {"empty", [] { return std::string(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppRun app;
        app.putPlayed({617});
        app.putFile("save.adv", c.file());
        app.launch();
        HelloWorld* table = app.table();
        EXPECT_EQ(table->gameState, HelloWorld::kStateNoGame);
        EXPECT_EQ(table->cardLayer->getChildrenCount(), 0u);
        EXPECT_EQ(table->statusBar->getTag(), 1);
        EXPECT_TRUE(table->state.history.empty());
        // Nothing on the table to play, and a new game still starts from the sheet.
        app.chooseGame(text("Common_NewRandom"));
        EXPECT_EQ(table->gameState, HelloWorld::kStatePlaying);
    }
}

TEST(SavedGame, ADamagedFileOnTheFirstStartGivesAFreshEasyDeal) {
    AppRun app;
    SaveLayout layout = handMadeLayout();
    layout.cells[1] = layout.cells[0];
    app.putSave(layout);
    app.launch();
    HelloWorld* table = app.table();
    const int code = Global::GetInstance()->curGameCode;
    const auto& easy = GameCodes::easyCodes();
    EXPECT_NE(std::find(easy.begin(), easy.end(), code), easy.end());
    EXPECT_EQ(table->state.columns, TableState::fromDeal(code).columns);
    SavedGame saved;
    ASSERT_TRUE(saved.load());
    EXPECT_EQ(saved.gameCode, code);
    EXPECT_EQ(saved.columns, table->state.columns);
}

// On a first start the atlas's sheets are written only once the daily state and the first deal's save
// are, so the sheets' megabytes never take the room those need.
TEST(SavedGame, TheFirstStartWritesItsFilesBeforeTheAtlasSheets) {
    AppRun app("", true);
    const std::string dir = eng::FileUtils::getInstance()->getWritablePath();
    std::atomic<int> asked{0};
    std::atomic<bool> savedFirst{false};
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    frames->setFreeSpaceProbe([&](const std::string& d) {
        ++asked;
        savedFirst = std::filesystem::exists(d + "/save.adv") && std::filesystem::exists(d + "/daily.adv");
        return UINT64_MAX;
    });
    app.launch();
    frames->finishWriting();
    frames->setFreeSpaceProbe(nullptr);
    EXPECT_EQ(asked.load(), 1);
    EXPECT_TRUE(savedFirst.load());
    EXPECT_TRUE(std::filesystem::exists(dir + "/sprite.qoi.sheets"));
}

TEST(SavedGame, ATruncatedFileLaysOutWhatWasRead) {
    const SaveLayout layout = handMadeLayout();
    // Keep the foundations, the cells, columns 0 to 4 and the count and first two cards of column 5.
    size_t keep = 0;
    for (const auto& f : layout.foundations)
        keep += 4 + 4 * f.size();
    keep += 16;
    for (int c = 0; c < 5; ++c)
        keep += 4 + 4 * layout.columns[c].size();
    keep += 4 + 8;

    AppRun app;
    app.putFile("save.adv", FileBytes().raw(layout.encode().bytes().substr(0, keep)).base64());
    app.launch();
    HelloWorld* table = app.table();
    EXPECT_EQ(table->gameState, HelloWorld::kStatePlaying);
    EXPECT_EQ(table->state.foundations, layout.foundations);
    EXPECT_EQ(table->state.freeCells, layout.cells);
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(table->state.columns[c], layout.columns[c]);
    EXPECT_EQ(table->state.columns[5], (std::vector<int>{layout.columns[5][0], layout.columns[5][1]}));
    EXPECT_TRUE(table->state.columns[6].empty());
    EXPECT_TRUE(table->state.history.empty());
    EXPECT_EQ(table->timeLabel->getString(), "0:00");
    expectCardsLaidOut(table);
}

TEST(SavedGame, AGameSavedAtTheWinIsPlayingAtRestoreAndWonInTheFirstFrame) {
    SaveLayout layout;
    for (int suit = 0; suit < 4; ++suit)
        for (int rank = 0; rank < 13; ++rank)
            layout.foundations[suit].push_back(suit * 16 + rank);
    layout.score = "520";
    layout.moves = "90";
    AppRun app;
    app.putSave(layout);
    app.launchOnly();
    HelloWorld* table = app.table();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->gameState, HelloWorld::kStatePlaying);
    EXPECT_EQ(table->state.foundationCardCount(), 52);

    // Frames run through the splash hand-over; the first one that reaches the table's frame step
    // finds the win.
    bool tableRan = false;
    for (int i = 0; i < 120 && !tableRan; ++i) {
        tableRan = table->isRunning();
        app.step();
        if (!tableRan) {
            EXPECT_EQ(table->gameState, HelloWorld::kStatePlaying);
        }
    }
    ASSERT_TRUE(tableRan);
    EXPECT_EQ(table->gameState, HelloWorld::kStateWon);
    EXPECT_EQ(table->scoreText, "520");
    EXPECT_EQ(app.file("save.adv"), layout.encode().base64()) << "the save at the win holds the same game";
}

TEST(FirstStart, DealsAnEasyGameAndSavesItAtOnce) {
    AppRun app;
    app.launchOnly();
    HelloWorld* table = app.table();
    ASSERT_NE(table, nullptr);
    const int code = Global::GetInstance()->curGameCode;
    const auto& easy = GameCodes::easyCodes();
    EXPECT_NE(std::find(easy.begin(), easy.end(), code), easy.end());
    EXPECT_EQ(table->gameState, HelloWorld::kStatePlaying);
    SaveLayout dealt = SaveLayout::fromTable(TableState::fromDeal(code), code);
    EXPECT_EQ(app.file("save.adv"), dealt.encode().base64());
}

// A system without the picture library: the table has no pictures, as with an undecodable atlas, and
// says so once, but the game starts, runs and saves; a screenshot is refused, not a crash.
TEST(FirstStart, WithoutThePictureLibraryTheGameStillPlays) {
    eng::ImageLibrary::setFile("libno-such-image-library.so.0");
    std::vector<std::string> lines;
    eng::Log::setSink([&](const std::string& l) { lines.push_back(l); });
    {
        AppRun app("", true);
        app.launch();
        HelloWorld* table = app.table();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->gameState, HelloWorld::kStatePlaying);
        // No card has a sprite to tap; taps on the table and time passing break nothing.
        app.tapEmptyTable();
        app.stepSeconds(2);
        EXPECT_EQ(table->gameState, HelloWorld::kStatePlaying);
        EXPECT_FALSE(app.driver().screenshot(app.driver().dataDir() + "/shot.png"));
        const SaveLayout now = SaveLayout::fromTable(table->state, Global::GetInstance()->curGameCode);
        EXPECT_EQ(app.file("save.adv"), now.encode().base64());
    }
    eng::Log::setSink(nullptr);
    eng::ImageLibrary::setFile(nullptr);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("libno-such-image-library") != std::string::npos;
                            }),
              1)
        << "said once";
}
