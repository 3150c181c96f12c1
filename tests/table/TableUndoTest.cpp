// Undo on the card table by button and key: where cards go back, its cost, once per frame, the button.
#include "TableFixture.h"

#include "Actions.h"

namespace {
// Makes moves by tap or drag on hand-made piles or a fresh deal, takes them back by button or key,
// then compares piles, counters, history and sprite positions. Piles and history change as soon as
// the input is handled while the sprites are still to travel, so the tests call settle() before
// they read positions. The history holds one entry per move, even for a run of several cards, and
// each accepted undo removes the newest one. Two tests cover undos that must be refused: a second
// one in the same frame, and one while a card is held.
void pressUndoButton(eng::TestDriver& driver, HelloWorld* t) {
    // The button rides on the status bar: show the bar first if it is down.
    if (t->statusBar->getTag() == 0) {
        driver.tap(320, 400);
        driver.stepSeconds(0.5f);
    }
    // ASSERT_TRUE leaves only this helper, which must therefore return void; the calling test
    // carries on after a failure here.
    ASSERT_TRUE(eng::TestDriver::isShown(t->statusMenu->getChildByTag(HelloWorld::kButtonUndo)));
    ASSERT_TRUE(driver.tapNode(t->statusMenu->getChildByTag(HelloWorld::kButtonUndo)));
}
} // namespace

struct FoundationUndoCase {
    const char* name;
    const char* scoreBefore; // score before the card goes home
    const char* scoreAfter;  // after it comes back
    // True starts the ace in free cell 1 instead of on column 3, so the undo must return it to
    // another kind of pile.
    bool fromCell;
};
// Cases show by name in test listings.
void PrintTo(const FoundationUndoCase& c, std::ostream* os) {
    *os << c.name;
}

class FoundationUndoTest : public TableTest, public ::testing::WithParamInterface<FoundationUndoCase> {};

// Going home earns 10 and the undo takes 15: 20 becomes 30, then 15; 40 becomes 50, then 35; 3
// becomes 13 and would drop to -2, so it stops at 0.
TEST_P(FoundationUndoTest, TakesTheCardBackAndCostsFifteenNeverBelowZero) {
    const FoundationUndoCase& c = GetParam();
    TableState piles;
    piles.columns[3] = {card("Kc"), card("Qd"), card("Jc"), card("9s"), card("8d"), card("4c"), card("Ah")};
    piles.columns[5] = {card("Ks")};
    // The ace changes place rather than being copied, because a card may lie in only one pile;
    // column 3 then ends in the 4c.
    if (c.fromCell) piles.columns[3].pop_back(), piles.freeCells[1] = card("Ah");
    setTable(piles);
    HelloWorld* t = table();
    t->setScoreText(c.scoreBefore);

    tapCard(card("Ah"));
    ASSERT_EQ(t->state.foundations[0], std::vector<int>{card("Ah")});
    ASSERT_EQ(t->movesText, "1");

    pressUndoButton(*driver, t);
    settle();
    if (c.fromCell) {
        EXPECT_EQ(t->state.freeCells[1], card("Ah"));
        EXPECT_EQ(sprite(card("Ah"))->getPosition(), t->cellSlotPosition(1));
    } else {
        // Six cards lay above the ace in the column, so it must be the seventh again, which is row
        // 6 counted from 0.
        EXPECT_EQ(t->state.columns[3].size(), 7u);
        EXPECT_EQ(t->state.columns[3].back(), card("Ah"));
        // 50 below the card that was on top before.
        EXPECT_EQ(sprite(card("Ah"))->getPosition(), t->laidPosition(3, 6));
    }
    EXPECT_TRUE(t->state.foundations[0].empty());
    EXPECT_EQ(t->scoreText, c.scoreAfter);
    EXPECT_EQ(t->scoreLabel->getString(), c.scoreAfter);
    EXPECT_EQ(t->movesText, "2"); // an undo counts as a move
    // The undo uses up the entry of the move and records none for itself, although it does raise
    // the move counter.
    EXPECT_TRUE(t->state.history.empty());
    EXPECT_EQ(sounds("undo.wav"), 1);
    EXPECT_EQ(sprite(card("Ah"))->getLocalZOrder(), 0);
}

