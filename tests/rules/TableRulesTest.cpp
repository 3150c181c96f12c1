// Table queries, acceptance rules, tap choice, applying moves and the auto-complete pick.
#include "TableBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(TableQueries, WhereCardsAre) {
    TableState t;
    t.foundations[2] = cards({"Ah", "2h"});
    t.freeCells[3] = card("9c");
    t.columns[4] = cards({"Ks", "Qd"});
    EXPECT_EQ(t.cardInFoundationIndex(card("2h")), 2);
    EXPECT_EQ(t.cardInFoundationIndex(card("Ah")), -1) << "only the top of a foundation is found";
    EXPECT_EQ(t.cardInCellIndex(card("9c")), 3);
    // Cells 0 to 2 are empty and hold kNoCard themselves, so the search has to refuse that value
    // instead of reporting the first empty cell.
    EXPECT_EQ(t.cardInCellIndex(kNoCard), -1);
    EXPECT_EQ(t.cardInTableauIndex(card("Qd")), IntPoint(4, 1));
    EXPECT_EQ(t.cardInTableauIndex(card("9c")), IntPoint(-1, -1));
}

// A run is a stretch from the given row to the end of the column in which each card is one rank
// lower than the one above it and of the other colour.
TEST(TableQueries, RunsInColumns) {
    struct Case {
        std::vector<int> column;
        int row;
        bool inSeq;
    };
    const Case cases[] = {
        {cards({"9h", "8s", "7d", "6c"}), 0, true},
        {cards({"Kd", "9h", "8s", "7d"}), 0, false},
        {cards({"Kd", "9h", "8s", "7d"}), 1, true},
        {cards({"9h", "8d"}), 0, false},             // same colour
        {cards({"9h", "7s"}), 0, false},             // skips a rank
        {cards({"8s", "9h"}), 0, false},             // rises
        {cards({"9h", "8s", "8c"}), 2, true},        // the last card always moves
        {cards({"9h", "8s", "7s", "6h"}), 1, false}, // a break further down
    };
    for (const Case& c : cases) {
        TableState t;
        t.columns[5] = c.column;
        EXPECT_EQ(t.isCardInTableauInSeq({5, c.row}), c.inSeq)
            << getSolverCardName(c.column[0]) << " row " << c.row;
    }
    TableState t;
    t.columns[0] = cards({"5c"});
    for (IntPoint p : {IntPoint(-1, 0), IntPoint(0, -1), IntPoint(0, 1), IntPoint(8, 0), IntPoint(1, 0)})
        EXPECT_FALSE(t.isCardInTableauInSeq(p)) << p.x << "," << p.y;
    EXPECT_TRUE(t.isCardInTableauInSeq({0, 0}));

    // Column 0 of game 1 begins with the jack and king of diamonds, which rises, so no run starts
    // at its first card.
    const TableState dealt = TableState::fromDeal(1);
    EXPECT_FALSE(dealt.isCardInTableauInSeq({0, 0}));
}

// The limit is (empty cells + 1), doubled once for each empty column that counts. With cells 0 and
// 2 and columns 3 and 5 empty, a move onto column 0 allows 3 * 4 = 12 cards, and one onto column 3
// only 3 * 2 = 6.
TEST(TableQueries, SuperMoveLimit) {
    struct Case {
        // An initializer_list only refers to its elements. Their storage lives as long as the
        // cases array below, so a Case must not be copied out of this test.
        std::initializer_list<int> emptyCells;
        std::initializer_list<int> emptyColumns;
        int target;
        int limit;
    };
    const Case cases[] = {
        {{0, 1, 2, 3}, {}, 2, 5},
        {{1}, {3, 6}, 0, 8},
        {{}, {}, 4, 1},
        {{0, 2}, {3, 5}, 3, 6},   // onto an empty column the column itself does not count
        {{0, 2}, {3, 5}, 0, 12},  // onto a non-empty column both empty columns count
        {{0, 2}, {3, 5}, -1, 12}, // outside 0..7 counts all eight
        {{0, 2}, {3, 5}, 8, 12},
        {{0, 1, 2, 3}, {0, 1, 2, 3, 4, 5, 6, 7}, 99, 1280},
    };
    for (const Case& c : cases) {
        TableState t;
        fillCellsExcept(t, c.emptyCells);
        fillColumnsExcept(t, c.emptyColumns);
        EXPECT_EQ(t.howManyCardsCanMoveInOnceSuperMove(c.target), c.limit) << "target " << c.target;
    }
}

