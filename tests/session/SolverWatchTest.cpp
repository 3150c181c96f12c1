// The solver's watch over the position in play: verdicts, the next move, a lost win and the way back.
#include "SolverWatch.h"
#include "TableBuilder.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Verdict = SolverWatch::Verdict;
using Rewind = SolverWatch::Rewind;
using namespace std::chrono_literals;

// Steps until there is nothing left to search (bounded).
void finish(SolverWatch& watch) {
    for (int i = 0; i < 100000 && watch.step(1ms); ++i) {
    }
    ASSERT_TRUE(watch.idle());
}

// Red cards all home, clubs and spades up to 4: no black card goes on another, so only the free cells,
// empty columns and foundations move cards. Winnable, but the queen of spades into the last free cell
// loses it (then only the 5 of clubs can still go home).
TableState blackEndgame() {
    TableState t;
    t.foundations[0] = cards({"Ad", "2d", "3d", "4d", "5d", "6d", "7d", "8d", "9d", "Td", "Jd", "Qd", "Kd"});
    t.foundations[1] = cards({"Ah", "2h", "3h", "4h", "5h", "6h", "7h", "8h", "9h", "Th", "Jh", "Qh", "Kh"});
    t.foundations[2] = cards({"Ac", "2c", "3c", "4c"});
    t.foundations[3] = cards({"As", "2s", "3s", "4s"});
    t.freeCells = {card("Kc"), card("Ks"), card("Qc"), kNoCard};
    t.columns = {cards({"Ts"}), cards({"5s", "7s"}),       cards({"7c", "Jc"}), cards({"9s", "5c", "Qs"}),
                 cards({"9c"}), cards({"Js", "6c", "6s"}), cards({"8s"}),       cards({"Tc", "8c"})};
    return t;
}

TEST(SolverWatch, ChecksThenGivesALineWhoseEveryPositionIsKnownAlready) {
    SolverWatch watch;
    EXPECT_EQ(watch.verdict(), Verdict::Unknown);
    TableState table = TableState::fromDeal(1);
    EXPECT_TRUE(watch.look(table));
    EXPECT_FALSE(watch.look(table)); // the same position again changes nothing
    EXPECT_EQ(watch.verdict(), Verdict::Checking);
    finish(watch);
    EXPECT_EQ(watch.verdict(), Verdict::Winnable);
    EXPECT_EQ(watch.rewind().kind, Rewind::Undos);
    EXPECT_EQ(watch.rewind().undos, 0);

    int moves = 0;
    while (const std::optional<SolverMove> next = watch.nextMove()) {
        ASSERT_TRUE(table.applyMove(next->code, next->to).moved) << next->describe();
        ASSERT_TRUE(watch.look(table));
        // Along the line found, no new search is needed.
        ASSERT_TRUE(watch.idle()) << "after move " << moves;
        ASSERT_EQ(watch.verdict(), Verdict::Winnable);
        ASSERT_LT(++moves, 1000);
    }
    EXPECT_TRUE(table.isWon());
    EXPECT_FALSE(watch.takeLostWin());
}

TEST(SolverWatch, AMoveThatLosesTheWinIsToldOnceAndTheRewindLeadsBackToIt) {
    SolverWatch watch;
    TableState table = blackEndgame();
    watch.look(table);
    finish(watch);
    ASSERT_EQ(watch.verdict(), Verdict::Winnable);

    ASSERT_TRUE(table.applyMove(card("Qs"), {PileRef::Cell, 3}).moved);
    watch.look(table);
    EXPECT_EQ(watch.verdict(), Verdict::Checking);
    EXPECT_FALSE(watch.takeLostWin());
    finish(watch);
    EXPECT_EQ(watch.verdict(), Verdict::NotWinnable);
    EXPECT_FALSE(watch.nextMove());
    EXPECT_TRUE(watch.takeLostWin());
    EXPECT_FALSE(watch.takeLostWin());
    EXPECT_EQ(watch.rewind().kind, Rewind::Undos);
    EXPECT_EQ(watch.rewind().undos, 1);

    // A move from a position already lost loses nothing more; the way back is sought on request.
    ASSERT_TRUE(table.applyMove(card("5c"), {PileRef::Foundation, 2}).moved);
    watch.look(table);
    finish(watch);
    EXPECT_EQ(watch.verdict(), Verdict::NotWinnable);
    EXPECT_FALSE(watch.takeLostWin());
    EXPECT_EQ(watch.rewind().kind, Rewind::Pending);
    watch.seekRewind();
    finish(watch);
    EXPECT_EQ(watch.rewind().kind, Rewind::Undos);
    EXPECT_EQ(watch.rewind().undos, 2);

    // An undo into a lost position is no lost win either.
    table.undoLastMove();
    watch.look(table);
    finish(watch);
    EXPECT_EQ(watch.verdict(), Verdict::NotWinnable);
    EXPECT_FALSE(watch.takeLostWin());
    EXPECT_EQ(watch.rewind().undos, 1);
}

TEST(SolverWatch, ALostPositionWithoutAWinnableOneBeforeHasNoRewind) {
    SolverWatch watch;
    TableState table = blackEndgame();
    ASSERT_TRUE(table.applyMove(card("Qs"), {PileRef::Cell, 3}).moved);
    ASSERT_TRUE(table.applyMove(card("5c"), {PileRef::Foundation, 2}).moved);
    table.history.erase(table.history.begin()); // the queen's move is not on record
    watch.look(table);
    watch.seekRewind();
    finish(watch);
    EXPECT_EQ(watch.verdict(), Verdict::NotWinnable);
    EXPECT_EQ(watch.rewind().kind, Rewind::None);
}

TEST(SolverWatch, ANewPositionDropsTheRunningSearch) {
    SolverWatch watch;
    const TableState first = TableState::fromDeal(1);
    watch.look(first);
    watch.step(0ns);
    ASSERT_EQ(watch.verdict(), Verdict::Checking);
    watch.look(TableState::fromDeal(2));
    EXPECT_EQ(watch.verdict(), Verdict::Checking);
    finish(watch);
    EXPECT_EQ(watch.verdict(), Verdict::Winnable);
    // The first deal was never answered: it is checked from the start.
    watch.look(first);
    EXPECT_EQ(watch.verdict(), Verdict::Checking);
    EXPECT_FALSE(watch.idle());
}

TEST(SolverWatch, ABadTableOrNoTableIsUnknown) {
    SolverWatch watch;
    TableState table = blackEndgame();
    table.columns[0].push_back(card("Ts")); // one card twice
    watch.look(table);
    finish(watch);
    EXPECT_EQ(watch.verdict(), Verdict::Unknown);
    EXPECT_FALSE(watch.nextMove());
    watch.look(blackEndgame());
    watch.stop();
    EXPECT_EQ(watch.verdict(), Verdict::Unknown);
    EXPECT_FALSE(watch.step(1ms));
}

} // namespace
