// Auto-complete through the app: the offer, the timer's picks, the landing chimes, stopping and winning.
#include "AppRun.h"

#include "BottomMenu.h"
#include "SavedGame.h"
#include "Solver.h"

#include "Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace fctest;

namespace {

SaveLayout orderedLayout() {
    SaveLayout layout;
    layout.columns = orderedColumns();
    return layout;
}

std::vector<std::string> chimes(const std::vector<std::string>& sounds) {
    std::vector<std::string> out;
    for (const std::string& s : sounds)
        if (s.rfind("score", 0) == 0 || s == "harp.mp3") out.push_back(s);
    return out;
}

void stepUntilWon(AppRun& app, float maxSeconds) {
    for (float t = 0; t < maxSeconds && app.table()->gameState != HelloWorld::kStateWon; t += 1.0f / 60)
        app.step();
}

} // namespace

TEST(AutoComplete, OfferedOnceAnOrderingMoveEndsAndStartsFromTheSheet) {
    AppRun app;
    app.putSave(orderedLayout());
    app.launch();
    EXPECT_EQ(app.sheet(), nullptr) << "a restored table asks nothing until a move ends";

    app.tapCard(card('s', 1));
    ASSERT_NE(app.sheet(), nullptr);
    EXPECT_TRUE(app.table()->autoCompleteOffered);
    ASSERT_NE(app.row(text("Common_AutoCom")), nullptr);
    EXPECT_NE(app.cancelRow(), nullptr);

    app.choose(app.row(text("Common_AutoCom")));
    EXPECT_EQ(app.table()->gameState, HelloWorld::kStateAutoCompleting);
    stepUntilWon(app, 15);
    EXPECT_EQ(app.table()->gameState, HelloWorld::kStateWon);
    EXPECT_EQ(app.table()->state.foundationCardCount(), 52);
    // One tapped card plus 51 played by the timer, each one move and ten points.
    EXPECT_EQ(app.table()->movesText, "52");
    EXPECT_EQ(app.table()->scoreText, "520");
    EXPECT_EQ(app.table()->state.history.size(), 1u) << "the timer's moves are not recorded";

    // The win detection saved the finished game before the table left play.
    SavedGame saved;
    ASSERT_TRUE(saved.load());
    EXPECT_EQ(saved.foundations, app.table()->state.foundations);
    EXPECT_EQ(saved.movesText, "52");
}

// A restored game one card from the end: that card's move wins, and the celebration shows alone.
TEST(AutoComplete, TheMoveThatWinsARestoredGameOffersNothing) {
    SaveLayout layout = lastCardLayout(4);
    layout.score = "510";
    layout.moves = "51";
    for (bool tap : {true, false}) {
        SCOPED_TRACE(tap ? "tapped" : "dragged");
        AppRun app;
        app.putSave(layout);
        app.launch();
        HelloWorld* table = app.table();
        if (tap)
            app.tapCard(card('s', 13));
        else
            app.dragCardTo(card('s', 13), table->foundationSlotPosition(3));
        EXPECT_EQ(app.sheet(), nullptr) << "no offer to finish";
        EXPECT_FALSE(table->autoCompleteOffered);
        app.step();
        EXPECT_EQ(table->gameState, HelloWorld::kStateWon);
        EXPECT_EQ(table->scoreText, "520");
        app.stepSeconds(3.0f);
        EXPECT_EQ(app.sheet(), nullptr) << "the celebration plays uncovered";
    }
}