INSTANTIATE_TEST_SUITE_P(Score, FoundationUndoTest,
                         ::testing::Values(FoundationUndoCase{"FromColumn", "20", "15", false},
                                           FoundationUndoCase{"FromColumnClamped", "3", "0", false},
                                           FoundationUndoCase{"FromCell", "40", "35", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableTest, UndoOfFreeCellToFreeCellIsFree) {
    TableState piles;
    piles.columns[0] = {card("Kc")};
    piles.freeCells[0] = card("5h");
    setTable(piles);
    HelloWorld* t = table();
    t->setScoreText("30");

    // A drag names the target cell, whereas a tap would leave the choice of destination to the
    // table.
    dragCardTo(card("5h"), t->cellSlotPosition(2));
    ASSERT_EQ(t->state.freeCells[2], card("5h"));
    driver->keyRelease(eng::KeyCode::Undo);
    settle();

    EXPECT_EQ(t->state.freeCells[0], card("5h"));
    EXPECT_EQ(t->state.freeCells[2], -1);
    EXPECT_EQ(sprite(card("5h"))->getPosition(), t->cellSlotPosition(0));
    EXPECT_EQ(t->scoreText, "30");
    // Neither the shift between cells nor its undo is counted, so the counter never leaves 0.
    EXPECT_EQ(t->movesText, "0");
    EXPECT_TRUE(t->state.history.empty());
}

// The tap on the 9h takes the whole run of three onto the Ts, making five cards there. The undo
// must lift exactly three again: one fewer would split the run, one more would drag the Ts along.
TEST_F(TableTest, UndoOfThreeCardRunPutsExactlyThoseBackInOrder) {
    TableState piles;
    piles.columns[1] = {card("Kc"), card("9h"), card("8s"), card("7h")};
    piles.columns[6] = {card("Kd"), card("Ts")};
    setTable(piles);
    HelloWorld* t = table();

    tapCard(card("9h"));
    ASSERT_EQ(t->state.columns[6].size(), 5u);
    driver->keyRelease(eng::KeyCode::Undo);
    settle();

    const std::vector<int> run = {card("9h"), card("8s"), card("7h")};
    EXPECT_EQ(t->state.columns[1], (std::vector<int>{card("Kc"), card("9h"), card("8s"), card("7h")}));
    EXPECT_EQ(t->state.columns[6], (std::vector<int>{card("Kd"), card("Ts")}));
    // The Kc keeps row 0 of column 1, so the run lies on rows 1 to 3.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(sprite(run[r])->getPosition(), t->laidPosition(1, r + 1)) << r;
    // The run counts as one move whatever its length, and the undo as another.
    EXPECT_EQ(t->movesText, "2");
    EXPECT_EQ(t->scoreText, "0");
}

// The moves come back newest first: the 4s leaves the five in the first frame, and only a later
// frame lets the 5h return to column 0.
TEST_F(TableTest, TwoUndosInOneFrameUndoOneMove) {
    TableState piles;
    piles.columns[0] = {card("Kc"), card("5h")};
    piles.columns[1] = {card("Kd"), card("4s")};
    setTable(piles);
    HelloWorld* t = table();
    tapCard(card("5h")); // to an empty column
    tapCard(card("4s")); // onto the five
    ASSERT_EQ(t->state.history.size(), 2u);

    driver->keyRelease(eng::KeyCode::Undo);
    driver->keyRelease(eng::KeyCode::Undo);
    EXPECT_EQ(t->state.history.size(), 1u);
    EXPECT_EQ(t->state.columns[1].back(), card("4s"));
    // This frame is what allows another undo; without it the third key would be ignored like the
    // second.
    driver->step();
    driver->keyRelease(eng::KeyCode::Undo);
    EXPECT_TRUE(t->state.history.empty());
    settle();
    EXPECT_EQ(t->state.columns[0], (std::vector<int>{card("Kc"), card("5h")}));
    EXPECT_EQ(sprite(card("5h"))->getPosition(), t->laidPosition(0, 1));
    EXPECT_EQ(sprite(card("4s"))->getPosition(), t->laidPosition(1, 1));
}

// The button's visibility must follow the history both ways: hidden on a fresh deal, shown after
// one move, hidden again once that move is undone.
TEST_F(TableTest, UndoButtonShowsExactlyWhileThereIsAMoveToTakeBack) {
    HelloWorld* t = table();
    eng::Node* undo = statusButton(HelloWorld::kButtonUndo);
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->isVisible());
    EXPECT_TRUE(statusButton(HelloWorld::kButtonSettings)->isVisible());
    EXPECT_TRUE(statusButton(HelloWorld::kButtonGame)->isVisible());
    EXPECT_FALSE(statusButton(HelloWorld::kButtonComplete)->isVisible());

    // Nothing to take back: the key does nothing.
    const std::string moves = t->movesText;
    driver->keyRelease(eng::KeyCode::Undo);
    EXPECT_EQ(t->movesText, moves);
    EXPECT_EQ(sounds("undo.wav"), 0);

    // The exposed card of every dealt column can go somewhere (a free cell at worst).
    tapCard(t->state.columns[0].back());
    ASSERT_EQ(t->state.history.size(), 1u);
    EXPECT_TRUE(undo->isVisible());

    pressUndoButton(*driver, t);
    EXPECT_TRUE(t->state.history.empty());
    EXPECT_FALSE(undo->isVisible());
}

TEST_F(TableTest, UndoWaitsWhileCardsAreCarried) {
    TableState piles;
    piles.columns[0] = {card("Kc"), card("5h")};
    piles.columns[1] = {card("Kd"), card("4s")};
    setTable(piles);
    HelloWorld* t = table();
    tapCard(card("5h"));
    ASSERT_EQ(t->state.columns[2], std::vector<int>{card("5h")});

    // The undo key while the five is held: the move in the making keeps its one source.
    const eng::Vec2 from = grip(card("4s"));
    driver->touchDown(from.x, from.y);
    driver->step();
    driver->keyRelease(eng::KeyCode::Undo);
    // An accepted undo would have emptied the history here and taken the five away from column 2.
    EXPECT_EQ(t->state.history.size(), 1u);
    // Lifting at the point of touch makes this a tap, so the 4s goes onto the five.
    driver->touchUp(from.x, from.y);
    settle();
    EXPECT_EQ(t->state.columns[2], (std::vector<int>{card("5h"), card("4s")}));
    // Two entries after the lift show that the key was dropped and not kept for later.
    EXPECT_EQ(t->state.history.size(), 2u);
    EXPECT_EQ(t->state.columns[0], std::vector<int>{card("Kc")});
    EXPECT_EQ(t->state.columns[1], std::vector<int>{card("Kd")});
}
