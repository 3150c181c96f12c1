// The estimate's terms of a position, counted afresh.
#include "SolverEstimate.h"

namespace solver {

Figures figuresOf(const Position& p) {
    int emptyColumns = 0, figures = 0;
    for (int c = 0; c < 8; ++c) {
        if (p.start[c] == p.start[c + 1])
            ++emptyColumns;
        else
            figures += p.figuresTo[p.cards[p.start[c + 1] - 1]];
    }
    int occupied = 0;
    for (const auto cell : p.cells)
        occupied += cell >= 0;
    Figures f{p.homeTotal(), figures & 0xff, figures >> 8, 0, occupied, emptyColumns, 0, {}};
    for (int suit = 0; suit < 4; ++suit) {
        if (p.home[suit] == 13) continue;
        const int wanted = suit * 16 + p.home[suit];
        f.wanted |= std::uint64_t{1} << wanted;
        const int c = p.placeOf[wanted] & 15;
        if (c == Position::kNotInColumn) continue;
        ++f.wantedIn[c];
        // In a column of 7, a wanted card at row 2 adds 4.
        f.buried += p.len(c) - 1 - p.rowOf[wanted];
    }
    return f;
}

} // namespace solver
