// The solver: its lines are moves the table's rules accept and win, its proofs of no win hold, and it
// can be stepped and restarted.
#include "Solver.h"
#include "TableBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Nothing can move but the run 9S 8H onto TD, two cards while full cells and no empty column allow one.
TableState blockedByTheRunLimit() {
    // Clubs, diamonds and spades are home through 8 and hearts through 6. The next cards wanted
    // are 9C, 9D, 7H and 9S, and each of them lies under another card, so no card can go home at
    // the start.
    TableState t = homeUpTo(8, 8, 6, 8);
    // Kings fill all four cells. They cannot go home yet and there is no empty column for them, so
    // the limit stays at one card.
    t.freeCells = {card('c', 13), card('d', 13), card('h', 13), card('s', 13)};
    t.columns = {{{card('h', 7), card('s', 9), card('h', 8)},
                  {card('c', 9), card('d', 10)},
                  {card('c', 10), card('c', 12)},
                  {card('c', 11), card('s', 12)},
                  {card('d', 9), card('d', 12)},
                  {card('d', 11), card('h', 12)},
                  {card('h', 11), card('h', 9)},
                  {card('s', 11), card('s', 10), card('h', 10)}}};
    return t;
}

void expectWins(TableState table, const std::vector<SolverMove>& moves) {
    // The table is a copy, so the replay leaves the caller's table as it was. A failed ASSERT
    // leaves only this helper, not the calling test.
    ASSERT_TRUE(replaySolution(table, moves));
    EXPECT_TRUE(table.isWon());
    // This holds only if the history was empty on entry.
    EXPECT_EQ(table.history.size(), moves.size()) << "every move is recorded as a player's move";
}

TEST(Solver, WinsASampleOfDealsWithMovesTheTableAccepts) {
    for (int game : {1, 2, 86, 530, 617, 5152, 11981, 11983, 25904, 31316, 32000, 1000000}) {
        SCOPED_TRACE(game);
        Solver solver(TableState::fromDeal(game));
        ASSERT_EQ(solver.run(), SolverStatus::Solved);
        expectWins(TableState::fromDeal(game), solver.solution());
    }
}

TEST(Solver, SolvesTheDealsTheDivesMissWithinTheGamesLimit) {
    // Each once needed over 400,000 positions of the exhaustive search, more than the game allows.
    for (int game : {21491, 11386, 18580, 25073, 8436, 6361}) {
        SCOPED_TRACE(game);
        // The limit is written out here, so the bound under test does not move with a default.
        Solver solver(TableState::fromDeal(game), SolverLimits{400000});
        ASSERT_EQ(solver.run(), SolverStatus::Solved);
        expectWins(TableState::fromDeal(game), solver.solution());
    }
}

TEST(Solver, ProvesDeal11982UnsolvableOnlyWithRoomToLookAtEverything) {
    Solver solver(TableState::fromDeal(11982));
    EXPECT_EQ(solver.run(), SolverStatus::Unsolvable);
    EXPECT_TRUE(solver.solution().empty());

    // The same deal with too little room must end as GaveUp, never as a proof.
    Solver cramped(TableState::fromDeal(11982), SolverLimits{20000});
    EXPECT_EQ(cramped.run(), SolverStatus::GaveUp) << "a search cut short proves nothing";
    // The count may run past the limit of 20000, but not past twice that.
    EXPECT_LE(cramped.positionsSeen(), 40000u);
}

TEST(Solver, ContinuesFromATableInPlay) {
    // Half way through another winning line, with cards in cells and columns rebuilt.
    const auto first = solveDeal(617);
    ASSERT_TRUE(first);
    TableState table = TableState::fromDeal(617);
    // The half is rounded down: of 85 moves the first 42 are played.
    ASSERT_TRUE(
        replaySolution(table, {first->begin(), first->begin() + static_cast<long>(first->size() / 2)}));
    // Without this, the moves already played would be counted by expectWins along with the new
    // ones.
    table.history.clear();
    const auto rest = solve(table);
    ASSERT_TRUE(rest);
    expectWins(table, *rest);
}

