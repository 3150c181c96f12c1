// The keyboard's focus on the piles: stepping between piles, the depth into a column, what a press
// means, and keeping up with piles that changed.
#include "KeyboardFocus.h"
#include "TableBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using Step = KeyboardFocus::Step;
using Press = KeyboardFocus::Press;

constexpr PileRef column(int i) {
    return {PileRef::Column, i};
}
constexpr PileRef cell(int i) {
    return {PileRef::Cell, i};
}
constexpr PileRef foundation(int i) {
    return {PileRef::Foundation, i};
}

// Column 0: a covered king over the run 9s 8h 7c; column 1 empty; column 2 a lone five; the queen of
// spades in free cell 1; the ace of hearts home on foundation 0.
TableState sample() {
    TableState t;
    t.columns[0] = {card("Kd"), card("9s"), card("8h"), card("7c")};
    t.columns[2] = {card("5h")};
    for (int c = 3; c < 8; ++c)
        t.columns[c] = {card("2c")};
    t.freeCells[1] = card("Qs");
    t.foundations[0] = {card("Ah")};
    return t;
}

struct Walk {
    Step step;
    PileRef pile;
    int depth;
    bool changed;
};

TEST(KeyboardFocus, StepsWalkRowsAndColumnsAndUpDownChooseTheDepthFirst) {
    const TableState t = sample();
    KeyboardFocus f;
    EXPECT_EQ(f.pile(), column(0));
    EXPECT_EQ(f.depth(), 1);
    EXPECT_EQ(KeyboardFocus::runLength(t, 0), 3);

    const Walk walk[] = {
        {Step::Down, column(0), 1, false},   // already the bottom card
        {Step::Up, column(0), 2, true},      // 8h and 7c
        {Step::Up, column(0), 3, true},      // the whole run from 9s
        {Step::Up, foundation(0), 1, true},  // past the run: the slot above
        {Step::Up, foundation(0), 1, false}, // nothing above the top row
        {Step::Left, cell(3), 1, true},      // rows wrap
        {Step::Right, foundation(0), 1, true},
        {Step::Right, foundation(1), 1, true},
        {Step::Down, column(1), 1, true},     // the column below
        {Step::Up, foundation(1), 1, true},   // an empty column has no depth
        {Step::Next, foundation(2), 1, true}, // Tab walks the top row, then the columns
        {Step::Next, foundation(3), 1, true},
        {Step::Next, cell(0), 1, true},
        {Step::Down, column(4), 1, true},
        {Step::Previous, column(3), 1, true},
        {Step::Left, column(2), 1, true},
        {Step::Left, column(1), 1, true},
        {Step::Left, column(0), 1, true}, // the depth starts over on another pile
        {Step::Left, column(7), 1, true},
        {Step::Next, foundation(0), 1, true}, // and wraps from the last column to the first slot
        {Step::Previous, column(7), 1, true},
    };
    for (const Walk& w : walk) {
        EXPECT_EQ(f.step(w.step, t), w.changed) << "to " << w.pile.kind << "/" << w.pile.index;
        EXPECT_EQ(f.pile(), w.pile);
        EXPECT_EQ(f.depth(), w.depth);
    }
}

TEST(KeyboardFocus, WithTheFreeCellsFirstTheTopRowIsWalkedAsLaidOutAboveItsColumns) {
    const TableState t = sample();
    KeyboardFocus f;
    f.setCellsFirst(true);
    const Walk walk[] = {
        {Step::Up, column(0), 2, true},
        {Step::Up, column(0), 3, true},
        {Step::Up, cell(0), 1, true},         // the slot above column 0 is free cell 0
        {Step::Left, foundation(3), 1, true}, // the row wraps from its left end
        {Step::Down, column(7), 1, true},
        {Step::Up, foundation(3), 1, true},
        {Step::Right, cell(0), 1, true},
        {Step::Right, cell(1), 1, true},
        {Step::Next, cell(2), 1, true},
        {Step::Next, cell(3), 1, true},
        {Step::Next, foundation(0), 1, true}, // then the foundations, left to right
        {Step::Down, column(4), 1, true},
        {Step::Previous, column(3), 1, true},
        {Step::Left, column(2), 1, true},
        {Step::Previous, column(1), 1, true},
        {Step::Previous, column(0), 1, true},
        {Step::Previous, foundation(3), 1, true}, // back from the first column: the row's right end
        {Step::Next, column(0), 1, true},
    };
    for (const Walk& w : walk) {
        EXPECT_EQ(f.step(w.step, t), w.changed) << "to " << w.pile.kind << "/" << w.pile.index;
        EXPECT_EQ(f.pile(), w.pile);
        EXPECT_EQ(f.depth(), w.depth);
    }
}

