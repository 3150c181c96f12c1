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

int Position::autoPlay() {
    int moves = 0;
    for (bool again = true; again;) {
        again = false;
        for (auto& cell : cells) {
            if (cell >= 0 && playable(cell) && safeHome(cell)) {
                hash ^= kZobrist[cell][kBelowCell] ^ kZobrist[cell][kBelowHome];
                ++home[suitOf(cell)];
                cell = -1;
                ++moves;
                again = true;
            }
        }
        for (int c = 0; c < 8; ++c) {
            while (len(c) > 0 && playable(top(c)) && safeHome(top(c))) {
                std::int8_t card = 0;
                take(c, 1, &card);
                hash ^= kZobrist[card][kBelowHome];
                ++home[suitOf(card)];
                ++moves;
                again = true;
            }
        }
    }
    return moves;
}

} // namespace solver