TEST(Solver, HandMadeTables) {
    TableState kingsLeft = homeUpTo(12, 12, 12, 12);
    // Ranks count from 0 here, so 12 is the king, where card() would take 13. The kings lie in
    // columns 0, 2, 4 and 6, each one move from home.
    for (int s = 0; s < 4; ++s)
        kingsLeft.columns[s * 2].push_back(makeCardCode(s, 12));

    TableState noMoves = blockedByTheRunLimit();
    std::swap(noMoves.columns[0][0], noMoves.columns[0][1]); // 8H now lies on 7H: no run at all

    TableState oneCellFree = blockedByTheRunLimit();
    // The front of a column is its deepest card, so the king of spades goes beneath 7H and the run
    // on top is unchanged. The emptied cell raises the limit to two cards, just enough for 9S 8H.
    // The king must be copied before its cell is cleared, or it would be lost.
    oneCellFree.columns[0].insert(oneCellFree.columns[0].begin(), oneCellFree.freeCells[3]);
    oneCellFree.freeCells[3] = kNoCard;

    TableState broken = TableState::fromDeal(1);
    // With 51 cards the solver must give up, not report the deal as unsolvable.
    broken.columns[0].pop_back();

    const struct {
        const char* name;
        TableState table;
        SolverStatus status;
        // Exact length of the win; 0 means the length is not checked, as for a win that may take
        // any number of moves.
        std::size_t moves;
    } cases[] = {
        {"won already", homeUpTo(13, 13, 13, 13), SolverStatus::Solved, 0},
        {"four kings left", kingsLeft, SolverStatus::Solved, 4},
        {"no legal move", noMoves, SolverStatus::Unsolvable, 0},
        {"the only way is a run over the limit", blockedByTheRunLimit(), SolverStatus::Unsolvable, 0},
        {"the same run within the limit", oneCellFree, SolverStatus::Solved, 0},
        {"a card missing", broken, SolverStatus::GaveUp, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Solver solver(c.table);
        ASSERT_EQ(solver.run(), c.status);
        // Without a win there are no moves to replay.
        if (c.status != SolverStatus::Solved) continue;
        expectWins(c.table, solver.solution());
        if (c.moves > 0) {
            EXPECT_EQ(solver.solution().size(), c.moves);
        }
    }
}

// The red two can only wait on a black three while its ace is freed: cells full, no column to spare,
// every other column topped by a heart. Playing threes home as soon as they can go (a wider safe-play
// rule) strands it, and the search would take the table for lost.
TableState twoWaitsOnAThree() {
    // No heart is home and the ace lies under the two. The way out is 2H onto 3C or 3S, then AH,
    // 2H and 3H home, which also uncovers 3D.
    TableState t = homeUpTo(2, 2, 0, 2);
    t.freeCells = {card('c', 13), card('d', 13), card('h', 13), card('s', 13)};
    // Builds a column of one suit from high to low and lays `above` on it, last card on top.
    // down(12, 4, 'c', ...) gives nine clubs, queen to four, then 4D, 4H and 3C.
    auto down = [](int from, int to, char suit, std::vector<int> above) {
        std::vector<int> column;
        for (int r = from; r >= to; --r)
            column.push_back(card(suit, r));
        column.insert(column.end(), above.begin(), above.end());
        return column;
    };
    t.columns = {{{card('d', 3), card('h', 1), card('h', 2)},
                  down(12, 4, 'c', {card('d', 4), card('h', 4), card('c', 3)}),
                  down(12, 5, 's', {card('d', 5), card('h', 5), card('s', 3)}),
                  {card('d', 6), card('h', 6), card('s', 4), card('h', 3)},
                  {card('d', 12), card('h', 12)},
                  {card('d', 11), card('h', 11)},
                  {card('d', 10), card('h', 10), card('d', 9), card('h', 9)},
                  {card('d', 8), card('h', 8), card('d', 7), card('h', 7)}}};
    return t;
}

TEST(Solver, SafePlaysHomeKeepAThreeWhileATwoMayNeedIt) {
    const TableState table = twoWaitsOnAThree();
    // The table is written by hand, so a slip in it should fail here and not look like a wrong
    // answer from the solver.
    ASSERT_TRUE(table.isConsistent());
    Solver solver(table);
    ASSERT_EQ(solver.run(), SolverStatus::Solved);
    expectWins(table, solver.solution());
    const auto& line = solver.solution();
    // A win alone would not show how it was reached; some move must put 2H on a column.
    EXPECT_TRUE(std::any_of(line.begin(), line.end(), [](const SolverMove& m) {
        return m.code == card('h', 2) && m.to.kind == PileRef::Column;
    })) << "the two waits on a three";
}

TEST(Solver, SteppedSearchEndsAsOneRunAndRestarts) {
    Solver whole(TableState::fromDeal(86));
    ASSERT_EQ(whole.run(), SolverStatus::Solved);

    Solver stepped;
    EXPECT_EQ(stepped.status(), SolverStatus::GaveUp) << "nothing to search before start()";
    stepped.start(TableState::fromDeal(11982));
    // Ten positions are too few to finish, so the next start() comes while a search is still
    // running and has to replace it.
    EXPECT_EQ(stepped.stepPositions(10), SolverStatus::Running);
    stepped.start(TableState::fromDeal(86));
    int steps = 0;
    // Only calls that return Running are counted, not the one that finishes. More than one
    // therefore means at least three calls shared the work.
    while (stepped.stepPositions(50) == SolverStatus::Running)
        ++steps;
    EXPECT_GT(steps, 1);
    ASSERT_EQ(stepped.status(), SolverStatus::Solved);
    // Cutting the search into steps must not change the line it finds, at least in length.
    EXPECT_EQ(stepped.solution().size(), whole.solution().size());
    expectWins(TableState::fromDeal(86), stepped.solution());
    EXPECT_EQ(stepped.stepPositions(50), SolverStatus::Solved) << "a finished search stays finished";
}

TEST(Solver, WritesMovesInExchangeNotation) {
    // row and code keep the values of a fresh SolverMove, so the expected texts rest on source,
    // count and destination alone.
    auto move = [](SolverMove::SourceKind source, int index, int count, PileRef to, bool ontoEmpty) {
        SolverMove m;
        m.source = source;
        m.index = index;
        m.count = count;
        m.to = to;
        m.ontoEmpty = ontoEmpty;
        return m;
    };
    // Columns are written from 1 and cells from a, so column 2 to cell 0 is "3a". Home is h
    // whatever the foundation's index. A count follows v only when several cards go to an empty
    // column: two cards from column 0 to column 2 give "13v2". On an occupied column the card
    // there settles how many can move, so three cards are just "52".
    const struct {
        SolverMove move;
        const char* text;
    } cases[] = {
        {move(SolverMove::FromColumn, 2, 1, {PileRef::Cell, 0}, false), "3a"},
        {move(SolverMove::FromColumn, 0, 1, {PileRef::Foundation, 2}, false), "1h"},
        {move(SolverMove::FromCell, 0, 1, {PileRef::Column, 4}, false), "a5"},
        {move(SolverMove::FromCell, 3, 1, {PileRef::Foundation, 0}, false), "dh"},
        {move(SolverMove::FromColumn, 4, 3, {PileRef::Column, 1}, false), "52"},
        {move(SolverMove::FromColumn, 0, 2, {PileRef::Column, 2}, true), "13v2"},
        {move(SolverMove::FromColumn, 7, 1, {PileRef::Column, 0}, true), "81"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.move.notation(), c.text);
}

TEST(Solver, ReplayRefusesMovesThatDoNotMatchTheTable) {
    const auto moves = solveDeal(1);
    ASSERT_TRUE(moves && moves->size() > 2);
    auto wrongRow = *moves;
    // The row has meaning only for a move from a column, so the first such move is the one to
    // spoil.
    const auto it = std::find_if(wrongRow.begin(), wrongRow.end(),
                                 [](const SolverMove& m) { return m.source == SolverMove::FromColumn; });
    ASSERT_NE(it, wrongRow.end());
    // The row below no longer holds the card the move names.
    it->row += 1;
    auto wrongCount = *moves;
    // The first move of a deal starts in a column, as the cells are empty; one card more than lies
    // from its row down cannot match.
    wrongCount.front().count += 1;
    auto refused = *moves;
    refused.front().to = {PileRef::Foundation, 0};
    // An empty foundation accepts an ace, so with an ace first the altered move could be legal and
    // the test would prove nothing.
    ASSERT_NE(getSymbol(refused.front().code), 1);
    for (const auto& line : {wrongRow, wrongCount, refused}) {
        // Each line needs a fresh deal, since a replay may play some moves before it is refused.
        TableState table = TableState::fromDeal(1);
        EXPECT_FALSE(replaySolution(table, line));
    }
}

} // namespace
