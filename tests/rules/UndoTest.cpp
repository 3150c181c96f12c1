// Undo of the last recorded move: which cards go back where and what it costs.
#include "MoveRecord.h"
#include "TableBuilder.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Leaves the history out, because an undo shortens it on purpose; a test that cares about it
// compares it separately.
void expectSamePiles(const TableState& a, const TableState& b) {
    EXPECT_EQ(a.columns, b.columns);
    EXPECT_EQ(a.freeCells, b.freeCells);
    EXPECT_EQ(a.foundations, b.foundations);
}

TEST(Undo, ColumnToFoundationGoesBackToTheColumnAndCostsFifteen) {
    TableState t;
    t.columns[3] = cards({"9c", "8h", "4s", "Kd", "5c", "7h", "As"});
    const TableState before = t;
    ASSERT_TRUE(t.applyMove(card("As"), {PileRef::Foundation, 0}).moved);

    const UndoPlan plan = t.undoLastMove();
    EXPECT_TRUE(plan.hasRecord);
    EXPECT_EQ(plan.cards, cards({"As"}));
    EXPECT_EQ(plan.from, (PileRef{PileRef::Foundation, 0}));
    EXPECT_EQ(plan.to, (PileRef{PileRef::Column, 3}));
    EXPECT_EQ(plan.firstRow, 6) << "one below the previous top card";
    EXPECT_TRUE(plan.fromFoundation);
    EXPECT_EQ(plan.moveDelta, 1);
    expectSamePiles(t, before);
    EXPECT_TRUE(t.history.empty());
}

TEST(Undo, CountAndDestinationsByKindOfMove) {
    struct Case {
        const char* label;
        const char* card;
        PileRef to;
        // An undo plan runs backwards: from is where the move had put the card, and to is the pile
        // it first left.
        PileRef expectedFrom;
        int moveDelta;
        bool fromFoundation;
    };
    // Ad starts in cell 0 and 2c at the end of column 1, on a table where 2c also fits the red
    // three in column 2. Only the move between cells costs nothing in the move count.
    const Case cases[] = {
        {"free cell to foundation", "Ad", {PileRef::Foundation, 1}, {PileRef::Foundation, 1}, 1, true},
        {"free cell to free cell is free", "Ad", {PileRef::Cell, 2}, {PileRef::Cell, 2}, 0, false},
        {"free cell to column", "Ad", {PileRef::Column, 5}, {PileRef::Column, 5}, 1, false},
        {"column to free cell", "2c", {PileRef::Cell, 3}, {PileRef::Cell, 3}, 1, false},
        {"column to column", "2c", {PileRef::Column, 2}, {PileRef::Column, 2}, 1, false},
    };
    for (const Case& c : cases) {
        TableState t;
        t.freeCells[0] = card("Ad");
        t.columns[1] = cards({"Ks", "2c"});
        t.columns[2] = cards({"3h"});
        const TableState before = t;
        ASSERT_TRUE(t.applyMove(card(c.card), c.to).moved) << c.label;
        const UndoPlan plan = t.undoLastMove();
        EXPECT_EQ(plan.cards, cards({c.card})) << c.label;
        EXPECT_EQ(plan.from, c.expectedFrom) << c.label;
        EXPECT_EQ(plan.moveDelta, c.moveDelta) << c.label;
        EXPECT_EQ(plan.fromFoundation, c.fromFoundation) << c.label;
        expectSamePiles(t, before);
    }
}

TEST(Undo, RunGoesBackInOrder) {
    TableState t;
    t.columns[1] = cards({"Kc", "Qd", "9s", "8d", "7c"});
    t.columns[6] = cards({"Jh", "Th"});
    const TableState before = t;
    ASSERT_TRUE(t.applyMove(card("9s"), {PileRef::Column, 6}).moved);
    // The record holds the run's first row and its length, 3. The length tells the undo how many
    // cards to lift from column 6, so the jack and ten of hearts stay there.
    ASSERT_EQ(t.history.back(), std::to_string(card("9s")) + " (1,2)3");
    const UndoPlan plan = t.undoLastMove();
    EXPECT_EQ(plan.cards, cards({"9s", "8d", "7c"}));
    EXPECT_EQ(plan.to, (PileRef{PileRef::Column, 1}));
    EXPECT_EQ(plan.firstRow, 2);
    expectSamePiles(t, before);
}

TEST(Undo, RunIntoAnEmptyColumnComesBackWholeAndLeavesItEmpty) {
    TableState t;
    t.columns[0] = cards({"Kc", "Qd"});
    ASSERT_TRUE(t.applyMove(card("Kc"), {PileRef::Column, 4}).moved);
    EXPECT_TRUE(t.columns[0].empty());
    const UndoPlan plan = t.undoLastMove();
    EXPECT_EQ(plan.firstRow, 0);
    EXPECT_EQ(t.columns[0], cards({"Kc", "Qd"}));
    EXPECT_TRUE(t.columns[4].empty());
}

