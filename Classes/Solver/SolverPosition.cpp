// A position as the solver searches it: making it from a table, its figures afresh, the safe plays.
#include "SolverPosition.h"

namespace solver {

std::optional<Position> Position::fromTable(const TableState& table) {
    if (!table.isConsistent()) return std::nullopt;
    Position p;
    for (const auto& foundation : table.foundations)
        if (!foundation.empty())
            p.home[suitOf(foundation.front())] = static_cast<std::uint8_t>(foundation.size());
    for (int i = 0; i < 4; ++i)
        p.cells[i] = static_cast<std::int8_t>(table.freeCells[i]);
    int n = 0;
    for (int c = 0; c < 8; ++c) {
        p.start[c] = static_cast<std::uint8_t>(n);
        for (int code : table.columns[c])
            p.cards[n++] = static_cast<std::int8_t>(code);
    }
    p.start[8] = static_cast<std::uint8_t>(n);
    p.rehash();
    return p;
}

void Position::rehash() {
    placeOf.fill(kNotInColumn);
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < len(c); ++r)
            link(c, r, at(c, r));
    hash = 0;
    for (int s = 0; s < 4; ++s)
        for (int r = 0; r < home[s]; ++r)
            hash ^= kZobrist[s * 16 + r][kBelowHome];
    for (const auto cell : cells)
        if (cell >= 0) hash ^= kZobrist[cell][kBelowCell];
    for (int c = 0; c < 8; ++c)
        for (int r = start[c]; r < start[c + 1]; ++r)
            hash ^= kZobrist[cards[r]][r == start[c] ? kBelowFloor : cards[r - 1]];
}

// Only the next card of each suit can go home; it is in a column or, when not, in a cell. The cards
// played are the same whatever the order: playing one only ever makes others safe.
int Position::autoPlay() {
    int moves = 0;
    for (bool again = true; again;) {
        again = false;
        for (int suit = 0; suit < 4; ++suit) {
            while (home[suit] < 13) {
                const int code = suit * 16 + home[suit];
                if (!safeHome(code)) break;
                const int c = placeOf[code] & 15;
                if (c != kNotInColumn) {
                    if (rowOf[code] != len(c) - 1) break;
                    std::int8_t card = 0;
                    take(c, 1, &card);
                } else {
                    int i = 0;
                    while (i < 4 && cells[i] != code)
                        ++i;
                    if (i == 4) break; // cannot be in a legal position
                    cells[i] = -1;
                    hash ^= kZobrist[code][kBelowCell];
                }
                hash ^= kZobrist[code][kBelowHome];
                ++home[suit];
                ++moves;
                again = true;
            }
        }
    }
    return moves;
}

} // namespace solver
