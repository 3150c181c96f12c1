// The solver's estimate of how far a position is from a win: its terms, kept up to date cheaply across
// a move, their weights, and the named weightings the searches use.
#pragma once

#include "SolverPosition.h"

#include <array>
#include <cstdint>
#include <optional>

namespace solver {

// The weight of each term: a card not home, a card above a lower card, a card above the next card a
// foundation needs, an occupied free cell, an empty column (a bonus), a break in a column's run.
struct Weights {
    int notHome, blocker, buried, occupied, emptyColumn, breaks;
};

// Weightings, each found by measuring dives over deals 1..1000 (moves and positions a deal), the first
// over deals 1..2000: the first dive's, runs kept whole above all; with it the narrowest dive solves
// nine deals in ten, in the fewest moves.
constexpr Weights kFirstDive{6, 2, 1, 10, 10, 7};
// Cards home and room above all.
constexpr Weights kRoomFirst{3, 1, 1, 5, 5, 2};
// Cards out of order above all, ignoring how deep the next wanted cards lie.
constexpr Weights kOrderFirst{1, 2, 0, 3, 4, 2};
// Free cells dear: for deals that need their cells kept for long runs.
constexpr Weights kCellsDear{1, 1, 1, 5, 3, 1};
// Every term alike.
constexpr Weights kEven{1, 1, 1, 2, 2, 1};
// Blockers first, breaks ignored: the exhaustive best-first search's.
constexpr Weights kThorough{1, 3, 1, 3, 4, 0};
// Three more for the deals the first dives leave, found with them (see kPlan): cards home first; empty
// columns dearest; cells and runs dear.
constexpr Weights kHomeFirst{5, 1, 1, 3, 3, 1};
constexpr Weights kColumnsDear{3, 2, 1, 4, 8, 1};
constexpr Weights kCellsAndRuns{1, 2, 2, 6, 6, 3};

struct Estimate {
    int value;     // moves left, roughly; lower is closer to a win
    bool playsOut; // no column holds a card above a lower one: the rest plays straight home
};

// The estimate's terms of a position.
struct Figures {
    int home, blockers, breaks, buried, occupied, emptyColumns;
    std::uint64_t wanted;                 // the next card of each suit, as bits by code
    std::array<std::uint8_t, 8> wantedIn; // how many of them each column holds
};

Figures figuresOf(const Position& p);

// The figures after a step that starts no play home, from those before it, without making the
// position; nullopt for the other steps.
inline std::optional<Figures> figuresAfter(const Position& p, Figures f, const Step& s) {
    if (s.to == kFoundations) return std::nullopt;
    const int n = s.from < kFirstCell ? p.len(s.from) : 0;
    const int row = n - s.count; // the first moved card's row in a column
    const std::int8_t* run =
        s.from >= kFirstCell ? &p.cells[s.from - kFirstCell] : &p.cards[p.start[s.from] + row];
    if (s.from >= kFirstCell) {
        --f.occupied;
    } else {
        const int before = p.figuresTo[p.top(s.from)];
        int after = 0;
        if (row == 0) {
            ++f.emptyColumns;
        } else {
            const int below = static_cast<std::uint8_t>(run[-1]);
            if (p.playable(below) && p.safeHome(below)) return std::nullopt;
            after = p.figuresTo[below];
        }
        f.blockers += (after & 0xff) - (before & 0xff);
        f.breaks += (after >> 8) - (before >> 8);
    }
    // A wanted card keeps the cards above it when it moves with them; below the moved ones it loses
    // them, and under the destination's top it gains them.
    int wantedMoved = 0;
    for (int i = 0; i < s.count; ++i)
        wantedMoved += static_cast<int>((f.wanted >> static_cast<std::uint8_t>(run[i])) & 1);
    if (s.from < kFirstCell) f.buried -= s.count * (f.wantedIn[s.from] - wantedMoved);
    if (s.to >= kFirstCell) {
        ++f.occupied;
    } else if (p.len(s.to) == 0) {
        --f.emptyColumns; // a run alone holds no blocker and no break
    } else {
        f.buried += s.count * f.wantedIn[s.to];
        const int lowest = p.placeOf[p.top(s.to)] >> 4;
        for (int i = 0; i < s.count; ++i)
            f.blockers += rankOf(run[i]) > lowest;
    }
    return f; // wanted and wantedIn still tell of the position before the step
}

inline Estimate estimate(const Figures& f, const Weights& w) {
    return {w.notHome * (kCardCount - f.home) + w.blocker * f.blockers + w.buried * f.buried +
                w.occupied * f.occupied - w.emptyColumn * f.emptyColumns + w.breaks * f.breaks,
            f.blockers == 0};
}

inline Estimate estimate(const Position& p, const Weights& w) {
    return estimate(figuresOf(p), w);
}

// Cards lying above a lower card in their column.
inline int blockers(const Position& p) {
    int n = 0;
    for (int c = 0; c < 8; ++c)
        if (p.len(c) > 0) n += p.figuresTo[p.top(c)] & 0xff;
    return n;
}

// No column holds a card above a lower one: the rest plays straight home.
inline bool playsOut(const Position& p) {
    return blockers(p) == 0;
}

} // namespace solver