// A foundation is not tied to a suit by its index: an empty one takes any ace, and from then on
// only the next rank of that suit. Index 0 is empty here, and 4 and -1 lie outside the four
// foundations.
TEST(TableRules, FoundationAcceptsAceThenSameSuitUp) {
    TableState t;
    t.foundations[1] = cards({"Ad"});
    struct Case {
        int index;
        const char* name;
        bool accepts;
    };
    const Case cases[] = {
        {0, "As", true},  {0, "2s", false}, {0, "Ks", false}, {1, "2d", true},   {1, "2h", false},
        {1, "3d", false}, {1, "Ah", false}, {4, "Ac", false}, {-1, "Ac", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.foundationAccepts(c.index, card(c.name)), c.accepts) << c.name;
    EXPECT_FALSE(t.foundationAccepts(0, kNoCard));
}

TEST(TableRules, ColumnAndCellAcceptance) {
    TableState t;
    t.columns[2] = cards({"6s"});
    t.freeCells[1] = card("3c");
    EXPECT_TRUE(t.columnAccepts(2, card("5h")));
    EXPECT_TRUE(t.columnAccepts(2, card("5d")));
    EXPECT_FALSE(t.columnAccepts(2, card("5c")));
    EXPECT_FALSE(t.columnAccepts(2, card("4h")));
    EXPECT_TRUE(t.columnAccepts(0, card("Qc"))) << "an empty column takes any card";
    EXPECT_FALSE(t.columnAccepts(8, card("5h")));
    EXPECT_TRUE(t.cellFree(0));
    EXPECT_FALSE(t.cellFree(1));
    EXPECT_FALSE(t.cellFree(4));
}

// A card in a free cell is a run of one. In column 3 the run reaches up only as far as the ten,
// because the king of hearts is followed by that ten and not by a black queen.
TEST(TableRules, MovableRunFromAPickedCard) {
    TableState t;
    t.foundations[0] = cards({"Ac"});
    t.freeCells[2] = card("9d");
    t.columns[3] = cards({"Kh", "Td", "9s", "8h"});
    EXPECT_EQ(t.movableRunFrom(card("9d")), cards({"9d"}));
    EXPECT_EQ(t.movableRunFrom(card("Td")), cards({"Td", "9s", "8h"}));
    EXPECT_EQ(t.movableRunFrom(card("8h")), cards({"8h"}));
    EXPECT_TRUE(t.movableRunFrom(card("Kh")).empty());
    EXPECT_TRUE(t.movableRunFrom(card("Ac")).empty()) << "foundation cards never move";
    EXPECT_TRUE(t.movableRunFrom(kNoCard).empty());
}

TEST(TableRules, OrderedIgnoresCellsAndShortColumns) {
    TableState t;
    t.freeCells = {card("2c"), card("Kd"), kNoCard, card("7s")};
    t.columns[0] = cards({"Ks", "Qh", "Jc"});
    t.columns[1] = cards({"3h"});
    t.columns[6] = cards({"9d", "8c"});
    EXPECT_TRUE(t.isOrdered());
    // The five and the ace fall in rank but are both red and skip ranks, so descending order alone
    // is not enough.
    t.columns[4] = cards({"5d", "Ah"});
    EXPECT_FALSE(t.isOrdered());
    EXPECT_FALSE(TableState::fromDeal(1).isOrdered());
}

// A table where the tapped card is alone on column 0 unless the case puts it elsewhere.
struct TapCase {
    const char* label;
    std::function<void(TableState&)> lay;
    const char* tapped;
    TapChoice expected;
};

// The choice tries the foundations, then a non-empty column that fits, then an empty column, then
// a free cell. Among empty foundations, empty columns and free cells the lowest index wins. A run
// of several cards has only columns to go to.
TEST(TapChoice, PreferenceOrder) {
    const TapCase cases[] = {
        {"lone ace goes to the first empty foundation",
         [](TableState& t) {
             // The ace of hearts would also fit on the black two in column 2, so this case shows
             // the foundation going first.
             t.foundations[0] = cards({"Ac"});
             t.columns[0] = cards({"9c", "Ah"});
             t.columns[2] = cards({"2s"});
         },
         "Ah",
         {PileRef::Foundation, 1}},
        {"red five onto black six before an empty column",
         [](TableState& t) {
             // The filler queens of clubs take only a red jack, so besides the piles laid here
             // just column 5 is open to a five.
             fillColumnsExcept(t, {5});
             t.columns[0] = cards({"5h"});
             t.columns[2] = cards({"6c"});
         },
         "5h",
         {PileRef::Column, 2}},
        {"a later non-empty column beats an earlier empty one",
         [](TableState& t) {
             fillColumnsExcept(t, {1});
             t.columns[0] = cards({"Td", "5h"});
             t.columns[7] = cards({"6s"});
         },
         "5h",
         {PileRef::Column, 7}},
        {"first empty column when no column fits by rank",
         [](TableState& t) {
             fillColumnsExcept(t, {4, 6});
             t.columns[0] = cards({"Td", "5h"});
         },
         "5h",
         {PileRef::Column, 4}},
        {"free cell only when no column fits",
         [](TableState& t) {
             fillColumnsExcept(t, {});
             t.columns[0] = cards({"Td", "5h"});
             t.freeCells[0] = card("Kc");
             t.freeCells[1] = card("Kd");
         },
         "5h",
         {PileRef::Cell, 2}},
        {"nothing fits",
         [](TableState& t) {
             fillColumnsExcept(t, {});
             fillCellsExcept(t, {});
             t.columns[0] = cards({"Td", "5h"});
         },
         "5h",
         {}},
        {"a card from a free cell prefers an empty column to another cell",
         [](TableState& t) {
             fillColumnsExcept(t, {3});
             t.freeCells[0] = card("5h");
         },
         "5h",
         {PileRef::Column, 3}},
        {"two-card run to the only empty column with limit 1 fails",
         [](TableState& t) {
             // The target itself does not count as an empty column and no cell is free, so the
             // limit is (0 + 1) * 1 = 1 card for a run of 2.
             fillColumnsExcept(t, {6});
             fillCellsExcept(t, {});
             t.columns[0] = cards({"Kd", "6c", "5h"});
         },
         "6c",
         {}},
        {"a run never goes to a free cell",
         [](TableState& t) {
             fillColumnsExcept(t, {});
             t.columns[0] = cards({"Kd", "6c", "5h"});
         },
         "6c",
         {}},
        {"other empty columns raise the limit onto a fitting column",
         [](TableState& t) {
             // Column 2 is not empty, so both empty columns count: (0 + 1) * 2 * 2 = 4 cards,
             // enough for the run of two.
             fillColumnsExcept(t, {5, 7});
             fillCellsExcept(t, {});
             t.columns[0] = cards({"Kd", "6c", "5h"});
             t.columns[2] = cards({"7h"});
         },
         "6c",
         {PileRef::Column, 2}},
    };
    for (const TapCase& c : cases) {
        TableState t;
        c.lay(t);
        const int code = card(c.tapped);
        // The count is the length of the run the tapped card heads. Zero would mean that the
        // layout buried the card or left it out, so such a case stops the test.
        const int count = static_cast<int>(t.movableRunFrom(code).size());
        ASSERT_GT(count, 0) << c.label;
        EXPECT_EQ(t.chooseTapDestination(code, count), c.expected) << c.label;
    }
}

TEST(ApplyMove, ColumnToFoundationAndRecord) {
    TableState t;
    t.columns[3] = cards({"9c", "8h", "4s", "Kd", "5c", "7h", "As"});
    const MoveOutcome out = t.applyMove(card("As"), {PileRef::Foundation, 0});
    ASSERT_TRUE(out.moved);
    EXPECT_TRUE(out.counted);
    // The record keeps the place before the move: column 3, row 6, one card. The destination is
    // not written down.
    EXPECT_EQ(out.record, std::to_string(card("As")) + " (3,6)1");
    EXPECT_EQ(t.history, std::vector<std::string>{out.record});
    EXPECT_EQ(t.foundations[0], cards({"As"}));
    EXPECT_EQ(t.columns[3].size(), 6u);
}

TEST(ApplyMove, RunMovesInOrderAndCellToCellIsNotCounted) {
    TableState t;
    t.columns[1] = cards({"Kc", "9s", "8d", "7c"});
    t.columns[6] = cards({"Th"});
    MoveOutcome out = t.applyMove(card("9s"), {PileRef::Column, 6});
    ASSERT_TRUE(out.moved);
    EXPECT_EQ(t.columns[6], cards({"Th", "9s", "8d", "7c"}));
    EXPECT_EQ(t.columns[1], cards({"Kc"}));
    EXPECT_EQ(out.record, std::to_string(card("9s")) + " (1,1)3");

    t.freeCells[0] = card("2d");
    out = t.applyMove(card("2d"), {PileRef::Cell, 3});
    ASSERT_TRUE(out.moved);
    EXPECT_FALSE(out.counted);
    // The record names cell 0, the source. A move between cells is recorded although it does not
    // count as a move.
    EXPECT_EQ(out.record, std::to_string(card("2d")) + " 0");
    EXPECT_EQ(t.freeCells[3], card("2d"));
    EXPECT_EQ(t.freeCells[0], kNoCard);

    // The false turns off recording only. The move still counts, and the history keeps its two
    // entries, from the run and the cell move.
    out = t.applyMove(card("7c"), {PileRef::Cell, 0}, false);
    ASSERT_TRUE(out.moved);
    EXPECT_TRUE(out.counted);
    EXPECT_EQ(t.history.size(), 2u) << "an unrecorded move leaves the history alone";
}

TEST(ApplyMove, RefusedMovesChangeNothing) {
    struct Case {
        const char* label;
        const char* picked;
        PileRef to;
    };
    const Case cases[] = {
        {"two cards to a cell", "9s", {PileRef::Cell, 0}},
        {"two cards to a foundation", "3s", {PileRef::Foundation, 0}},
        {"same colour", "Ad", {PileRef::Column, 3}},
        {"occupied cell", "Ad", {PileRef::Cell, 1}},
        {"not a run", "Kc", {PileRef::Column, 4}},
        {"foundation card", "Ac", {PileRef::Column, 4}},
        {"run over the limit", "9s", {PileRef::Column, 4}},
        {"no destination", "Ad", {}},
        {"destination out of range", "Ad", {PileRef::Column, 8}},
    };
    for (const Case& c : cases) {
        // Column 4 and cell 0 are the empty ones. Ad lies at the end of column 2 and could go to
        // either, so its refusals come from the destination given: the red two in column 3, the
        // filler in cell 1, no pile at all, or column 8.
        TableState t;
        fillColumnsExcept(t, {4});
        fillCellsExcept(t, {0});
        t.foundations[0] = cards({"Ac"});
        t.columns[1] = cards({"Kc", "9s", "8d", "7c"});
        t.columns[2] = cards({"9c", "Ad"});
        t.columns[3] = cards({"3s", "2h"});
        // Limit onto column 4 is (1 + 1) * 1 = 2 cards; the 9s run has 3.
        const TableState before = t;
        const MoveOutcome out = t.applyMove(card(c.picked), c.to);
        EXPECT_FALSE(out.moved) << c.label;
        EXPECT_EQ(t.columns, before.columns) << c.label;
        EXPECT_EQ(t.freeCells, before.freeCells) << c.label;
        EXPECT_EQ(t.foundations, before.foundations) << c.label;
        EXPECT_TRUE(t.history.empty()) << c.label;
    }
}

TEST(AutoComplete, PicksTheLastPlayableCandidate) {
    TableState t;
    t.freeCells[0] = card("Ah");
    t.columns[7] = cards({"As"});
    // Both aces can go up. The column card comes later among the candidates than the cell card and
    // wins, and foundation 0 is the first empty one.
    auto pick = t.autoCompletePick();
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->code, card("As"));
    EXPECT_EQ(pick->from, (PileRef{PileRef::Column, 7}));
    EXPECT_EQ(pick->foundation, 0);

    // A column card wins over a cell card, and its foundation is the first that accepts it.
    t = TableState();
    // For the two of diamonds, foundation 0 holds clubs and foundation 1 is empty and takes only
    // an ace, so foundation 2 is the first to accept it.
    t.foundations[0] = cards({"Ac"});
    t.foundations[2] = cards({"Ad"});
    t.freeCells[3] = card("2c");
    t.columns[1] = cards({"2d"});
    t.columns[4] = cards({"9s"});
    pick = t.autoCompletePick();
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->code, card("2d"));
    EXPECT_EQ(pick->foundation, 2);

    // With a five in column 1 no column card can be played, so the pick falls back to the two of
    // clubs in cell 3.
    t.columns[1] = cards({"5d"});
    pick = t.autoCompletePick();
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->from, (PileRef{PileRef::Cell, 3}));

    t.freeCells[3] = kNoCard;
    EXPECT_FALSE(t.autoCompletePick());
    EXPECT_FALSE(TableState().autoCompletePick());
}

