// A position's exact key: what every card lies on, so the order of columns and of free cells is
// ignored; made from a position, changed by a move, and turned back into a position.
#pragma once

#include "SolverPosition.h"

#include <array>
#include <cstdint>

namespace solver {

// For every card, what it lies on: another card, a column's floor, a free cell or a foundation.
// Six bits a card, ten cards a word.
using Key = std::array<std::uint64_t, 6>;
constexpr int kOnFloor = 52;
constexpr int kInCell = 53;
constexpr int kHome = 54;

Key encode(const Position& p);
Position decode(const Key& key);

// The key after a step onto a column or a cell, when the step starts no play home.
inline void setBelow(Key& key, const Position& p, const Step& s) {
    const int moved = s.from >= kFirstCell ? static_cast<std::uint8_t>(p.cells[s.from - kFirstCell])
                                           : p.at(s.from, p.len(s.from) - s.count);
    std::uint64_t below = kInCell;
    if (s.to < kFirstCell) below = p.len(s.to) == 0 ? kOnFloor : cardIndex(p.top(s.to));
    const int i = cardIndex(moved), shift = i % 10 * 6;
    key[i / 10] = (key[i / 10] & ~(std::uint64_t{63} << shift)) | below << shift;
}

inline std::uint64_t hashKey(const Key& key) {
    std::uint64_t h = 0x243f6a8885a308d3ull;
    for (std::uint64_t w : key) {
        h ^= w;
        h *= 0x9e3779b97f4a7c15ull;
        h ^= h >> 29;
    }
    h *= 0xbf58476d1ce4e5b9ull;
    return h ^ (h >> 32);
}

} // namespace solver