TEST(AutoComplete, LandingChimesClimbToTenThenHarpEverySixth) {
    AppRun app;
    app.putSave(orderedLayout());
    app.launch();
    app.clearSounds();
    app.tapCard(card('s', 1));
    app.choose(app.row(text("Common_AutoCom")));
    stepUntilWon(app, 15);
    app.settle();

    const std::vector<std::string> heard = chimes(app.sounds());
    ASSERT_EQ(heard.size(), 52u) << "one chime per foundation landing";
    const std::vector<std::string> firstSeventeen = {
        "score1.wav",  "score2.wav",  "score3.wav",  "score4.wav",  "score5.wav",  "score6.wav",
        "score7.wav",  "score8.wav",  "score9.wav",  "score10.wav", "score10.wav", "score10.wav",
        "score10.wav", "score10.wav", "score10.wav", "harp.mp3",    "score10.wav"};
    EXPECT_EQ(std::vector<std::string>(heard.begin(), heard.begin() + 17), firstSeventeen);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "harp.mp3"), 7) << "landings 16, 22, ... 52";
}

TEST(AutoComplete, APauseOfTenSecondsStartsTheChimeAgain) {
    struct Case {
        float pause;
        const char* third;
    };
    for (const Case& c : {Case{9.0f, "score3.wav"}, Case{10.2f, "score1.wav"}}) {
        SCOPED_TRACE(c.pause);
        AppRun app;
        app.putSave(stuckLayout());
        app.launch();
        app.clearSounds();
        app.tapCard(card('s', 1));
        app.settle();
        app.tapCard(card('h', 1));
        app.settle();
        app.stepSeconds(c.pause);
        app.tapCard(card('c', 1));
        app.settle();
        EXPECT_EQ(chimes(app.sounds()), (std::vector<std::string>{"score1.wav", "score2.wav", c.third}));
        EXPECT_EQ(app.sheet(), nullptr) << "column 5 is still out of order";
    }
}

TEST(AutoComplete, TheLastPlayableCandidateGoesFirst) {
    // Every column in order with the ace of hearts in a free cell: the question is still asked, and the
    // ace of spades on column 7 goes up before the ace of hearts in cell 0.
    SaveLayout layout = orderedLayout();
    layout.columns[0].pop_back(); // ace of spades
    layout.columns[1].pop_back(); // ace of hearts
    layout.columns[7] = {card('s', 1)};
    layout.cells[0] = card('h', 1);
    AppRun app;
    app.putSave(layout);
    app.launch();

    app.tapCard(card('c', 1)); // the move that ends with the offer
    ASSERT_NE(app.sheet(), nullptr);
    app.choose(app.row(text("Common_AutoCom")));
    HelloWorld* table = app.table();
    for (int i = 0; i < 60 && table->state.foundationCardCount() < 2; ++i)
        app.step();
    ASSERT_EQ(table->state.foundationCardCount(), 2);
    EXPECT_GE(table->cardInFoundationIndex(card('s', 1)), 0);
    EXPECT_EQ(table->state.freeCells[0], card('h', 1));
    EXPECT_TRUE(table->state.columns[7].empty());
}

TEST(AutoComplete, CancelKeepsPlayingWithTheCompleteButtonAndAsksNoMore) {
    AppRun app;
    app.putSave(orderedLayout());
    app.launch();
    app.tapCard(card('s', 1));
    app.choose(app.cancelRow());

    HelloWorld* table = app.table();
    EXPECT_EQ(app.sheet(), nullptr);
    EXPECT_EQ(table->gameState, HelloWorld::kStatePlaying);
    app.showStatusBar();
    EXPECT_TRUE(app.statusButtonShown(HelloWorld::kButtonComplete));
    EXPECT_FALSE(app.statusButtonShown(HelloWorld::kButtonGame));

    app.tapCard(card('h', 1));
    app.settle();
    EXPECT_EQ(table->state.foundationCardCount(), 2);
    EXPECT_EQ(app.sheet(), nullptr) << "asked once per deal";

    app.tapStatusButton(HelloWorld::kButtonComplete);
    EXPECT_EQ(table->gameState, HelloWorld::kStateAutoCompleting);
    EXPECT_FALSE(app.statusButtonShown(HelloWorld::kButtonComplete));
    stepUntilWon(app, 15);
    EXPECT_EQ(table->gameState, HelloWorld::kStateWon);
}

