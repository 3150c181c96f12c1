// Points of moves and undos, the final score, the drop fit and the landing chime sequence.
#include "Scoring.h"
#include "TableBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Scoring, OnlyAFoundationEarnsPoints) {
    EXPECT_EQ(Scoring::moveScore({PileRef::Foundation, 0}), 10);
    EXPECT_EQ(Scoring::moveScore({PileRef::Foundation, 3}), 10);
    EXPECT_EQ(Scoring::moveScore({PileRef::Column, 2}), 0);
    EXPECT_EQ(Scoring::moveScore({PileRef::Cell, 1}), 0);
    // A default PileRef names no pile and earns nothing.
    EXPECT_EQ(Scoring::moveScore({}), 0);
}

// The cost of undoing each kind of move, from real moves on real piles.
TEST(Scoring, UndoCostByKindOfMove) {
    struct Case {
        const char* label;
        const char* card;
        PileRef to;
        int cost;
    };
    const Case cases[] = {
        {"free cell to foundation", "Ad", {PileRef::Foundation, 1}, 15},
        {"free cell to free cell is free", "Ad", {PileRef::Cell, 2}, 0},
        {"free cell to column", "Ad", {PileRef::Column, 5}, 5},
        {"column to free cell", "2c", {PileRef::Cell, 3}, 5},
        {"column to column", "2c", {PileRef::Column, 2}, 5},
    };
    // A fresh table for each case leaves just one move in the history, so planUndo can only
    // describe that one. The board allows every case: the black two fits on the red three, and
    // column 5 is empty.
    for (const Case& c : cases) {
        TableState t;
        t.freeCells[0] = card("Ad");
        t.columns[1] = cards({"Ks", "2c"});
        t.columns[2] = cards({"3h"});
        ASSERT_TRUE(t.applyMove(card(c.card), c.to).moved) << c.label;
        EXPECT_EQ(Scoring::undoCost(t.planUndo()), c.cost) << c.label;
    }
}

TEST(Scoring, UndoCostOfColumnToFoundationAndOfOddRecords) {
    TableState t;
    t.columns[3] = cards({"9c", "8h", "As"});
    ASSERT_TRUE(t.applyMove(card("As"), {PileRef::Foundation, 0}).moved);
    EXPECT_EQ(Scoring::undoCost(t.planUndo()), 15);

    EXPECT_EQ(Scoring::undoCost(TableState{}.planUndo()), 0) << "nothing to undo";
    for (const char* record : {"garbage", "16 9", "16 (9,0)1"}) {
        TableState odd;
        odd.columns[0] = cards({"9h"});
        // The history is written directly, without applyMove, because real moves would not leave
        // such records.
        odd.history = {record};
        EXPECT_EQ(Scoring::undoCost(odd.planUndo()), 5) << record << ": still counted and charged";
    }
}

TEST(Scoring, FinalScoreFromScoreTimeAndMoves) {
    struct Case {
        int score, seconds, moves, expected;
    };
    // The sum is score + 1000000 / (seconds + 1) + (200 - moves) * 10, with the division rounded
    // down. For 500, 120 and 90 that is 500 + 1000000 / 121 + 110 * 10 = 9864. Past 200 moves the
    // last part turns negative: 500 moves take off 3000, so 520 + 277 - 3000 = -2203. The result
    // is held to the range of int at both ends, and the smallest int is written as a subtraction
    // because its digits alone do not fit an int.
    const Case cases[] = {
        {500, 120, 90, 9864},           // 500 + 8264 + 1100
        {520, 3600, 250, 297},          // 520 + 277 - 500
        {520, 3600, 500, -2203},        // negative after a very long game
        {0, 0, 200, 1000000},           // no time at all
        {0, 2147483647, 0, 2000},       // the largest time does not overflow the divisor
        {2147483647, 0, 0, 2147483647}, // kept within int
        {0, -5, 200, 1000000},          // a negative time divides by one
        {-2147483647, 0, 2147483647, -2147483647 - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scoring::finalScore(c.score, c.seconds, c.moves), c.expected)
            << c.score << "/" << c.seconds << "/" << c.moves;
}

TEST(Scoring, DropFitIsHigherForTheCloserOverlap) {
    // The fit is one over the product of the two sizes, so 72 by 100 gives 1/7200 and beats 80 by
    // 100 with 1/8000. A size of zero or less gives 0, which also avoids dividing by zero.
    EXPECT_FLOAT_EQ(Scoring::dropFit(10, 20), 1.0f / 200);
    EXPECT_GT(Scoring::dropFit(72, 100), Scoring::dropFit(80, 100));
    EXPECT_EQ(Scoring::dropFit(0, 100), 0.0f);
    EXPECT_EQ(Scoring::dropFit(-1, 100), 0.0f);
}

TEST(Scoring, LandingChimesClimbToTenThenHarpEverySixth) {
    // Both counters belong to the caller and are advanced by each call, so they carry the sequence
    // from one landing to the next.
    int combo = 0, harp = 0;
    std::vector<std::string> sounds;
    // Twenty-two landings are the climb of ten and then two full rounds of six, each with five top
    // chimes and a harp. That is why harp ends at 0 while combo stays at 10.
    for (int i = 0; i < 22; ++i)
        sounds.push_back(Scoring::nextLandingSound(combo, harp));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(sounds[i], "score" + std::to_string(i + 1) + ".wav") << i;
    const std::vector<std::string> after(sounds.begin() + 10, sounds.end());
    EXPECT_EQ(after, (std::vector<std::string>{"score10.wav", "score10.wav", "score10.wav", "score10.wav",
                                               "score10.wav", "harp.mp3", "score10.wav", "score10.wav",
                                               "score10.wav", "score10.wav", "score10.wav", "harp.mp3"}));
    EXPECT_EQ(combo, 10);
    EXPECT_EQ(harp, 0);
}
