// A position's exact key, and the position again from it.
#include "SolverKey.h"

#include <cstring>

namespace solver {

// Packs what every card lies on into six-bit slots, and rebuilds a position from them. No pile
// number is stored, so decode may number columns and cells differently from the position that was
// encoded, yet encoding its result gives the same key.
Key encode(const Position& p) {
    std::array<std::uint8_t, 60> below{};
    for (int s = 0; s < 4; ++s)
        std::memset(&below[s * 13], kHome, p.home[s]);
    for (const auto cell : p.cells)
        if (cell >= 0) below[cardIndex(cell)] = kInCell;
    for (int c = 0; c < 8; ++c) {
        int under = kOnFloor;
        for (int r = p.start[c]; r < p.start[c + 1]; ++r) {
            const int i = cardIndex(p.cards[r]);
            below[i] = static_cast<std::uint8_t>(under);
            under = i;
        }
    }
    Key key{};
    for (int w = 0; w < 6; ++w) {
        std::uint64_t v = 0;
        // Slot 9 goes in first so that slot 0 ends in the low bits, as setBelow and decode expect:
        // card 23 sits in word 2, bits 18 to 23.
        for (int k = 9; k >= 0; --k)
            v = (v << 6) | below[w * 10 + k];
        key[w] = v;
    }
    return key;
}

Position decode(const Key& key) {
    std::array<std::uint8_t, 60> below{};
    for (int w = 0; w < 6; ++w) {
        std::uint64_t v = key[w];
        for (int k = 0; k < 10; ++k, v >>= 6)
            below[w * 10 + k] = static_cast<std::uint8_t>(v & 63);
    }
    std::array<int, kCardCount> above{};
    above.fill(-1);
    for (int i = 0; i < kCardCount; ++i)
        if (below[i] < kOnFloor) above[below[i]] = i;
    Position p;
    int column = 0, cell = 0, n = 0;
    for (int i = 0; i < kCardCount; ++i) {
        if (below[i] == kHome) {
            ++p.home[i / 13];
        } else if (below[i] == kInCell) {
            p.cells[cell++] = static_cast<std::int8_t>(codeOfIndex(i));
        } else if (below[i] == kOnFloor) {
            p.start[column] = static_cast<std::uint8_t>(n);
            // Climbs from the floor card through above until -1, so columns come out in index
            // order of their floor cards.
            for (int k = i; k >= 0; k = above[k])
                p.cards[n++] = static_cast<std::int8_t>(codeOfIndex(k));
            ++column;
        }
    }
    // Columns left over start at n and so are empty; start[8], the end of the last column, is set
    // here too, before rehash reads it.
    for (; column <= 8; ++column)
        p.start[column] = static_cast<std::uint8_t>(n);
    p.rehash();
    return p;
}

} // namespace solver