TEST(AutoComplete, StoppingWithCardsLeftHandsTheTableBack) {
    // Ordered by one move, the offer declined, the move undone: the complete button still runs the
    // timer, which plays what it can and then gives the game back to the player.
    AppRun app;
    app.putSave(stuckLayout());
    app.launch();
    HelloWorld* table = app.table();
    app.tapCard(card('d', 3));
    ASSERT_NE(app.sheet(), nullptr);
    app.choose(app.cancelRow());
    app.driver().keyRelease(eng::KeyCode::Undo);
    app.settle();
    ASSERT_FALSE(table->state.isOrdered());

    app.tapStatusButton(HelloWorld::kButtonComplete);
    app.stepSeconds(12);
    EXPECT_EQ(table->gameState, HelloWorld::kStatePlaying);
    EXPECT_LT(table->state.foundationCardCount(), 52);
    // Spades and hearts, the ace and two of clubs.
    EXPECT_EQ(table->state.foundationCardCount(), 28);
    app.showStatusBar();
    EXPECT_TRUE(app.statusButtonShown(HelloWorld::kButtonComplete));

    // The player carries on: the 3 of diamonds goes back onto the 4 of clubs and the rest finishes.
    app.tapCard(card('d', 3));
    app.settle();
    EXPECT_EQ(table->state.columns[3].back(), card('d', 3));
    app.tapStatusButton(HelloWorld::kButtonComplete);
    stepUntilWon(app, 15);
    EXPECT_EQ(table->gameState, HelloWorld::kStateWon);
}

TEST(AutoComplete, ARealDealPlayedUntilOrderedFinishesByItself) {
    constexpr int kGame = 1;
    const auto solution = solveDeal(kGame);
    ASSERT_TRUE(solution.has_value());

    // The table one move before every column is in order, and that move.
    TableState table = TableState::fromDeal(kGame);
    std::optional<SolverMove> ordering;
    TableState before;
    for (const SolverMove& move : *solution) {
        before = table;
        ASSERT_TRUE(replaySolution(table, {move}));
        if (table.isOrdered()) {
            ordering = move;
            break;
        }
    }
    ASSERT_TRUE(ordering.has_value());

    AppRun app;
    SaveLayout layout = SaveLayout::fromTable(before, kGame);
    layout.moves = std::to_string(before.history.size());
    app.putSave(layout);
    app.launch();
    HelloWorld* hw = app.table();

    // Drag the move's first card by its top strip onto its destination.
    eng::Sprite* moving = hw->findCardSp(ordering->code);
    ASSERT_NE(moving, nullptr);
    const eng::Vec2 grab(hw->cardSize.width * 0.5f, -12.0f);
    eng::Vec2 destination;
    const PileRef to = ordering->to;
    if (to.kind == PileRef::Foundation) {
        destination = hw->foundationSlotPosition(to.index);
    } else if (to.kind == PileRef::Cell) {
        destination = hw->cellSlotPosition(to.index);
    } else if (before.columns[to.index].empty()) {
        destination = hw->laidPosition(to.index, 0);
    } else {
        destination = hw->findCardSp(before.columns[to.index].back())->getPosition() - eng::Vec2(0, 50);
    }
    app.driver().drag(moving->getPosition() + grab, destination + grab, 10);
    app.settle();
    ASSERT_EQ(hw->state.history.size(), before.history.size() + 1) << ordering->describe();
    ASSERT_TRUE(hw->state.isOrdered());

    ASSERT_NE(app.sheet(), nullptr);
    app.choose(app.row(text("Common_AutoCom")));
    stepUntilWon(app, 20);
    EXPECT_EQ(hw->gameState, HelloWorld::kStateWon);
    EXPECT_EQ(hw->state.foundationCardCount(), 52);
    EXPECT_TRUE(hw->state.isConsistent());
}
