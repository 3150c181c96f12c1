// The numbered deal: the deal's random generator, the deck shuffle and laying the deck into eight columns.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The deal's random generator, a value: each deal draws from its own, so nothing else can disturb it.
class DealRandom {
  public:
    explicit DealRandom(int seed) : state_(static_cast<std::uint32_t>(seed)) {}
    // The next value, 0..32767.
    int next();

  private:
    // Kept unsigned so the wrap of the multiply-add is defined; the mask keeps it within int range.
    std::uint32_t state_;
};

// One deal: a full deck shuffled by the game number.
class FreeCellDealer {
  public:
    explicit FreeCellDealer(int seed);

    // Ace of clubs, ace of diamonds, ace of hearts, ace of spades, two of clubs, ..., king of spades.
    void fillDeck();
    // The card drawn first ends in deck[51], the second in deck[50], and so on.
    void shuffle();
    // Debugging hook; prints nothing.
    void display() const {}

    std::array<int, 52> deck{};
    int seed = 0;
};

using TableColumns = std::array<std::vector<int>, 8>;

// deck[51 - i] goes to column i % 8; row 0 of each column is the first card it receives.
TableColumns layDeckIntoColumns(const FreeCellDealer& dealer);
TableColumns dealColumns(int gameCode);

// Eight lines, one per column, row 0 first, cards in solver notation separated by spaces.
std::string formatDealAsText(const TableColumns& columns);
