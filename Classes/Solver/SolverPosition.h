// A position as the solver searches it: columns packed in one array, with the figures the estimate and
// move generation read kept up to date by every move, and a hash that ignores pile order.
#pragma once

#include "SolverCards.h"
#include "TableState.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace solver {

// Piles as indices: columns 0..7, cells 8..11, the foundations 12.
constexpr int kFirstCell = 8;
constexpr int kFoundations = 12;

// One move between piles by index; count cards leave a column together.
struct Step {
    std::int8_t from;
    std::int8_t to;
    std::int8_t count;
};

// A random number for each card and what it lies on (another card, or one of the three below), so
// a position's hash does not depend on the order of columns or of free cells, and changes by a few
// of them per move.
constexpr int kBelowFloor = 61;
constexpr int kBelowCell = 62;
constexpr int kBelowHome = 63;
constexpr auto kZobrist = [] {
    std::array<std::array<std::uint64_t, 64>, 64> table{};
    std::uint64_t x = 0x6a09e667f3bcc909ull;
    for (auto& row : table)
        for (auto& v : row) {
            x += 0x9e3779b97f4a7c15ull;
            std::uint64_t z = x;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
            v = z ^ (z >> 31);
        }
    return table;
}();

// The safe-play rule: a card goes home at once, as part of the move that frees it, when no card left
// could ever need to be built on it: it is an ace or a two, or both cards of the other colour one rank
// lower are home. Playing more than this (threes always, say) loses wins: a red two may still need a
// black three to wait on.
constexpr bool safeHome(const std::array<std::uint8_t, 4>& home, int code) {
    const int r = rankOf(code);
    if (r <= 1) return true;
    return isRed(code) ? home[0] >= r && home[3] >= r : home[1] >= r && home[2] >= r;
}

struct Position {
    std::array<std::int8_t, kCardCount> cards{}; // the columns one after another
    std::array<std::uint8_t, 9> start{};         // column c is cards[start[c] .. start[c + 1])
    std::array<std::int8_t, 4> cells{-1, -1, -1, -1};
    std::array<std::uint8_t, 4> home{}; // cards of each suit on the foundations
    // For each card in a column, for the estimate, counted from the column's floor up to the card:
    // cards lying above a lower card (low byte) and breaks in runs (high byte); the lowest rank
    // (high half) and the column (low half, kNotInColumn for other cards); and the card's row.
    std::array<std::uint16_t, 64> figuresTo{};
    std::array<std::uint8_t, 64> placeOf{}, rowOf{};
    std::array<std::uint8_t, 64> runTo{}; // cards of the run that ends at the card, the card included
    static constexpr std::uint8_t kNotInColumn = 15;
    std::uint64_t hash = 0; // see kZobrist; kept up to date by every change below

    // The table's piles, or nullopt when it is not a legal table.
    static std::optional<Position> fromTable(const TableState& table);

    // Sets the card's figures when it goes on column c at the given row.
    void link(int c, int row, int code) {
        rowOf[code] = static_cast<std::uint8_t>(row);
        if (row == 0) {
            runTo[code] = 1;
            figuresTo[code] = 0;
            placeOf[code] = static_cast<std::uint8_t>(c | rankOf(code) << 4);
            return;
        }
        const int under = static_cast<std::uint8_t>(cards[start[c] + row - 1]);
        const int lowest = placeOf[under] >> 4;
        runTo[code] = static_cast<std::uint8_t>(((kTakes[under] >> code) & 1) != 0 ? runTo[under] + 1 : 1);
        figuresTo[code] = static_cast<std::uint16_t>(figuresTo[under] + (rankOf(code) > lowest) +
                                                     ((~(kTakes[under] >> code) & 1) << 8));
        placeOf[code] = static_cast<std::uint8_t>(c | std::min(lowest, rankOf(code)) << 4);
    }

    // Works out the hash and the card figures afresh.
    void rehash();

    int len(int c) const { return start[c + 1] - start[c]; }
    int at(int c, int r) const { return cards[start[c] + r]; }
    int top(int c) const { return cards[start[c + 1] - 1]; }
    int homeTotal() const { return home[0] + home[1] + home[2] + home[3]; }
    bool playable(int code) const { return rankOf(code) == home[suitOf(code)]; }
    bool safeHome(int code) const { return solver::safeHome(home, code); }
    void take(int c, int k, std::int8_t* out) {
        const int first = start[c + 1] - k;
        for (int i = first; i < first + k; ++i)
            placeOf[cards[i]] = kNotInColumn;
        hash ^= kZobrist[cards[first]][first == start[c] ? kBelowFloor : cards[first - 1]];
        std::memcpy(out, &cards[first], k);
        std::memmove(&cards[first], &cards[first + k], start[8] - first - k);
        for (int i = c + 1; i <= 8; ++i)
            start[i] = static_cast<std::uint8_t>(start[i] - k);
    }
    void put(int c, const std::int8_t* in, int k) {
        const int at = start[c + 1];
        hash ^= kZobrist[in[0]][at == start[c] ? kBelowFloor : cards[at - 1]];
        std::memmove(&cards[at + k], &cards[at], start[8] - at);
        std::memcpy(&cards[at], in, k);
        for (int i = c + 1; i <= 8; ++i)
            start[i] = static_cast<std::uint8_t>(start[i] + k);
        const int row = at - start[c];
        for (int i = 0; i < k; ++i)
            link(c, row + i, in[i]);
    }
    void apply(const Step& s) {
        std::array<std::int8_t, kCardCount>
            moving; // NOLINT(cppcoreguidelines-pro-type-member-init): filled below
        if (s.from >= kFirstCell) {
            moving[0] = cells[s.from - kFirstCell];
            cells[s.from - kFirstCell] = -1;
            hash ^= kZobrist[moving[0]][kBelowCell];
        } else {
            take(s.from, s.count, moving.data());
        }
        if (s.to == kFoundations) {
            ++home[suitOf(moving[0])];
            hash ^= kZobrist[moving[0]][kBelowHome];
        } else if (s.to >= kFirstCell) {
            cells[s.to - kFirstCell] = moving[0];
            hash ^= kZobrist[moving[0]][kBelowCell];
        } else {
            put(s.to, moving.data(), s.count);
        }
    }
    // autoPlay() after the step from a position where it had nothing left to play: only a card the
    // step uncovered, or a card going home, can start a new round.
    int autoPlayAfter(const Step& s) {
        if (s.to == kFoundations) return autoPlay();
        if (s.from >= kFirstCell || len(s.from) == 0) return 0;
        const int exposed = top(s.from);
        return playable(exposed) && safeHome(exposed) ? autoPlay() : 0;
    }
    // Plays safe cards home until none is left; the number of moves made.
    int autoPlay();
};

} // namespace solver