TEST(KeyboardFocus, PressPicksWhatTheFocusCoversAndPutsWhatIsHeld) {
    const TableState t = sample();
    struct Case {
        PileRef pile;
        int depth;
        Press::Kind kind;
        int code;
        int count;
    };
    const Case cases[] = {
        {column(0), 1, Press::Pick, card("7c"), 1},     {column(0), 3, Press::Pick, card("9s"), 3},
        {column(0), 9, Press::Pick, card("9s"), 3}, // held within the run
        {column(1), 1, Press::Nothing, kNoCard, 0},     {column(2), 1, Press::Pick, card("5h"), 1},
        {cell(1), 1, Press::Pick, card("Qs"), 1},       {cell(0), 1, Press::Nothing, kNoCard, 0},
        {foundation(0), 1, Press::Nothing, kNoCard, 0}, // a card home stays home, as for a finger
    };
    for (const Case& c : cases) {
        KeyboardFocus f;
        f.focusOn(c.pile, c.depth, t);
        const Press p = f.press(t);
        EXPECT_EQ(p.kind, c.kind) << c.pile.kind << "/" << c.pile.index;
        EXPECT_EQ(p.code, c.code);
        EXPECT_EQ(p.count, c.count);
    }

    KeyboardFocus f;
    f.focusOn(column(0), 2, t);
    const Press pick = f.press(t);
    f.hold(pick, column(0));
    ASSERT_TRUE(f.holding());
    EXPECT_EQ(f.heldCode(), card("8h"));
    EXPECT_EQ(f.heldCount(), 2);
    EXPECT_EQ(f.press(t).kind, Press::PutBack) << "on their own pile";

    // While holding, Up leaves a column at once and a column shows its top.
    EXPECT_TRUE(f.step(Step::Up, t));
    EXPECT_EQ(f.pile(), foundation(0));
    EXPECT_TRUE(f.step(Step::Down, t));
    EXPECT_EQ(f.depth(), 2) << "back on the held run";
    EXPECT_TRUE(f.step(Step::Right, t));
    EXPECT_EQ(f.pile(), column(1));
    EXPECT_EQ(f.depth(), 1);
    EXPECT_TRUE(f.step(Step::Up, t));
    EXPECT_EQ(f.pile(), foundation(1));
    const Press put = f.press(t);
    EXPECT_EQ(put.kind, Press::Put);
    EXPECT_EQ(put.to, foundation(1));

    f.letGo();
    EXPECT_FALSE(f.holding());
    EXPECT_EQ(f.press(t).kind, Press::Nothing);
}

TEST(KeyboardFocus, FitFollowsPilesThatChangedUnderIt) {
    TableState t = sample();
    KeyboardFocus f;
    f.focusOn(column(0), 3, t);
    EXPECT_FALSE(f.fit(t));
    t.columns[0].pop_back(); // 7c went elsewhere: the run is 9s 8h
    EXPECT_TRUE(f.fit(t));
    EXPECT_EQ(f.depth(), 2);
    t.columns[0].clear();
    EXPECT_TRUE(f.fit(t));
    EXPECT_EQ(f.depth(), 1);

    // A hold whose cards are no longer where they were picked up is let go.
    t = sample();
    f.focusOn(cell(1), 1, t);
    f.hold(f.press(t), cell(1));
    EXPECT_FALSE(f.fit(t));
    EXPECT_TRUE(f.holding());
    t.freeCells[1] = kNoCard;
    EXPECT_TRUE(f.fit(t));
    EXPECT_FALSE(f.holding());
}

} // namespace
