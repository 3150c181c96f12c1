// Card codes: names, colours, validity and IntPoint.
#include "CardCodes.h"

#include <gtest/gtest.h>

namespace {

// A code is the suit times 16 plus a rank counted from 0, and the symbol is that rank plus one: 25
// = 16 + 9 is the 10 of diamonds, and 60 = 48 + 12 the king of spades. The solver name writes the
// rank as one character instead, the ace as A and the ten as T.
TEST(CardCodes, NamesOfCards) {
    struct Case {
        int code;
        char suit;
        int symbol;
        const char* name;
        const char* solverName;
    };
    const Case cases[] = {
        {0, 'c', 1, "1c", "AC"},    {25, 'd', 10, "10d", "TD"}, {60, 's', 13, "13s", "KS"},
        {42, 'h', 11, "11h", "JH"}, {17, 'd', 2, "2d", "2D"},   {12, 'c', 13, "13c", "KC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(getSuit(c.code), c.suit);
        EXPECT_EQ(getSymbol(c.code), c.symbol);
        EXPECT_EQ(getCardName(c.code), c.name);
        EXPECT_EQ(getSolverCardName(c.code), c.solverName);
    }
}

TEST(CardCodes, ValuesThatAreNoCardStayHarmless) {
    // 13 lies in the gap between the king of clubs, 12, and the ace of diamonds, 16; 64 would
    // start a fifth suit.
    for (int code : {-1, 13, 64, 1000, -1000}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(isValidCardCode(code));
        EXPECT_EQ(getSolverCardName(code), "??");
    }
    EXPECT_EQ(getSuit(-1), '?');
    EXPECT_EQ(getSuit(64), '?');
    EXPECT_FALSE(getCardName(-1).empty());
}

TEST(CardCodes, ValidCodesAreTheFiftyTwoCards) {
    int valid = 0;
    // The scan reaches past both ends of the code range, so a stray valid code below 0 or above 60
    // would push the count over 52.
    for (int code = -20; code < 100; ++code)
        valid += isValidCardCode(code) ? 1 : 0;
    EXPECT_EQ(valid, 52);
    for (int code : {0, 12, 16, 28, 32, 44, 48, 60})
        EXPECT_TRUE(isValidCardCode(code)) << code;
    for (int code : {13, 15, 29, 31, 45, 61})
        EXPECT_FALSE(isValidCardCode(code)) << code;
}

TEST(CardCodes, SuitVaryMeansDifferentColours) {
    const int club = 3, diamond = 16 + 3, heart = 32 + 7, spade = 48 + 9;
    struct Case {
        int a, b;
        bool vary;
    };
    const Case cases[] = {
        {diamond, heart, false}, {club, spade, false},   {club, club, false},   {heart, heart, false},
        {club, heart, true},     {spade, diamond, true}, {diamond, club, true}, {heart, spade, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSuitVary(c.a, c.b), c.vary) << c.a << " " << c.b;
}

TEST(CardCodes, IntPointConstructionAndSet) {
    IntPoint p;
    EXPECT_EQ(p, IntPoint(0, 0));
    IntPoint q(3, -1);
    IntPoint r(q);
    EXPECT_EQ(r.x, 3);
    EXPECT_EQ(r.y, -1);
    // Changing the copy must leave q as it was, which the last check confirms.
    r.set(-1, -1);
    EXPECT_EQ(r, IntPoint(-1, -1));
    EXPECT_EQ(q, IntPoint(3, -1));
}

} // namespace
