// A whole deal won by taps and drags following a solver, and the picture of the table's status bar.
#include "TableFixture.h"

#include "Solver.h"

#include <cstdlib>
#include <filesystem>

namespace {
// Where a card dragged onto the pile is let go: its top-left corner on the pile's place.
eng::Vec2 dropCorner(HelloWorld* t, const PileRef& to) {
    switch (to.kind) {
    case PileRef::Foundation:
        return t->foundationSlotPosition(to.index);
    case PileRef::Cell:
        return t->cellSlotPosition(to.index);
    default: {
        const auto& column = t->state.columns[to.index];
        if (column.empty()) return t->laidPosition(to.index, 0);
        return t->findCardSp(column.back())->getPosition();
    }
    }
}
} // namespace

class WholeGameTest : public TableTest {
  protected:
    // Plays one move as a player would: a tap when the table would choose the solver's destination,
    // else a drag onto it. Leaves the finger's lift without a frame after it.
    void play(const SolverMove& move) {
        HelloWorld* t = table();
        ASSERT_EQ(t->state.movableRunFrom(move.code).size(), static_cast<size_t>(move.count))
            << move.describe();
        const eng::Vec2 from = grip(move.code);
        if (t->state.chooseTapDestination(move.code, move.count) == move.to) {
            driver->touchDown(from.x, from.y);
            driver->step();
            driver->touchUp(from.x, from.y);
            ++taps;
        } else {
            const eng::Vec2 to = from + (dropCorner(t, move.to) - sprite(move.code)->getPosition());
            driver->touchDown(from.x, from.y);
            driver->step();
            for (int i = 1; i <= 6; ++i) {
                driver->touchMove(from.x + (to.x - from.x) * i / 6, from.y + (to.y - from.y) * i / 6);
                driver->step();
            }
            driver->touchUp(to.x, to.y);
            ++drags;
        }
    }
    int taps = 0, drags = 0;
};

TEST_F(WholeGameTest, SolvedDealIsWonInTheFirstFrameAfterTheLastCardGoesHome) {
    HelloWorld* t = table();
    // Every card is played by hand here; the offer to finish by itself is answered elsewhere.
    t->autoCompleteOffered = true;
    const auto moves = solve(t->state);
    ASSERT_TRUE(moves.has_value());
    ASSERT_FALSE(moves->empty());

    int counted = 0;
    for (size_t i = 0; i < moves->size(); ++i) {
        const SolverMove& move = (*moves)[i];
        if (!(move.source == SolverMove::FromCell && move.to.kind == PileRef::Cell)) ++counted;
        const size_t historyBefore = t->state.history.size();
        play(move);
        ASSERT_EQ(t->state.history.size(), historyBefore + 1) << "move " << i << ": " << move.describe();
        if (i + 1 < moves->size()) {
            driver->step();
            settle();
        }
    }

    // The last card has gone home with this lift; its flight has not even started.
    ASSERT_EQ(t->state.foundationCardCount(), 52);
    EXPECT_EQ(t->gameState, HelloWorld::kStatePlaying);
    driver->step();
    EXPECT_EQ(t->gameState, HelloWorld::kStateWon);

    EXPECT_EQ(t->scoreText, "520");
    EXPECT_EQ(t->movesText, std::to_string(counted));
    EXPECT_GT(taps, 0);
    EXPECT_GT(drags, 0);
    EXPECT_EQ(t->statusBar->getTag(), 0);
    // No card was lost or doubled on the way.
    EXPECT_EQ(t->cardLayer->getChildrenCount(), 52u);
    for (int f = 0; f < 4; ++f)
        for (int code : t->state.foundations[f])
            EXPECT_NE(t->findCardSp(code), nullptr);
}

class TablePictureTest : public WholeGameTest {
  protected:
    void SetUp() override {
        rendering = true;
        WholeGameTest::SetUp();
    }
};

// Saves the table with its status bar up as status-bar.png in the test's folder; with
// FREECELL_UPDATE_DOCS set, also as docs/status-bar.png.
TEST_F(TablePictureTest, StatusBarShown) {
    HelloWorld* t = table();
    t->autoCompleteOffered = true;
    const auto moves = solve(t->state);
    ASSERT_TRUE(moves.has_value());
    // A few moves in, with some time on the clock, as a game in play looks (drawn only at the end).
    driver->setRenderingEnabled(false);
    for (size_t i = 0; i < 8 && i < moves->size(); ++i) {
        play((*moves)[i]);
        driver->step();
        settle();
        driver->stepSeconds(5.0f);
    }
    t->autoCompleteOffered = false;
    t->refreshStatusMenu();
    driver->setRenderingEnabled(true);
    driver->tap(320, 400);
    driver->stepSeconds(0.6f);
    ASSERT_EQ(t->statusBar->getTag(), 1);

    ASSERT_TRUE(screenshot("status-bar.png"));
}
