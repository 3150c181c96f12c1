// Moves in the solver's notation played on a table: the lines `--solve` prints, read back.
#include "SolverNotation.h"

#include <cstddef>
#include <vector>

// Reads the source, destination and optional count from the text, works out which card heads the
// move, then has the table make it. The table is not touched before the final applyMove, so text
// refused earlier leaves it as it was.
bool playNotation(TableState& t, const std::string& move) {
    if (move.size() < 2) return false;
    const char from = move[0], to = move[1];
    const bool fromColumn = from >= '1' && from <= '8', fromCell = from >= 'a' && from <= 'd';
    if (!fromColumn && !fromCell) return false;
    PileRef dest;
    if (to >= '1' && to <= '8')
        dest = {PileRef::Column, to - '1'};
    else if (to >= 'a' && to <= 'd')
        dest = {PileRef::Cell, to - 'a'};
    else if (to != 'h')
        return false;
    int given = 0;
    if (move.size() > 2) {
        if (move[2] != 'v' || move.size() == 3 || move.size() > 5) return false;
        for (std::size_t i = 3; i < move.size(); ++i) {
            if (move[i] < '0' || move[i] > '9') return false;
            given = given * 10 + (move[i] - '0');
        }
        // A count of one is refused, as plain "13" already moves a single card to an empty column.
        if (given < 2 || !fromColumn || dest.kind != PileRef::Column || !t.columns[dest.index].empty())
            return false;
    }
    int code = kNoCard;
    if (fromCell) {
        code = t.freeCells[from - 'a'];
    } else {
        const std::vector<int>& column = t.columns[from - '1'];
        if (column.empty()) return false;
        int count = given > 0 ? given : 1;
        // Onto a card the count comes from the table: the search goes down from the top card, and
        // the first one accepted heads the move. If none fits, count stays 0 and the move is
        // refused.
        if (dest.kind == PileRef::Column && !t.columns[dest.index].empty()) {
            count = 0;
            for (int k = 1; k <= static_cast<int>(column.size()) && count == 0; ++k)
                if (t.columnAccepts(dest.index, column[column.size() - k])) count = k;
        }
        if (count == 0 || count > static_cast<int>(column.size())) return false;
        code = column[column.size() - count];
        if (t.movableRunFrom(code).size() != static_cast<std::size_t>(count)) return false;
    }
    if (code == kNoCard) return false;
    // The text names no foundation, so one can be chosen only once the card is known; dest stays
    // invalid when none accepts it.
    if (to == 'h')
        for (int f = 0; f < 4 && !dest.valid(); ++f)
            if (t.foundationAccepts(f, code)) dest = {PileRef::Foundation, f};
    return dest.valid() && t.applyMove(code, dest).moved;
}
