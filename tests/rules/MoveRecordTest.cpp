// Move records and the decimal texts of score and moves.
#include "MoveRecord.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// A record starts with the card code and then names where the card came from, not where it went: a
// free cell index, or (column,row) followed by the number of cards moved.
TEST(MoveRecord, BuildsTheTwoForms) {
    EXPECT_EQ(buildMoveRecord(25, 2), "25 2");
    EXPECT_EQ(buildMoveRecord(40, IntPoint(3, 4), 3), "40 (3,4)3");
    EXPECT_EQ(buildMoveRecord(0, IntPoint(0, 0), 1), "0 (0,0)1");
}

TEST(MoveRecord, ReadsBackWhatWasBuilt) {
    auto cell = parseMoveRecord("25 2");
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->code, 25);
    EXPECT_EQ(cell->source, MoveRecord::FromCell);
    EXPECT_EQ(cell->cell, 2);

    auto column = parseMoveRecord("40 (3,4)3");
    ASSERT_TRUE(column);
    EXPECT_EQ(column->code, 40);
    EXPECT_EQ(column->source, MoveRecord::FromColumn);
    EXPECT_EQ(column->at, IntPoint(3, 4));
    EXPECT_EQ(column->count, 3);

    // These are the ends of the ranges: 0 and 60 are the lowest and highest codes, and row 18 ends
    // the longest column, seven dealt cards ending in a king with queen to ace below, 7 + 12 = 19
    // cards.
    for (int code : {0, 12, 60})
        for (int row : {0, 18}) {
            auto back = parseMoveRecord(buildMoveRecord(code, IntPoint(7, row), 13));
            ASSERT_TRUE(back);
            EXPECT_EQ(back->code, code);
            EXPECT_EQ(back->at, IntPoint(7, row));
            EXPECT_EQ(back->count, 13);
        }
}

TEST(MoveRecord, MalformedTextsAreRejected) {
    // The whole text must match one form. A number too big for an int is refused here, whereas the
    // decimal texts below clamp it.
    for (const char* text : {"", "25", "25 ", " 2", "x 2", "25 x", "25 2 1", "25 (3,4", "25 (3,4)",
                             "25 (a,4)3", "25 (3;4)3", "25 3,4)3", "25 )3,4(3", "99999999999 1", "2.5 1"}) {
        EXPECT_FALSE(parseMoveRecord(text)) << '"' << text << '"';
    }
}

TEST(DecimalText, ScoreAndMoveArithmetic) {
    struct Case {
        const char* text;
        int delta;
        const char* added;
    };
    // The leading number is read and the rest ignored, so "12abc" counts as 12 and an empty text
    // as 0. Reading and adding both stop at the int limits.
    const Case adds[] = {
        {"", 1, "1"},
        {"0", 10, "10"},
        {"15", 10, "25"},
        {"-3", 1, "-2"},
        {"12abc", 1, "13"},
        {"2147483647", 10, "2147483647"},
        {"99999999999999", 1, "2147483647"},
        {"-2147483648", -1, "-2147483648"},
    };
    for (const Case& c : adds)
        EXPECT_EQ(addToDecimalText(c.text, c.delta), c.added) << c.text;

    // A charge stops at zero: 10 - 15 gives "0", not "-5".
    EXPECT_EQ(chargeDecimalText("100", 5), "95");
    EXPECT_EQ(chargeDecimalText("10", 15), "0");
    EXPECT_EQ(chargeDecimalText("0", 5), "0");
    EXPECT_EQ(chargeDecimalText("", 5), "0");
    EXPECT_EQ(chargeDecimalText("40", 0), "40");
    EXPECT_EQ(decimalTextValue("-2147483649"), INT_MIN);
}

} // namespace
