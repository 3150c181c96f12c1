// Card arithmetic for the solver: ranks, suits, colours and what may be built on what, by card code.
#pragma once

#include "CardCodes.h"

#include <array>
#include <cstdint>

namespace solver {

constexpr int rankOf(int code) {
    return code & 15;
}
constexpr int suitOf(int code) {
    return code >> 4;
}
constexpr bool isRed(int code) {
    return suitOf(code) == 1 || suitOf(code) == 2;
}
// The lower card may be put on the upper one in a column.
constexpr bool stacksOn(int lower, int upper) {
    return rankOf(upper) == rankOf(lower) + 1 && isRed(upper) != isRed(lower);
}
constexpr int cardIndex(int code) {
    return suitOf(code) * 13 + rankOf(code);
}
constexpr int codeOfIndex(int index) {
    return (index / 13) * 16 + index % 13;
}

// For each card, the cards that may be put on it in a column, as bits by code.
constexpr auto kTakes = [] {
    std::array<std::uint64_t, 64> table{};
    for (int upper = 0; upper < 64; ++upper)
        for (int lower = 0; lower < 64; ++lower)
            if ((upper & 15) < 13 && (lower & 15) < 13 && stacksOn(lower, upper))
                table[upper] |= std::uint64_t{1} << lower;
    return table;
}();

} // namespace solver
