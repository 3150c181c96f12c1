// The moves of a position, and a move found again by its cards.
#include "SolverMoves.h"

namespace solver {

// Lists a position's moves, and turns a move named by its cards back into pile indices. generate
// reads each column once, then uses those figures to add moves to the foundations, onto fitting
// cards, and into the first empty column or free cell. findStep picks the first such pile too, so
// a move described on one position can be found on another whose piles stand in a different order.
void generate(const Position& p, Steps& out) {
    out.clear();
    int freeCells = 0, emptyColumns = 0, firstCell = -1, firstEmpty = -1;
    for (int i = 0; i < 4; ++i)
        if (p.cells[i] < 0 && freeCells++ == 0) firstCell = i;
    // Each column's length, top card and movable run, read once.
    std::array<int, 8> lens{}, tops{}, runs{};
    for (int c = 0; c < 8; ++c) {
        lens[c] = p.start[c + 1] - p.start[c];
        if (lens[c] == 0) {
            if (emptyColumns++ == 0) firstEmpty = c;
            // tops and runs stay 0 here, and 0 is also a card's code, so the loops below must test
            // lens before reading them.
            continue;
        }
        tops[c] = p.cards[p.start[c + 1] - 1];
        runs[c] = p.runTo[tops[c]];
        if (p.playable(tops[c])) out.add(c, kFoundations, 1);
    }
    // With two free cells and one empty column, six cards can go onto a card but only three into
    // the empty column, since the column being filled cannot also hold cards on the way.
    const int limitOnto = (freeCells + 1) << emptyColumns;
    const int limitEmpty = emptyColumns > 0 ? (freeCells + 1) << (emptyColumns - 1) : 0;

    for (int d = 0; d < 8; ++d) {
        if (lens[d] == 0) continue;
        const int top = tops[d];
        if (rankOf(top) == 0) continue;
        // The two cards that fit on it: one rank lower, of the other colour; each may head a run.
        const int lower = rankOf(top) - 1;
        const int suitA = isRed(top) ? 0 : 1, suitB = isRed(top) ? 3 : 2;
        for (const int code : {suitA * 16 + lower, suitB * 16 + lower}) {
            const int c = p.placeOf[code] & 15;
            if (c == Position::kNotInColumn || c == d) continue;
            // The card moves with all those above it, so they must lie within the run: in a column
            // of seven with a run of three, row 4 gives 3 and passes, row 3 gives 4 and is
            // refused.
            const int count = lens[c] - p.rowOf[code];
            if (count <= runs[c] && count <= limitOnto) out.add(c, d, count);
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (p.cells[i] < 0) continue;
        const int code = static_cast<std::uint8_t>(p.cells[i]);
        if (p.playable(code)) out.add(kFirstCell + i, kFoundations, 1);
        if (rankOf(code) < 12) {
            const int upper = rankOf(code) + 1;
            const int suitA = isRed(code) ? 0 : 1, suitB = isRed(code) ? 3 : 2;
            for (const int top : {suitA * 16 + upper, suitB * 16 + upper}) {
                const int c = p.placeOf[top] & 15;
                if (c != Position::kNotInColumn && p.rowOf[top] == lens[c] - 1) out.add(kFirstCell + i, c, 1);
            }
        }
        if (firstEmpty >= 0) out.add(kFirstCell + i, firstEmpty, 1);
    }
    for (int c = 0; c < 8; ++c) {
        const int n = lens[c];
        if (n == 0) continue;
        // A whole column (k == n) is left out: moving it to an empty column only swaps the two,
        // which neither hash nor key tells apart.
        if (firstEmpty >= 0)
            for (int k = std::min(runs[c], limitEmpty); k >= 1; --k)
                if (k < n) out.add(c, firstEmpty, k);
        if (firstCell >= 0) out.add(c, kFirstCell + firstCell, 1);
    }
}

// Only finds the piles and the count; it does not check that the cards form a run or fit the
// destination, so LineWriter tests the step with legal before playing it.
std::optional<Step> findStep(const Position& p, CardMove m) {
    Step s{-1, -1, 1};
    for (int i = 0; i < 4; ++i)
        if (p.cells[i] >= 0 && static_cast<std::uint8_t>(p.cells[i]) == m.first)
            s.from = static_cast<std::int8_t>(kFirstCell + i);
    for (int c = 0; c < 8 && s.from < 0; ++c)
        for (int r = 0; r < p.len(c); ++r)
            if (p.at(c, r) == m.first) {
                s.from = static_cast<std::int8_t>(c);
                s.count = static_cast<std::int8_t>(p.len(c) - r);
            }
    if (m.second == kToFoundation) {
        s.to = kFoundations;
    } else if (m.second == kToCell) {
        // Counts down so that the lowest free index is the one left in s.to.
        for (int i = 3; i >= 0; --i)
            if (p.cells[i] < 0) s.to = static_cast<std::int8_t>(kFirstCell + i);
    } else {
        for (int c = 7; c >= 0; --c)
            if (m.second == kToEmptyColumn ? p.len(c) == 0 : p.len(c) > 0 && p.top(c) == m.second)
                s.to = static_cast<std::int8_t>(c);
    }
    if (s.from < 0 || s.to < 0) return std::nullopt;
    return s;
}

} // namespace solver
