// The numbered deal: generator values, the shuffle and the layout in columns.
#include "CardCodes.h"
#include "FreeCellDealer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

// Reads one row across the columns from left to right and skips columns too short to reach it, so
// row 6 of a deal yields four names, from columns 0 to 3.
std::vector<std::string> rowNames(const TableColumns& columns, std::size_t row) {
    std::vector<std::string> names;
    for (const auto& column : columns)
        if (row < column.size()) names.push_back(getCardName(column[row]));
    return names;
}

TEST(Deal, GameOneLaysTheKnownTable) {
    const std::vector<std::vector<std::string>> rows = {
        {"11d", "2d", "9h", "11c", "5d", "7h", "7c", "5h"},
        {"13d", "13c", "9s", "5s", "1d", "12c", "13h", "3h"},
        {"2s", "13s", "9d", "12d", "11s", "1s", "1h", "3c"},
        {"4c", "5c", "10s", "12h", "4h", "1c", "4d", "7s"},
        {"3s", "10d", "4s", "10h", "8h", "2c", "11h", "7d"},
        {"6d", "8s", "8d", "12s", "6c", "3d", "8c", "10c"},
        {"6s", "9c", "2h", "6h"},
    };
    const TableColumns columns = dealColumns(1);
    // 52 cards over eight columns make four columns of seven and four of six: 4 * 7 + 4 * 6 = 52.
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(columns[c].size(), c < 4 ? 7u : 6u) << c;
    for (std::size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(rowNames(columns, r), rows[r]) << "row " << r;
}

TEST(Deal, Game617FirstAndLastRows) {
    const TableColumns columns = dealColumns(617);
    EXPECT_EQ(rowNames(columns, 0),
              (std::vector<std::string>{"7d", "1d", "5c", "3s", "5s", "8c", "2d", "1h"}));
    EXPECT_EQ(rowNames(columns, 6), (std::vector<std::string>{"11d", "13s", "13c", "4h"}));
}

TEST(Deal, EveryGameNumberGivesAFullDeckAndTheSameDealTwice) {
    for (int seed : {0, 1, 617, 11982, 1000000, INT_MAX, INT_MIN, -1}) {
        SCOPED_TRACE(seed);
        const FreeCellDealer first(seed);
        std::vector<int> sorted(first.deck.begin(), first.deck.end());
        std::sort(sorted.begin(), sorted.end());
        // Sorting brings equal codes side by side, so finding no equal neighbours means that no
        // card was dealt twice.
        EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
        EXPECT_TRUE(std::all_of(sorted.begin(), sorted.end(), isValidCardCode));
        // A deal in between must not leak into the next one.
        (void)FreeCellDealer(seed ^ 1);
        EXPECT_EQ(FreeCellDealer(seed).deck, first.deck);
        EXPECT_EQ(first.seed, seed);
    }
}

TEST(Deal, FillDeckRunsAcesFirstInSuitOrder) {
    FreeCellDealer dealer(1);
    // The constructor has already shuffled, so this call puts the deck back in order. Position is
    // rank * 4 + suit: index 3 is the ace of spades, 48, and index 51 = 12 * 4 + 3 is the king of
    // spades, 48 + 12 = 60.
    dealer.fillDeck();
    EXPECT_EQ(dealer.deck[0], 0);
    EXPECT_EQ(dealer.deck[1], 16);
    EXPECT_EQ(dealer.deck[3], 48);
    EXPECT_EQ(dealer.deck[4], 1);
    EXPECT_EQ(dealer.deck[51], 60);
}

TEST(Generator, KnownValuesAndNeverNegative) {
    DealRandom first(1);
    EXPECT_EQ(first.next(), 41);
    EXPECT_EQ(first.next(), 18467);
    EXPECT_EQ(first.next(), 6334);
    // Zero, negative and extreme seeds must not show through as a negative value; results stay
    // within 15 bits.
    for (int seed : {0, INT_MIN, INT_MAX, -1}) {
        DealRandom random(seed);
        for (int i = 0; i < 10000; ++i) {
            const int value = random.next();
            ASSERT_GE(value, 0) << seed;
            ASSERT_LE(value, 32767) << seed;
        }
    }
}

TEST(Deal, TextFormHasOneLinePerColumn) {
    // The text turns the table on its side: its first line is column 0 read from row 0 down, seven
    // cards, and each line, the last included, ends in a newline.
    const std::string text = formatDealAsText(dealColumns(1));
    EXPECT_EQ(text.substr(0, text.find('\n')), "JD KD 2S 4C 3S 6D 6S");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8);
    EXPECT_NE(text.find("\n5H 3H 3C 7S 7D TC\n"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

} // namespace