TEST(Undo, BadRecordsMoveNothingButAreRemovedAndCharged) {
    // 16 is the ace of diamonds, which lies in cell 0, so the records with that code name a real
    // card and fail on the place alone. Accepting "16 1" would overwrite the five of spades.
    const char* records[] = {
        "garbage", // no space
        "x 2",     // no card code
        "12 2",    // king of clubs is on no pile here
        "16 7",    // free cell out of range
        "16 -1",
        "16 (9,0)1", // column out of range
        "16 1",      // free cell 1 holds another card, which must not be lost
        "41 (3,0)0", // a column card recorded with no cards
    };
    for (const char* record : records) {
        TableState t;
        t.freeCells[0] = card("Ad");
        t.freeCells[1] = card("5s");
        t.columns[0] = cards({"9h"});
        // The valid record underneath must survive: an undo removes one entry, even if it can move
        // nothing.
        t.history = {"16 0", record};
        const TableState before = t;
        const UndoPlan plan = t.undoLastMove();
        EXPECT_TRUE(plan.hasRecord) << record;
        EXPECT_TRUE(plan.cards.empty()) << record;
        // A failed undo still carries a move delta of 1, unlike an undo on an empty history, which
        // carries 0.
        EXPECT_EQ(plan.moveDelta, 1) << record;
        EXPECT_FALSE(plan.fromFoundation) << record;
        expectSamePiles(t, before);
        EXPECT_EQ(t.history, std::vector<std::string>{"16 0"}) << record;
    }
}

TEST(Undo, TakesTheCardFromWhereverItLiesNow) {
    // The record says the card came from column 2; it now sits in a free cell, so it alone goes back.
    TableState t;
    t.freeCells[1] = card("7d");
    t.columns[2] = cards({"Ks"});
    // The record reads "22 (2,1)3" and claims three cards, but the search finds the card alone in
    // cell 1, so only that one goes back.
    t.history = {buildMoveRecord(card("7d"), IntPoint(2, 1), 3)};
    const UndoPlan plan = t.undoLastMove();
    EXPECT_EQ(plan.cards, cards({"7d"}));
    EXPECT_EQ(plan.from, (PileRef{PileRef::Cell, 1}));
    EXPECT_EQ(plan.moveDelta, 1) << "only a cell-recorded move undone from a cell is free";
    EXPECT_EQ(t.columns[2], cards({"Ks", "7d"}));
    EXPECT_EQ(t.freeCells[1], kNoCard);
}

TEST(Undo, EmptyHistoryDoesNothing) {
    TableState t = TableState::fromDeal(3);
    const TableState before = t;
    const UndoPlan plan = t.undoLastMove();
    EXPECT_FALSE(plan.hasRecord);
    EXPECT_EQ(plan.moveDelta, 0);
    expectSamePiles(t, before);
}

TEST(Undo, RandomPlayWithUndosAlwaysReturnsToEarlierTables) {
    for (int game : {1, 617, 20000}) {
        SCOPED_TRACE(game);
        // The C++ standard fixes this generator's numbers for a given seed, and the test reduces
        // them with plain %, so each run plays the same moves.
        std::mt19937 random(static_cast<unsigned>(game));
        TableState t = TableState::fromDeal(game);
        // A stack of tables, one more than the history has records: the deal at the bottom and the
        // current table on top. A recorded move pushes one and an undo pops one, so after the pop
        // the top is what the undo must restore.
        std::vector<TableState> seen{t};
        int moves = 0;
        for (int step = 0; step < 1500; ++step) {
            if (!t.history.empty() && random() % 5 == 0) {
                seen.pop_back();
                t.undoLastMove();
                ASSERT_TRUE(t.isConsistent());
                expectSamePiles(t, seen.back());
                continue;
            }
            // Tap a random movable card; half of the time drop it on a random pile instead.
            std::vector<int> movable;
            for (int code = 0; code <= 60; ++code)
                if (isValidCardCode(code) && !t.movableRunFrom(code).empty()) movable.push_back(code);
            const int code = movable[random() % movable.size()];
            PileRef to = t.chooseTapDestination(code, static_cast<int>(t.movableRunFrom(code).size()));
            // About half the drops pick a kind from 1 to 3 and an index from 0 to 7. Cells and
            // foundations end at index 3, so many of these are refused, and that is part of the
            // test.
            if (random() % 2)
                to = {static_cast<PileRef::Kind>(1 + random() % 3), static_cast<int>(random() % 8)};
            // A refused move adds no record, so it must not push a table either.
            if (!t.applyMove(code, to).moved) continue;
            ASSERT_TRUE(t.isConsistent());
            seen.push_back(t);
            ++moves;
        }
        EXPECT_GT(moves, 100);
        while (!t.history.empty()) {
            seen.pop_back();
            t.undoLastMove();
            expectSamePiles(t, seen.back());
        }
        expectSamePiles(t, TableState::fromDeal(game));
    }
}

} // namespace
