// The solver's watch over the position in play: verdicts, the next move, a lost win and the way back.
#include "SolverWatch.h"
#include "SolverBoards.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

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

// The position of a real deal some moves in, each reached by the first move of a fresh search from the
// one before, so that its history holds moves such searches undo (deal 0: the position above).
TableState freshFirstMovePosition(int deal) {
    if (deal == 0) return undoingPosition();
    TableState t = TableState::fromDeal(deal);
    for (int i = 0; i < 6 + deal % 7; ++i) {
        const std::optional<std::vector<SolverMove>> line = solve(t, {SolverWatch::kMaxPositions});
        if (!line || line->empty() || !t.applyMove(line->front().code, line->front().to).moved) break;
    }
    return t;
}

// Follows the hint from the table to the win, with a watch that knows nothing of the lines before
// (made afresh for each move, as after a restart) or one whose answers are all dropped at every move:
// never back to a position of the history, and each line at most the last one's length minus one.
void followHints(TableState t, bool restartEachMove) {
    std::set<std::string> seen;
    TableState back = t;
    seen.insert(SolverWatch::positionKey(back));
    while (!back.history.empty()) {
        back.undoLastMove();
        seen.insert(SolverWatch::positionKey(back));
    }
    SolverWatch::Limits forgetful;
    forgetful.known = 1; // every line kept drops the one before
    auto kept = std::make_unique<SolverWatch>(forgetful);
    std::size_t last = std::numeric_limits<std::size_t>::max();
    for (int moves = 0; !t.isWon(); ++moves) {
        ASSERT_LT(moves, 300) << "no win";
        if (restartEachMove) kept = std::make_unique<SolverWatch>();
        SolverWatch& watch = *kept;
        watch.look(t);
        finish(watch);
        ASSERT_EQ(watch.verdict(), Verdict::Winnable) << "after " << moves << " moves";
        ASSERT_TRUE(watch.nextMove()) << "after " << moves << " moves";
        const std::vector<SolverMove>& line = watch.line();
        EXPECT_EQ(line.front().code, watch.nextMove()->code);
        ASSERT_LE(line.size() + 1, last) << "move " << moves;
        last = line.size();
        ASSERT_TRUE(t.applyMove(line.front().code, line.front().to).moved) << line.front().describe();
        ASSERT_TRUE(seen.insert(SolverWatch::positionKey(t)).second)
            << "move " << moves << " " << line.front().notation() << " repeats a position";
    }
}

TEST(SolverWatch, AHintAfterARestartNeverUndoesTheMoveJustMade) {
    TableState t = undoingPosition();
    SolverWatch first;
    first.look(t);
    finish(first);
    ASSERT_EQ(first.verdict(), Verdict::Winnable);
    const std::vector<SolverMove> line = first.line();
    ASSERT_TRUE(t.applyMove(line.front().code, line.front().to).moved);

    SolverWatch restarted;
    restarted.look(t);
    finish(restarted);
    ASSERT_EQ(restarted.verdict(), Verdict::Winnable);
    ASSERT_TRUE(restarted.nextMove());
    TableState after = t;
    ASSERT_TRUE(after.applyMove(restarted.nextMove()->code, restarted.nextMove()->to).moved);
    TableState before = t;
    before.undoLastMove();
    EXPECT_NE(SolverWatch::positionKey(after), SolverWatch::positionKey(before))
        << restarted.nextMove()->notation() << " undoes " << line.front().notation();
    EXPECT_LE(restarted.line().size() + 1, line.size()) << "the rest of the first line is there to take";
}

class FollowedHints : public ::testing::TestWithParam<int> {};

TEST_P(FollowedHints, ReachTheWinWithoutRepeatingAPositionWhetherAnswersAreKeptOrNot) {
    const TableState start = freshFirstMovePosition(GetParam());
    {
        SCOPED_TRACE("answers dropped at every move");
        followHints(start, false);
    }
    {
        SCOPED_TRACE("a new watch at every move");
        followHints(start, true);
    }
}

INSTANTIATE_TEST_SUITE_P(SolverWatch, FollowedHints, ::testing::Values(0, 1, 7, 19, 42, 100, 1941, 25000),
                         [](const auto& info) { return "deal" + std::to_string(info.param); });

class SlowDeals : public ::testing::TestWithParam<int> {};

// Deals the first search leaves open, stepped as the game does until the verdict however long the
// search takes (bounded by steps, not time, so a faster solver passes the same way). The game's test
// of the lost position from deal 172962 goes the same way through the second search to a proof.
TEST_P(SlowDeals, AreToldWinnableAsDealt) {
    SolverWatch watch;
    const TableState deal = TableState::fromDeal(GetParam());
    watch.look(deal);
    for (int i = 0; i < 200000 && watch.verdict() == Verdict::Checking; ++i)
        watch.step(10ms);
    ASSERT_EQ(watch.verdict(), Verdict::Winnable);
    finish(watch);
    TableState t = deal;
    EXPECT_TRUE(replaySolution(t, watch.line()));
    EXPECT_TRUE(t.isWon());
}

INSTANTIATE_TEST_SUITE_P(SolverWatch, SlowDeals, ::testing::Values(21491, 11386),
                         [](const auto& info) { return "deal" + std::to_string(info.param); });

TEST(SolverWatch, APositionLeftOpenAtTheLimitsIsUndecidedAndHasNoRewind) {
    SolverWatch::Limits small;
    small.positions = 1000;
    small.deepPositions = 3000;
    SolverWatch watch(small);
    TableState t = hardLostPosition();
    ASSERT_TRUE(t.applyMove(card("5d"), {PileRef::Cell, 0}).moved);
    watch.look(t);
    finish(watch);
    EXPECT_EQ(watch.verdict(), Verdict::Unknown);
    EXPECT_FALSE(watch.nextMove());
    EXPECT_FALSE(watch.takeLostWin());
    watch.seekRewind();
    finish(watch);
    EXPECT_EQ(watch.rewind().kind, Rewind::Undecided) << "the way back is not sought for it";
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