TEST(AutoComplete, OrderedTablePlaysOutToTheEnd) {
    TableState t;
    // Four columns each king down to ace, alternating colours; a few cards waiting in cells.
    t.columns[0] = cards({"Ks", "Qh", "Jc", "Td", "9s", "8h", "7c", "6d", "5s", "4h", "3c", "2d", "Ac"});
    t.columns[1] = cards({"Kh", "Qc", "Jd", "Ts", "9h", "8c", "7d", "6s", "5h", "4c", "3d", "2s", "Ah"});
    t.columns[2] = cards({"Kc", "Qd", "Js", "Th", "9c", "8d", "7s", "6h", "5c", "4d", "3s"});
    t.columns[3] = cards({"Kd", "Qs", "Jh", "Tc", "9d", "8s", "7h", "6c", "5d", "4s", "3h", "2c"});
    // Columns of 13, 13, 11 and 12 cards plus 3 in cells make 52. The two short columns stop where
    // their next cards wait in the cells: 2h and As would follow 3s, and Ad would follow 2c.
    t.freeCells = {card("2h"), card("Ad"), card("As"), kNoCard};
    ASSERT_TRUE(t.isConsistent());
    ASSERT_TRUE(t.isOrdered());
    int steps = 0;
    // Each step puts one card on a foundation, so the loop ends after 52; the bound of 100 stops
    // it if a pick ever failed to make progress.
    while (auto pick = t.autoCompletePick()) {
        ASSERT_TRUE(t.applyMove(pick->code, {PileRef::Foundation, pick->foundation}, false).moved);
        ASSERT_LT(++steps, 100);
    }
    EXPECT_TRUE(t.isWon());
    EXPECT_EQ(steps, 52);
    EXPECT_TRUE(t.history.empty());
}

TEST(TableState, ConsistencyOfPiles) {
    TableState t = TableState::fromDeal(5);
    EXPECT_TRUE(t.isConsistent());
    EXPECT_EQ(t.foundationCardCount(), 0);
    TableState doubled = t;
    // The copies break the rule of 52 valid cards, each exactly once, in three ways: a card in two
    // places, a code that is no card, and a card gone.
    doubled.freeCells[0] = doubled.columns[0].front();
    EXPECT_FALSE(doubled.isConsistent());
    TableState bad = t;
    bad.columns[0].push_back(13);
    EXPECT_FALSE(bad.isConsistent());
    TableState missing = t;
    missing.columns[0].pop_back();
    EXPECT_FALSE(missing.isConsistent());
    t.clear();
    // An emptied cell has to hold kNoCard, since 0 is the ace of clubs.
    EXPECT_EQ(t.freeCells[2], kNoCard);
    EXPECT_TRUE(t.columns[0].empty());
}

} // namespace
