// The deal's generator and shuffle; a game number always gives the same layout.
#include "FreeCellDealer.h"

#include "CardCodes.h"

#include <utility>

int DealRandom::next() {
    // With seed 1 the state becomes 214013 + 2531011 = 2745024, and shifting it right by 16 gives
    // a first value of 41.
    state_ = (state_ * 214013u + 2531011u) & 0x7fffffffu;
    return static_cast<int>(state_ >> 16);
}

FreeCellDealer::FreeCellDealer(int dealSeed) : seed(dealSeed) {
    fillDeck();
    shuffle();
}

void FreeCellDealer::fillDeck() {
    for (int r = 0; r < 13; ++r)
        for (int s = 0; s < 4; ++s)
            deck[4 * r + s] = makeCardCode(s, r);
}

void FreeCellDealer::shuffle() {
    DealRandom random(seed);
    // The range shrinks from the end, so a card already drawn is not drawn again. In game 1 the
    // first value 41 swaps deck[41], the jack of diamonds, into deck[51].
    for (int n = 52; n >= 1; --n) {
        const int j = random.next() % n;
        std::swap(deck[j], deck[n - 1]);
    }
}

TableColumns layDeckIntoColumns(const FreeCellDealer& dealer) {
    TableColumns columns;
    // The deck is read from its end, so the cards come out in the order they were drawn. Columns 0
    // to 3 get seven cards and columns 4 to 7 get six.
    for (int i = 0; i < 52; ++i)
        columns[i % 8].push_back(dealer.deck[51 - i]);
    return columns;
}

TableColumns dealColumns(int gameCode) {
    return layDeckIntoColumns(FreeCellDealer(gameCode));
}

std::string formatDealAsText(const TableColumns& columns) {
    std::string text;
    for (const auto& column : columns) {
        for (std::size_t r = 0; r < column.size(); ++r) {
            if (r > 0) text += ' ';
            text += getSolverCardName(column[r]);
        }
        text += '\n';
    }
    return text;
}
