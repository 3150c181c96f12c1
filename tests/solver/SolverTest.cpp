// The test solver: its solutions are moves a player could make, and they win the deal.
#include "Solver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(Solver, WinsKnownDealsWithMovesTheTableAccepts) {
    for (int game : {1, 617, 25904, 5152, 31316, 1000000}) {
        SCOPED_TRACE(game);
        const auto moves = solveDeal(game);
        ASSERT_TRUE(moves);
        TableState table = TableState::fromDeal(game);
        ASSERT_TRUE(replaySolution(table, *moves));
        EXPECT_EQ(table.foundationCardCount(), 52);
        EXPECT_EQ(table.history.size(), moves->size()) << "every move is recorded as a player's move";
    }
}

TEST(Solver, ContinuesFromATableInPlay) {
    // Half way through another winning line, with cards in cells and columns rebuilt.
    const auto first = solveDeal(617);
    ASSERT_TRUE(first);
    TableState table = TableState::fromDeal(617);
    const std::vector<SolverMove> opening(first->begin(), first->begin() + first->size() / 2);
    ASSERT_TRUE(replaySolution(table, opening));
    table.history.clear();
    const auto rest = solve(table);
    ASSERT_TRUE(rest);
    ASSERT_TRUE(replaySolution(table, *rest));
    EXPECT_TRUE(table.isWon());
}

TEST(Solver, GivesUpOnUnsolvableOrUnreadableTables) {
    EXPECT_FALSE(solveDeal(11982, SolverLimits{20000})) << "this deal has no solution";
    TableState broken = TableState::fromDeal(1);
    broken.columns[0].pop_back();
    EXPECT_FALSE(solve(broken));
}

TEST(Solver, ReplayRefusesMovesThatDoNotMatchTheTable) {
    const auto moves = solveDeal(1);
    ASSERT_TRUE(moves && moves->size() > 2);
    {
        auto wrongRow = *moves;
        const auto it = std::find_if(wrongRow.begin(), wrongRow.end(),
                                     [](const SolverMove& m) { return m.source == SolverMove::FromColumn; });
        ASSERT_NE(it, wrongRow.end());
        it->row += 1;
        TableState table = TableState::fromDeal(1);
        EXPECT_FALSE(replaySolution(table, wrongRow));
    }
    {
        auto wrongCount = *moves;
        wrongCount.front().count += 1;
        TableState table = TableState::fromDeal(1);
        EXPECT_FALSE(replaySolution(table, wrongCount));
    }
    {
        // Sending a card where the rules refuse it.
        auto refused = *moves;
        refused.front().to = {PileRef::Foundation, 0};
        TableState table = TableState::fromDeal(1);
        ASSERT_NE(getSymbol(refused.front().code), 1);
        EXPECT_FALSE(replaySolution(table, refused));
    }
}

TEST(Solver, DescribesMoves) {
    SolverMove m;
    m.source = SolverMove::FromColumn;
    m.index = 3;
    m.row = 5;
    m.code = 25;
    m.count = 2;
    m.to = {PileRef::Column, 6};
    EXPECT_EQ(m.describe(), "2 card(s) TD from column 3 row 5 to column 6");
    m.source = SolverMove::FromCell;
    m.index = 1;
    m.count = 1;
    m.to = {PileRef::Foundation, 0};
    EXPECT_EQ(m.describe(), "TD from cell 1 to foundation 0");
}

} // namespace
