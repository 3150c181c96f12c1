// Queries and rules on the table's piles.
#include "TableState.h"

#include <algorithm>

namespace {
// Refuses negatives, so the -1 that a failed lookup returns is never used as an index.
bool inRange(int index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

// Ranks must differ by exactly one and colours must differ: the ten of diamonds (25) takes the
// nine of clubs (8), since 10 == 9 + 1 and red meets black.
bool followsInColumn(int upper, int lower) {
    return getSymbol(upper) == getSymbol(lower) + 1 && isSuitVary(upper, lower);
}
} // namespace

TableState TableState::fromDeal(int gameCode) {
    TableState state;
    state.columns = dealColumns(gameCode);
    return state;
}

void TableState::clear() {
    *this = TableState();
}

int TableState::cardInFoundationIndex(int code) const {
    for (int i = 0; i < 4; ++i)
        if (!foundations[i].empty() && foundations[i].back() == code) return i;
    return -1;
}

int TableState::cardInCellIndex(int code) const {
    // Empty cells hold kNoCard, so without this test a search for no card would report the first
    // empty cell.
    if (code == kNoCard) return -1;
    for (int i = 0; i < 4; ++i)
        if (freeCells[i] == code) return i;
    return -1;
}

IntPoint TableState::cardInTableauIndex(int code) const {
    for (int c = 0; c < 8; ++c)
        for (std::size_t r = 0; r < columns[c].size(); ++r)
            if (columns[c][r] == code) return {c, static_cast<int>(r)};
    return {-1, -1};
}

bool TableState::isCardInTableauInSeq(const IntPoint& point) const {
    if (!inRange(point.x, columns.size())) return false;
    const auto& column = columns[point.x];
    if (!inRange(point.y, column.size())) return false;
    // Compares each card with the one above it, starting below the given point. The last card of a
    // column has nothing below it and counts as a run of one.
    for (std::size_t r = point.y + 1; r < column.size(); ++r)
        if (!followsInColumn(column[r - 1], column[r])) return false;
    return true;
}

// With two empty cells and one other empty column the limit is (2 + 1) << 1 = 6. The destination
// is left out because an empty column being filled can't also hold cards on the way.
int TableState::howManyCardsCanMoveInOnceSuperMove(int column) const {
    const int emptyCells = static_cast<int>(std::count(freeCells.begin(), freeCells.end(), kNoCard));
    int emptyColumns = 0;
    for (int c = 0; c < 8; ++c)
        if (c != column && columns[c].empty()) ++emptyColumns;
    return (emptyCells + 1) << emptyColumns;
}

int TableState::foundationCardCount() const {
    int count = 0;
    for (const auto& foundation : foundations)
        count += static_cast<int>(foundation.size());
    return count;
}

bool TableState::isConsistent() const {
    std::array<int, 64> seen{};
    auto note = [&seen](int code) {
        // Checked before the array is touched: valid codes end at 60, within the 64 slots. A code
        // seen a second time fails the next line.
        if (!isValidCardCode(code)) return false;
        return ++seen[code] == 1;
    };
    for (const auto& foundation : foundations) {
        for (std::size_t k = 0; k < foundation.size(); ++k) {
            if (!note(foundation[k])) return false;
            // The position must equal the rank bits, so the third card (k = 2) has to be a three,
            // and its suit must match the bottom card's.
            if ((foundation[k] & 15) != static_cast<int>(k) || (foundation[k] >> 4) != (foundation[0] >> 4))
                return false;
        }
    }
    for (int cell : freeCells)
        if (cell != kNoCard && !note(cell)) return false;
    for (const auto& column : columns)
        for (int code : column)
            if (!note(code)) return false;
    // Duplicates have already been refused, so the sum counts different cards, and 52 means none
    // is missing.
    int total = 0;
    for (int n : seen)
        total += n;
    return total == kCardCount;
}

bool TableState::foundationAccepts(int index, int code) const {
    if (!inRange(index, foundations.size()) || !isValidCardCode(code)) return false;
    const auto& foundation = foundations[index];
    // An empty foundation takes an ace of any suit, so a suit has no fixed foundation index.
    if (foundation.empty()) return getSymbol(code) == 1;
    return getSuit(foundation.back()) == getSuit(code) && getSymbol(foundation.back()) + 1 == getSymbol(code);
}

bool TableState::columnAccepts(int index, int code) const {
    if (!inRange(index, columns.size())) return false;
    const auto& column = columns[index];
    return column.empty() || followsInColumn(column.back(), code);
}

bool TableState::cellFree(int index) const {
    return inRange(index, freeCells.size()) && freeCells[index] == kNoCard;
}

std::vector<int> TableState::movableRunFrom(int code) const {
    if (cardInCellIndex(code) >= 0) return {code};
    const IntPoint at = cardInTableauIndex(code);
    // A card that isn't in the columns gives (-1, -1), which is refused here before at.x is used
    // as an index.
    if (!isCardInTableauInSeq(at)) return {};
    const auto& column = columns[at.x];
    return {column.begin() + at.y, column.end()};
}

bool TableState::isOrdered() const {
    for (int c = 0; c < 8; ++c)
        if (columns[c].size() >= 2 && !isCardInTableauInSeq({c, 0})) return false;
    return true;
}

TapChoice TableState::chooseTapDestination(int code, int count) const {
    if (count == 1)
        for (int i = 0; i < 4; ++i)
            if (foundationAccepts(i, code)) return {PileRef::Foundation, i};

    bool anyColumn = false;
    int firstEmpty = -1;
    for (int c = 0; c < 8; ++c) {
        if (!columnAccepts(c, code)) continue;
        // Noted before the length limit is tested, so a run that fits by rank but is too long
        // still counts as having a column.
        anyColumn = true;
        // The limit depends on the destination. With one free cell and one empty column, a run of
        // three may go to a non-empty column (limit 4) but not into the empty one (limit 2).
        if (count > howManyCardsCanMoveInOnceSuperMove(c)) continue;
        if (!columns[c].empty()) return {PileRef::Column, c};
        if (firstEmpty < 0) firstEmpty = c;
    }
    if (firstEmpty >= 0) return {PileRef::Column, firstEmpty};
    // Only runs over the limit end here and are refused; a single card always meets the limit of
    // at least 1 and has returned above.
    if (anyColumn) return {};

    if (count == 1)
        for (int j = 0; j < 4; ++j)
            if (cellFree(j)) return {PileRef::Cell, j};
    return {};
}

std::optional<AutoMove> TableState::autoCompletePick() const {
    std::optional<AutoMove> pick;
    auto consider = [&](int code, PileRef from) {
        for (int f = 0; f < 4; ++f) {
            if (foundationAccepts(f, code)) {
                // Overwrites any earlier pick, so the last playable card wins: the top of column 7
                // comes before one in cell 0. The return leaves only the lambda, and the scan goes
                // on.
                pick = AutoMove{code, from, f};
                return;
            }
        }
    };
    for (int i = 0; i < 4; ++i)
        if (freeCells[i] != kNoCard) consider(freeCells[i], {PileRef::Cell, i});
    for (int c = 0; c < 8; ++c)
        if (!columns[c].empty()) consider(columns[c].back(), {PileRef::Column, c});
    return pick;
}

// Finds the suit by a foundation's bottom card, because any foundation may hold any suit.
int TableState::homeCount(int suit) const {
    for (const auto& foundation : foundations)
        if (!foundation.empty() && (foundation.front() >> 4) == suit)
            return static_cast<int>(foundation.size());
    return 0;
}

bool TableState::isSafeHome(int code) const {
    if (!isValidCardCode(code)) return false;
    int foundation = -1;
    for (int f = 0; f < 4 && foundation < 0; ++f)
        if (foundationAccepts(f, code)) foundation = f;
    if (foundation < 0) return false;
    const int face = getSymbol(code);
    if (face <= 2) return true;
    // For the six of hearts both black suits need at least five cards home. Then every black five,
    // the only cards that could be placed on it, has already left the columns. makeCardCode(suit,
    // 0) serves just to compare colours.
    for (int suit = 0; suit < 4; ++suit)
        if (isSuitVary(code, makeCardCode(suit, 0)) && homeCount(suit) < face - 1) return false;
    return true;
}

std::optional<AutoMove> TableState::safeHomePick() const {
    auto pick = [this](int code, PileRef from) -> std::optional<AutoMove> {
        // Passing this means some foundation accepts the card; the loop below only finds which
        // one.
        if (!isSafeHome(code)) return std::nullopt;
        for (int f = 0; f < 4; ++f)
            if (foundationAccepts(f, code)) return AutoMove{code, from, f};
        return std::nullopt;
    };
    // Unlike autoCompletePick, the first hit is returned, so cells go before columns and lower
    // indices before higher ones.
    for (int i = 0; i < 4; ++i)
        if (freeCells[i] != kNoCard)
            if (auto found = pick(freeCells[i], {PileRef::Cell, i})) return found;
    for (int c = 0; c < 8; ++c)
        if (!columns[c].empty())
            if (auto found = pick(columns[c].back(), {PileRef::Column, c})) return found;
    return std::nullopt;
}
