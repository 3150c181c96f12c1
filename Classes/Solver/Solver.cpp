// Narrow depth-first dives, then a weighted best-first search over exact, order-free position keys,
// with safe plays to the foundations folded into each move; an exhausted search proves there is no win.
#include "Solver.h"

#include "FreeCellDealer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <queue>

namespace {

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
int cardIndex(int code) {
    return suitOf(code) * 13 + rankOf(code);
}
int codeOfIndex(int index) {
    return (index / 13) * 16 + index % 13;
}

// Destinations of a move, by what lies there rather than where: the same move in any column order.
constexpr std::uint8_t kToEmptyColumn = 100;
constexpr std::uint8_t kToCell = 101;
constexpr std::uint8_t kToFoundation = 102;

// Piles as indices: columns 0..7, cells 8..11, the foundations 12.
constexpr int kFirstCell = 8;
constexpr int kFoundations = 12;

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

// For each card, the cards that may be put on it in a column, as bits by code.
constexpr auto kTakes = [] {
    std::array<std::uint64_t, 64> table{};
    for (int upper = 0; upper < 64; ++upper)
        for (int lower = 0; lower < 64; ++lower)
            if ((upper & 15) < 13 && (lower & 15) < 13 && stacksOn(lower, upper))
                table[upper] |= std::uint64_t{1} << lower;
    return table;
}();

struct Pos {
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
    void rehash() {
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

    int len(int c) const { return start[c + 1] - start[c]; }
    int at(int c, int r) const { return cards[start[c] + r]; }
    int top(int c) const { return cards[start[c + 1] - 1]; }
    int homeTotal() const { return home[0] + home[1] + home[2] + home[3]; }
    bool playable(int code) const { return rankOf(code) == home[suitOf(code)]; }
    int runLength(int c) const {
        const int n = len(c);
        int k = n == 0 ? 0 : 1;
        while (k < n && stacksOn(at(c, n - k), at(c, n - k - 1)))
            ++k;
        return k;
    }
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
    // Cards above a card wanted home next, for the estimate.
    int buried() const {
        int n = 0;
        for (int suit = 0; suit < 4; ++suit) {
            if (home[suit] == 13) continue;
            const int wanted = suit * 16 + home[suit];
            const int c = placeOf[wanted] & 15;
            if (c != kNotInColumn) n += len(c) - 1 - rowOf[wanted];
        }
        return n;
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
    // No card of the other colour one rank lower is left to be built on this one.
    bool safeHome(int code) const {
        const int r = rankOf(code);
        if (r <= 1) return true;
        return isRed(code) ? home[0] >= r && home[3] >= r : home[1] >= r && home[2] >= r;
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
    int autoPlay() {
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
};

// For every card, what it lies on: another card, a column's floor, a free cell or a foundation.
// Six bits a card, ten cards a word; the key ignores the order of columns and of free cells and is exact.
using Key = std::array<std::uint64_t, 6>;
constexpr int kOnFloor = 52;
constexpr int kInCell = 53;
constexpr int kHome = 54;

Key encode(const Pos& p) {
    std::array<std::uint8_t, 60> below{};
    for (int s = 0; s < 4; ++s)
        std::memset(&below[s * 13], kHome, p.home[s]);
    for (const auto cell : p.cells)
        if (cell >= 0) below[cardIndex(cell)] = kInCell;
    for (int c = 0; c < 8; ++c) {
        int under = kOnFloor;
        for (int r = p.start[c]; r < p.start[c + 1]; ++r) {
            const int i = cardIndex(p.cards[r]);
            below[i] = static_cast<std::uint8_t>(under);
            under = i;
        }
    }
    Key key{};
    for (int w = 0; w < 6; ++w) {
        std::uint64_t v = 0;
        for (int k = 9; k >= 0; --k)
            v = (v << 6) | below[w * 10 + k];
        key[w] = v;
    }
    return key;
}

// The key after a step onto a column or a cell, when the step starts no play home.
void setBelow(Key& key, const Pos& p, const Step& s) {
    const int moved = s.from >= kFirstCell ? static_cast<std::uint8_t>(p.cells[s.from - kFirstCell])
                                           : p.at(s.from, p.len(s.from) - s.count);
    std::uint64_t below = kInCell;
    if (s.to < kFirstCell) below = p.len(s.to) == 0 ? kOnFloor : cardIndex(p.top(s.to));
    const int i = cardIndex(moved), shift = i % 10 * 6;
    key[i / 10] = (key[i / 10] & ~(std::uint64_t{63} << shift)) | below << shift;
}

Pos decode(const Key& key) {
    std::array<std::uint8_t, 60> below{};
    for (int w = 0; w < 6; ++w) {
        std::uint64_t v = key[w];
        for (int k = 0; k < 10; ++k, v >>= 6)
            below[w * 10 + k] = static_cast<std::uint8_t>(v & 63);
    }
    std::array<int, kCardCount> above{};
    above.fill(-1);
    for (int i = 0; i < kCardCount; ++i)
        if (below[i] < kOnFloor) above[below[i]] = i;
    Pos p;
    int column = 0, cell = 0, n = 0;
    for (int i = 0; i < kCardCount; ++i) {
        if (below[i] == kHome) {
            ++p.home[i / 13];
        } else if (below[i] == kInCell) {
            p.cells[cell++] = static_cast<std::int8_t>(codeOfIndex(i));
        } else if (below[i] == kOnFloor) {
            p.start[column] = static_cast<std::uint8_t>(n);
            for (int k = i; k >= 0; k = above[k])
                p.cards[n++] = static_cast<std::int8_t>(codeOfIndex(k));
            ++column;
        }
    }
    for (; column <= 8; ++column)
        p.start[column] = static_cast<std::uint8_t>(n);
    p.rehash();
    return p;
}

std::uint64_t hashKey(const Key& key) {
    std::uint64_t h = 0x243f6a8885a308d3ull;
    for (std::uint64_t w : key) {
        h ^= w;
        h *= 0x9e3779b97f4a7c15ull;
        h ^= h >> 29;
    }
    h *= 0xbf58476d1ce4e5b9ull;
    return h ^ (h >> 32);
}

struct Estimate {
    int value;     // moves left, roughly; lower is closer to a win
    bool playsOut; // no column holds a card above a lower one: the rest plays straight home
};

// Weights of the estimate's terms: cards not home, cards above a lower card, cards above the next
// card each foundation needs, occupied free cells, empty columns (a bonus), breaks in column runs.
using Weights = std::array<int, 6>;

// The estimate's terms of a position.
struct Figures {
    int home, blockers, breaks, buried, occupied, emptyColumns;
    std::uint64_t wanted;                 // the next card of each suit, as bits by code
    std::array<std::uint8_t, 8> wantedIn; // how many of them each column holds
};

Figures figuresOf(const Pos& p) {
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
        if (c == Pos::kNotInColumn) continue;
        ++f.wantedIn[c];
        f.buried += p.len(c) - 1 - p.rowOf[wanted];
    }
    return f;
}

// The figures after a step that starts no play home, from those before it, without making the
// position; nullopt for the other steps.
std::optional<Figures> figuresAfter(const Pos& p, Figures f, const Step& s) {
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

Estimate estimate(const Figures& f, const Weights& wt) {
    return {wt[0] * (kCardCount - f.home) + wt[1] * f.blockers + wt[2] * f.buried + wt[3] * f.occupied -
                wt[4] * f.emptyColumns + wt[5] * f.breaks,
            f.blockers == 0};
}

Estimate estimate(const Pos& p, const Weights& wt) {
    return estimate(figuresOf(p), wt);
}

// No column holds a card above a lower one: the rest plays straight home.
bool playsOut(const Pos& p) {
    for (int c = 0; c < 8; ++c)
        if (p.len(c) > 0 && (p.figuresTo[p.top(c)] & 0xff) != 0) return false;
    return true;
}

void generate(const Pos& p, std::vector<Step>& out) {
    out.clear();
    int freeCells = 0, emptyColumns = 0, firstCell = -1, firstEmpty = -1;
    for (int i = 0; i < 4; ++i)
        if (p.cells[i] < 0 && freeCells++ == 0) firstCell = i;
    std::array<int, 8> runs{}; // the movable run on each column
    for (int c = 0; c < 8; ++c) {
        if (p.len(c) == 0) {
            if (emptyColumns++ == 0) firstEmpty = c;
            continue;
        }
        runs[c] = p.runTo[p.top(c)];
    }
    const int limitOnto = (freeCells + 1) << emptyColumns;
    const int limitEmpty = emptyColumns > 0 ? (freeCells + 1) << (emptyColumns - 1) : 0;
    auto add = [&out](int from, int to, int count) {
        out.push_back(
            {static_cast<std::int8_t>(from), static_cast<std::int8_t>(to), static_cast<std::int8_t>(count)});
    };

    for (int c = 0; c < 8; ++c)
        if (runs[c] > 0 && p.playable(p.top(c))) add(c, kFoundations, 1);
    for (int d = 0; d < 8; ++d) {
        if (runs[d] == 0) continue;
        const int top = p.top(d);
        if (rankOf(top) == 0) continue;
        // The two cards that fit on it: one rank lower, of the other colour; each may head a run.
        const int lower = rankOf(top) - 1;
        const int suitA = isRed(top) ? 0 : 1, suitB = isRed(top) ? 3 : 2;
        for (const int code : {suitA * 16 + lower, suitB * 16 + lower}) {
            const int c = p.placeOf[code] & 15;
            if (c == Pos::kNotInColumn || c == d) continue;
            const int count = p.len(c) - p.rowOf[code];
            if (count <= runs[c] && count <= limitOnto) add(c, d, count);
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (p.cells[i] < 0) continue;
        const int code = static_cast<std::uint8_t>(p.cells[i]);
        if (p.playable(code)) add(kFirstCell + i, kFoundations, 1);
        if (rankOf(code) < 12) {
            const int upper = rankOf(code) + 1;
            const int suitA = isRed(code) ? 0 : 1, suitB = isRed(code) ? 3 : 2;
            for (const int top : {suitA * 16 + upper, suitB * 16 + upper}) {
                const int c = p.placeOf[top] & 15;
                if (c != Pos::kNotInColumn && p.rowOf[top] == p.len(c) - 1) add(kFirstCell + i, c, 1);
            }
        }
        if (firstEmpty >= 0) add(kFirstCell + i, firstEmpty, 1);
    }
    for (int c = 0; c < 8; ++c) {
        const int n = p.len(c);
        if (n == 0) continue;
        if (firstEmpty >= 0)
            for (int k = std::min(runs[c], limitEmpty); k >= 1; --k)
                if (k < n) add(c, firstEmpty, k);
        if (firstCell >= 0) add(c, kFirstCell + firstCell, 1);
    }
}

// The hash after the step, when the step starts no play home (else nullopt: the position must be made).
std::optional<std::uint64_t> hashAfter(const Pos& p, const Step& s) {
    if (s.to == kFoundations) return std::nullopt;
    int moved = 0, below = kBelowCell;
    if (s.from >= kFirstCell) {
        moved = static_cast<std::uint8_t>(p.cells[s.from - kFirstCell]);
    } else {
        const int row = p.len(s.from) - s.count;
        moved = p.at(s.from, row);
        below = row == 0 ? kBelowFloor : p.at(s.from, row - 1);
        if (row > 0 && p.playable(below) && p.safeHome(below)) return std::nullopt;
    }
    int onto = kBelowCell;
    if (s.to < kFirstCell) onto = p.len(s.to) == 0 ? kBelowFloor : p.top(s.to);
    return p.hash ^ kZobrist[moved][below] ^ kZobrist[moved][onto];
}

// Cards lying above a lower card in their column.
int blockers(const Pos& p) {
    int n = 0;
    for (int c = 0; c < 8; ++c)
        if (p.len(c) > 0) n += p.figuresTo[p.top(c)] & 0xff;
    return n;
}

// The move by the cards it involves, so it can be found again on the table in its own column order.
std::pair<std::uint8_t, std::uint8_t> describeStep(const Pos& p, const Step& s) {
    const int code =
        s.from >= kFirstCell ? p.cells[s.from - kFirstCell] : p.at(s.from, p.len(s.from) - s.count);
    std::uint8_t to = kToFoundation;
    if (s.to < kFirstCell)
        to = p.len(s.to) == 0 ? kToEmptyColumn : static_cast<std::uint8_t>(p.top(s.to));
    else if (s.to < kFoundations)
        to = kToCell;
    return {static_cast<std::uint8_t>(code), to};
}

std::optional<Pos> toPos(const TableState& table) {
    if (!table.isConsistent()) return std::nullopt;
    Pos p;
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

using CardMove = std::pair<std::uint8_t, std::uint8_t>; // card, and what it goes on (see kToCell...)

// The move that takes the card where the line says, on this position's own column order.
std::optional<Step> findStep(const Pos& p, CardMove m) {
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

// Every card goes home exactly once, so a line is as long as its other moves plus 52. Looks for one
// move that joins a position of the line to a later one, skipping what lies between, and keeps the
// cheapest way through.
std::vector<CardMove> shortenLine(Pos start, const std::vector<CardMove>& line) {
    start.autoPlay();
    std::vector<Pos> path{start};
    for (const CardMove& m : line) {
        const std::optional<Step> s = findStep(path.back(), m);
        if (!s) return line;
        Pos next = path.back();
        next.apply(*s);
        next.autoPlayAfter(*s);
        path.push_back(next);
    }
    const std::size_t n = path.size(); // path[n - 1] plays out; index n is the won table
    // Found by hash in an open-addressed table (index + 1, 0 empty), then made sure of by the exact key.
    std::size_t size = 64;
    while (size < n * 4)
        size *= 2;
    const std::size_t mask = size - 1;
    std::vector<std::uint32_t> table(size, 0);
    std::vector<Key> keys;
    keys.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t at = path[i].hash & mask;
        while (table[at] != 0)
            at = (at + 1) & mask;
        table[at] = static_cast<std::uint32_t>(i + 1);
        keys.push_back(encode(path[i]));
    }
    constexpr int kFar = std::numeric_limits<int>::max() / 2;
    std::vector<int> best(n + 1, kFar);
    std::vector<std::pair<std::uint32_t, CardMove>> via(n + 1);
    best[0] = 0;
    // Calls found(j) for each position j of the line with this hash until it returns true.
    auto withHash = [&](std::uint64_t hash, auto found) {
        for (std::size_t at = hash & mask; table[at] != 0; at = (at + 1) & mask) {
            const std::uint32_t j = table[at] - 1;
            if (path[j].hash == hash && found(j)) return true;
        }
        return false;
    };
    auto mayBeLater = [&](std::uint64_t hash, std::size_t i, int cost) {
        return withHash(hash, [&](std::uint32_t j) { return j > i && cost < best[j]; });
    };
    // The later position of the line that q is, when reaching it so is cheaper than known; else -1.
    // Only then is the exact key worth making.
    auto laterIndex = [&](const Pos& q, std::size_t i, int cost) -> std::int64_t {
        std::optional<Key> key;
        std::int64_t later = -1;
        withHash(q.hash, [&](std::uint32_t j) {
            if (j <= i || cost >= best[j]) return false;
            if (!key) key = encode(q);
            if (keys[j] != *key) return false;
            later = j;
            return true;
        });
        return later;
    };
    std::vector<Step> steps;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 1 == n) {
            if (best[i] < best[n]) {
                best[n] = best[i];
                via[n] = {static_cast<std::uint32_t>(i), {0, 0}};
            }
            break;
        }
        generate(path[i], steps);
        const int blockersHere = blockers(path[i]);
        for (const Step& s : steps) {
            const int c = best[i] + (s.to == kFoundations ? 0 : 1);
            // Most moves lead nowhere on the line: when the move starts no play home and leaves a
            // blocker, its hash alone says so without making the position.
            if (blockersHere > s.count) {
                if (const std::optional<std::uint64_t> h = hashAfter(path[i], s); h && !mayBeLater(*h, i, c))
                    continue;
            }
            Pos q = path[i];
            q.apply(s);
            q.autoPlayAfter(s);
            std::int64_t j = laterIndex(q, i, c);
            if (j < 0 && c < best[n] && playsOut(q)) j = static_cast<std::int64_t>(n);
            if (j >= 0) {
                best[j] = c;
                via[j] = {static_cast<std::uint32_t>(i), describeStep(path[i], s)};
            }
        }
    }
    std::vector<CardMove> shorter;
    for (std::size_t j = n; j > 0;) {
        const auto [i, m] = via[j];
        if (j != n || m.second != 0) shorter.push_back(m);
        j = i;
    }
    std::reverse(shorter.begin(), shorter.end());
    return shorter;
}

// ---- the found line as the player's moves ----

// Plays the line on the table's own order of columns, cells and foundations, checking every move
// against the rules on the way, so a line that does not hold is never handed out.
class LineWriter {
  public:
    LineWriter(const Pos& start, const std::array<int, 4>& foundationSuits, std::vector<SolverMove>& out)
        : p_(start), suits_(foundationSuits), out_(out) {}

    // The safe plays home (or, with everything set, every play home) in the order Pos::autoPlay makes them.
    void playHome(bool everything) {
        auto wanted = [&](int code) { return p_.playable(code) && (everything || p_.safeHome(code)); };
        for (bool again = true; again;) {
            again = false;
            for (int i = 0; i < 4; ++i)
                if (p_.cells[i] >= 0 && wanted(p_.cells[i])) {
                    write({static_cast<std::int8_t>(kFirstCell + i), kFoundations, 1});
                    again = true;
                }
            for (int c = 0; c < 8; ++c)
                while (p_.len(c) > 0 && wanted(p_.top(c))) {
                    write({static_cast<std::int8_t>(c), kFoundations, 1});
                    again = true;
                }
        }
    }

    bool play(CardMove m) {
        const std::optional<Step> s = findStep(p_, m);
        if (!s || !legal(*s)) return false;
        write(*s);
        return true;
    }

    bool won() const { return p_.homeTotal() == kCardCount; }

  private:
    bool legal(const Step& s) const {
        const int first =
            s.from >= kFirstCell ? p_.cells[s.from - kFirstCell] : p_.at(s.from, p_.len(s.from) - s.count);
        if (s.from < kFirstCell)
            for (int r = p_.len(s.from) - s.count + 1; r < p_.len(s.from); ++r)
                if (!stacksOn(p_.at(s.from, r), p_.at(s.from, r - 1))) return false;
        if (s.to == kFoundations) return s.count == 1 && p_.playable(first);
        if (s.to >= kFirstCell) return s.count == 1 && p_.cells[s.to - kFirstCell] < 0;
        if (p_.len(s.to) > 0 && !stacksOn(first, p_.top(s.to))) return false;
        int freeCells = 0, emptyColumns = 0;
        for (const auto cell : p_.cells)
            freeCells += cell < 0;
        for (int c = 0; c < 8; ++c)
            emptyColumns += c != s.to && p_.len(c) == 0;
        return s.count <= (freeCells + 1) << emptyColumns;
    }

    void write(const Step& s) {
        SolverMove m;
        m.count = static_cast<std::uint8_t>(s.count);
        if (s.from >= kFirstCell) {
            m.source = SolverMove::FromCell;
            m.index = s.from - kFirstCell;
            m.code = static_cast<std::uint8_t>(p_.cells[m.index]);
        } else {
            m.source = SolverMove::FromColumn;
            m.index = static_cast<std::uint8_t>(s.from);
            m.row = p_.len(s.from) - s.count;
            m.code = p_.at(s.from, m.row);
        }
        if (s.to == kFoundations) {
            int f = 0;
            while (f < 3 && suits_[f] != suitOf(m.code))
                ++f;
            if (suits_[f] != suitOf(m.code)) // an ace starts the first empty foundation
                for (f = 0; suits_[f] >= 0;)
                    ++f;
            suits_[f] = suitOf(m.code);
            m.to = {PileRef::Foundation, f};
        } else if (s.to >= kFirstCell) {
            m.to = {PileRef::Cell, s.to - kFirstCell};
        } else {
            m.to = {PileRef::Column, s.to};
            m.ontoEmpty = p_.len(s.to) == 0;
        }
        p_.apply(s);
        out_.push_back(m);
    }

    Pos p_;
    std::array<int, 4> suits_; // the suit on each of the table's foundations, -1 while empty
    std::vector<SolverMove>& out_;
};

} // namespace

// ---- the search ----

// How one search goes: depth first or best first, what it weighs, how far it may go.
struct Profile {
    bool dive = false;
    Weights weights{};
    std::size_t limit = 0;
    int width = 0; // a dive tries only this many best moves of each position (0: all of them)
};

namespace {

struct Search {
    struct Node {
        Key key;
        std::uint32_t parent;
        std::uint8_t code;
        std::uint8_t to;
        std::uint16_t cost; // moves from the start, safe plays home included
    };
    struct Open {
        std::int32_t priority;
        std::uint32_t node;
        bool operator<(const Open& o) const {
            // std::priority_queue pops the largest: lowest priority first, then the newest node.
            return priority != o.priority ? priority > o.priority : node < o.node;
        }
    };
    static constexpr std::uint32_t kNoParent = std::numeric_limits<std::uint32_t>::max();
    static constexpr int kBlockBits = 14;

    Profile profile;
    std::vector<std::unique_ptr<Node[]>> blocks; // stable storage: growing never copies nodes
    std::size_t count = 0;
    std::vector<std::uint64_t> slots; // hash high half << 32 | node + 1; 0 is empty
    std::vector<Open> open;           // a heap
    std::size_t blocksUsed = 0;
    std::vector<Step> steps;
    // Set once the goal is reached: the node before it and the last move.
    std::uint32_t goalParent = kNoParent;
    std::pair<std::uint8_t, std::uint8_t> goalStep{0, 0};
    bool goalIsStart = false;

    // A dive goes depth first, best move first; when it has seen too many positions without a win,
    // the next search starts again from the beginning.
    struct Frame {
        std::uint32_t node;
        std::uint32_t begin; // its untried moves are diveSteps[begin, end), best last
        std::uint32_t end;
    };
    std::vector<Frame> frames;
    std::vector<Pos> framePos;
    // The dive keeps only hashes of the positions it has seen, and for each one how it was reached;
    // so running out of moves is no proof there (a thorough search makes that).
    struct Trail {
        std::uint32_t parent;
        std::uint8_t code;
        std::uint8_t to;
        std::uint16_t cost;
    };
    std::vector<Trail> trail;
    std::vector<std::uint64_t> seen; // open addressing on the hash; 0 is empty
    std::vector<Step> diveSteps;
    std::vector<std::pair<int, Step>> ranked;

    // Ready for a new search, keeping a moderate amount of memory from the last one.
    void reset(const Profile& p) {
        trim();
        profile = p;
        count = 0;
        blocksUsed = 0;
        slots.assign(profile.dive ? 0 : 1024, 0); // the dives keep only hashes, in seen
        open.clear();
        goalParent = kNoParent;
        goalStep = {0, 0};
        goalIsStart = false;
        frames.clear();
        framePos.clear();
        trail.clear();
        seen.assign(profile.dive ? 2048 : 0, 0);
        diveSteps.clear();
        ranked.clear();
    }

    // Gives back memory beyond what an ordinary search needs.
    void trim() {
        constexpr std::size_t kKeptBlocks = 2, kKept = std::size_t{1} << 17;
        if (blocks.size() > kKeptBlocks) blocks.resize(kKeptBlocks);
        if (slots.capacity() > kKept) std::vector<std::uint64_t>().swap(slots);
        if (open.capacity() > kKept) std::vector<Open>().swap(open);
        if (seen.capacity() > kKept) std::vector<std::uint64_t>().swap(seen);
        if (trail.capacity() > kKept) std::vector<Trail>().swap(trail);
    }

    // True when the dive had not seen the position yet.
    bool see(std::uint64_t hash) {
        hash |= 1;
        if ((trail.size() + 1) * 2 > seen.size()) {
            std::vector<std::uint64_t> bigger(seen.size() * 2, 0);
            for (std::uint64_t h : seen) {
                if (h == 0) continue;
                std::size_t i = (h >> 20) & (bigger.size() - 1);
                while (bigger[i] != 0)
                    i = (i + 1) & (bigger.size() - 1);
                bigger[i] = h;
            }
            seen.swap(bigger);
        }
        const std::size_t mask = seen.size() - 1;
        for (std::size_t i = (hash >> 20) & mask;; i = (i + 1) & mask) {
            if (seen[i] == hash) return false;
            if (seen[i] == 0) {
                seen[i] = hash;
                return true;
            }
        }
    }

    Node& node(std::size_t i) { return blocks[i >> kBlockBits][i & ((1u << kBlockBits) - 1)]; }

    // The node index of a new key, or -1 when it was seen before.
    std::int64_t insert(const Key& key, std::uint32_t parent, std::pair<std::uint8_t, std::uint8_t> move,
                        int cost) {
        if ((count + 1) * 2 > slots.size()) grow();
        const std::uint64_t h = hashKey(key);
        const std::uint32_t fragment = static_cast<std::uint32_t>(h >> 32);
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = fragment & mask;; i = (i + 1) & mask) {
            const std::uint64_t slot = slots[i];
            if (slot == 0) {
                if ((count >> kBlockBits) >= blocksUsed) {
                    if (blocksUsed == blocks.size())
                        blocks.push_back(
                            std::make_unique_for_overwrite<Node[]>(std::size_t{1} << kBlockBits));
                    ++blocksUsed;
                }
                node(count) = {key, parent, move.first, move.second,
                               static_cast<std::uint16_t>(std::min(cost, 65535))};
                slots[i] = (static_cast<std::uint64_t>(fragment) << 32) | (count + 1);
                return static_cast<std::int64_t>(count++);
            }
            if ((slot >> 32) == fragment && node((slot & 0xffffffffu) - 1).key == key) return -1;
        }
    }
    void grow() {
        std::vector<std::uint64_t> bigger(std::max<std::size_t>(slots.size() * 2, 1024), 0);
        const std::size_t mask = bigger.size() - 1;
        for (std::uint64_t slot : slots) {
            if (slot == 0) continue;
            std::size_t i = (slot >> 32) & mask;
            while (bigger[i] != 0)
                i = (i + 1) & mask;
            bigger[i] = slot;
        }
        slots.swap(bigger);
    }

    // Weighted toward the estimate: a short line found fast rather than the shortest.
    static int priority(int estimate, int cost) { return estimate * 8 + cost; }

    SolverStatus begin(Pos start) {
        const int cost = start.autoPlay();
        const Estimate e = estimate(start, profile.weights);
        if (e.playsOut) {
            goalIsStart = true;
            return SolverStatus::Solved;
        }
        if (profile.dive) {
            see(start.hash);
            trail.push_back({kNoParent, 0, 0, static_cast<std::uint16_t>(cost)});
            count = 1;
            framePos.push_back(start);
            return pushFrame(0);
        }
        insert(encode(start), kNoParent, {0, 0}, cost);
        open.push_back({priority(e.value, cost), 0});
        return SolverStatus::Running;
    }

    // Ranks the moves from the position on top of framePos for the dive; Solved when one of them wins.
    SolverStatus pushFrame(std::uint32_t at) {
        const Pos& p = framePos.back();
        generate(p, steps);
        ranked.clear();
        const Figures here = figuresOf(p);
        for (const Step& s : steps) {
            int cost = 1;
            Estimate e{};
            if (const std::optional<Figures> f = figuresAfter(p, here, s)) {
                e = estimate(*f, profile.weights);
            } else {
                Pos q = p;
                q.apply(s);
                cost += q.autoPlayAfter(s);
                e = estimate(q, profile.weights);
            }
            if (e.playsOut) {
                goalParent = at;
                goalStep = describeStep(p, s);
                return SolverStatus::Solved;
            }
            // Kept worst first, a later move after the earlier ones it ties with; the dive takes the last.
            const int value = e.value * 4 + cost;
            std::size_t j = ranked.size();
            ranked.push_back({value, s});
            for (; j > 0 && ranked[j - 1].first < value; --j)
                ranked[j] = ranked[j - 1];
            ranked[j] = {value, s};
            // The few best moves of each position: a dive that went wrong early gives up soon and the
            // next one, judging otherwise, starts afresh, instead of searching the hopeless end of a line.
            if (profile.width > 0 && ranked.size() > static_cast<std::size_t>(profile.width))
                ranked.erase(ranked.begin());
        }
        const auto first = static_cast<std::uint32_t>(diveSteps.size());
        for (const auto& r : ranked)
            diveSteps.push_back(r.second);
        frames.push_back({at, first, static_cast<std::uint32_t>(diveSteps.size())});
        return SolverStatus::Running;
    }

    SolverStatus dive() {
        if (frames.empty()) return SolverStatus::GaveUp;
        Frame& f = frames.back();
        if (f.end == f.begin) {
            diveSteps.resize(f.begin);
            frames.pop_back();
            framePos.pop_back();
            return SolverStatus::Running;
        }
        const Step s = diveSteps[--f.end];
        const std::uint32_t parent = f.node;
        // Most moves a dive takes back to lead to positions it has seen: when the move starts no
        // play home, its hash says so before the position is made.
        const std::optional<std::uint64_t> hash = hashAfter(framePos.back(), s);
        if (hash && !see(*hash)) return SolverStatus::Running;
        const auto move = describeStep(framePos.back(), s);
        // The new position is made in place, on top of its parent's.
        framePos.push_back(framePos.back());
        Pos& q = framePos.back();
        q.apply(s);
        const int cost = trail[parent].cost + 1 + q.autoPlayAfter(s);
        if (!hash && !see(q.hash)) {
            framePos.pop_back();
            return SolverStatus::Running;
        }
        const auto added = static_cast<std::uint32_t>(trail.size());
        trail.push_back({parent, move.first, move.second, static_cast<std::uint16_t>(std::min(cost, 65535))});
        count = trail.size();
        if (count >= profile.limit) return SolverStatus::GaveUp;
        return pushFrame(added);
    }

    SolverStatus expand() {
        if (profile.dive) return dive();
        if (open.empty()) return SolverStatus::Unsolvable;
        std::pop_heap(open.begin(), open.end());
        const std::uint32_t current = open.back().node;
        open.pop_back();
        const Key parentKey = node(current).key;
        const Pos p = decode(parentKey);
        const int baseCost = node(current).cost;
        const Figures here = figuresOf(p);
        generate(p, steps);
        for (const Step& s : steps) {
            // A move that starts no play home changes only what its first card lies on: the key and
            // the estimate follow from the position before it.
            int cost = baseCost + 1;
            Key key = parentKey;
            Estimate e{};
            if (const std::optional<Figures> f = figuresAfter(p, here, s)) {
                setBelow(key, p, s);
                e = estimate(*f, profile.weights);
            } else {
                Pos q = p;
                q.apply(s);
                cost += q.autoPlayAfter(s);
                key = encode(q);
                e = estimate(q, profile.weights);
            }
            const auto move = describeStep(p, s);
            const std::int64_t added = insert(key, current, move, cost);
            if (added < 0) continue;
            if (e.playsOut) {
                goalParent = current;
                goalStep = move;
                return SolverStatus::Solved;
            }
            if (count >= profile.limit) return SolverStatus::GaveUp;
            open.push_back({priority(e.value, cost), static_cast<std::uint32_t>(added)});
            std::push_heap(open.begin(), open.end());
        }
        return SolverStatus::Running;
    }

    // The moves of the line found, by cards, from the start.
    std::vector<std::pair<std::uint8_t, std::uint8_t>> line() {
        std::vector<std::pair<std::uint8_t, std::uint8_t>> moves;
        if (goalIsStart) return moves;
        moves.push_back(goalStep);
        if (profile.dive) {
            for (std::uint32_t n = goalParent; trail[n].parent != kNoParent; n = trail[n].parent)
                moves.push_back({trail[n].code, trail[n].to});
        } else {
            for (std::uint32_t n = goalParent; node(n).parent != kNoParent; n = node(n).parent)
                moves.push_back({node(n).code, node(n).to});
        }
        std::reverse(moves.begin(), moves.end());
        return moves;
    }
};

constexpr Weights kThoroughWeights{1, 3, 1, 3, 4, 0};

// Dives one after another, each with its own judgement and how many moves it tries from a position,
// until one wins; the last ones are wider and go further. Found by measuring deals 1..1000.
struct DivePlan {
    Weights weights;
    int width;
    std::size_t limit;
};
constexpr DivePlan kDives[] = {
    {{3, 1, 1, 5, 5, 2}, 2, 600}, // the narrowest first: most deals fall to it, and in fewer moves
    {{3, 1, 1, 5, 5, 2}, 3, 600}, {{1, 2, 0, 3, 4, 2}, 3, 600},  {{1, 1, 1, 5, 3, 1}, 3, 600},
    {{1, 1, 1, 2, 2, 1}, 3, 600}, {{3, 1, 1, 5, 5, 2}, 4, 3000}, {{1, 2, 0, 3, 4, 2}, 4, 3000},
};
constexpr std::size_t kDiveCount = sizeof kDives / sizeof kDives[0];

} // namespace

struct Solver::Impl {
    std::unique_ptr<Search> search, spare;
    Pos origin;
    SolverLimits limits;
    SolverStatus status = SolverStatus::GaveUp;
    std::vector<SolverMove> moves;
    std::array<int, 4> foundationSuits{};
    std::size_t dive = 0, retired = 0;

    void begin(const TableState& table);
    void next();
    void expandOnce();
    void finish(SolverStatus result);
};

// When every dive has gone its length without a win, one thorough best-first search takes over; it
// keeps every position exactly, so running out of them proves there is no win.
void Solver::Impl::begin(const TableState& table) {
    if (search) {
        search->trim();
        spare = std::move(search);
    }
    moves.clear();
    dive = retired = 0;
    status = SolverStatus::Running;
    for (int f = 0; f < 4; ++f)
        foundationSuits[f] = table.foundations[f].empty() ? -1 : suitOf(table.foundations[f].front());
    const std::optional<Pos> p = toPos(table);
    if (!p) {
        status = SolverStatus::GaveUp;
        return;
    }
    origin = *p;
    next();
}

// Starts the next search of the plan, or gives up when the thorough one is over too.
void Solver::Impl::next() {
    if (search) {
        retired += search->count;
        search->trim();
        spare = std::move(search);
    }
    if (dive > kDiveCount) {
        finish(SolverStatus::GaveUp);
        return;
    }
    search = spare ? std::move(spare) : std::make_unique<Search>();
    const std::size_t most = std::max<std::size_t>(limits.maxPositions, 1);
    if (dive < kDiveCount) {
        const DivePlan& plan = kDives[dive];
        search->reset(
            {true, plan.weights, std::min(plan.limit, std::max<std::size_t>(most / 8, 1)), plan.width});
    } else {
        search->reset({false, kThoroughWeights, most, 0});
    }
    ++dive;
    const SolverStatus s = search->begin(origin);
    if (s != SolverStatus::Running) finish(s);
}

void Solver::Impl::expandOnce() {
    const SolverStatus s = search->expand();
    if (s == SolverStatus::Solved || s == SolverStatus::Unsolvable)
        finish(s);
    else if (s == SolverStatus::GaveUp)
        next();
}

Solver::Solver(const SolverLimits& limits) : impl_(std::make_unique<Impl>()) {
    impl_->limits = limits;
}

Solver::Solver(const TableState& table, const SolverLimits& limits) : Solver(limits) {
    start(table);
}

Solver::~Solver() = default;

void Solver::start(const TableState& table) {
    impl_->begin(table);
}

SolverStatus Solver::status() const {
    return impl_->status;
}

const std::vector<SolverMove>& Solver::solution() const {
    return impl_->moves;
}

std::size_t Solver::positionsSeen() const {
    return impl_->retired + (impl_->search ? impl_->search->count : 0);
}

SolverStatus Solver::step(std::chrono::nanoseconds budget) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + budget;
    while (impl_->status == SolverStatus::Running) {
        for (int i = 0; i < 16 && impl_->status == SolverStatus::Running; ++i)
            impl_->expandOnce();
        if (Clock::now() >= end) break;
    }
    return impl_->status;
}

SolverStatus Solver::stepPositions(std::size_t positions) {
    for (std::size_t i = 0; i < positions && impl_->status == SolverStatus::Running; ++i)
        impl_->expandOnce();
    return impl_->status;
}

SolverStatus Solver::run() {
    while (impl_->status == SolverStatus::Running)
        impl_->expandOnce();
    return impl_->status;
}

void Solver::Impl::finish(SolverStatus result) {
    status = result;
    if (result == SolverStatus::Solved) {
        LineWriter writer(origin, foundationSuits, moves);
        writer.playHome(false);
        bool ok = true;
        for (const CardMove& m : shortenLine(origin, search->line())) {
            ok = writer.play(m);
            if (!ok) break;
            writer.playHome(false);
        }
        writer.playHome(true);
        if (!ok || !writer.won()) {
            // Cannot happen when the search and the rules agree; never hand out a line that fails.
            moves.clear();
            status = SolverStatus::GaveUp;
        }
    }
    // The positions are no longer needed once the answer is known.
    if (!search) return;
    retired += search->count;
    search->trim();
    spare = std::move(search);
}

std::string SolverMove::describe() const {
    static const char* kinds[] = {"none", "foundation", "column", "cell"};
    char text[96];
    if (source == FromCell)
        std::snprintf(text, sizeof text, "%s from cell %d to %s %d", getSolverCardName(code).c_str(), index,
                      kinds[to.kind], to.index);
    else
        std::snprintf(text, sizeof text, "%d card(s) %s from column %d row %d to %s %d", count,
                      getSolverCardName(code).c_str(), index, row, kinds[to.kind], to.index);
    return text;
}

std::string SolverMove::notation() const {
    std::string text;
    text += source == FromCell ? static_cast<char>('a' + index) : static_cast<char>('1' + index);
    switch (to.kind) {
    case PileRef::Foundation:
        text += 'h';
        break;
    case PileRef::Cell:
        text += static_cast<char>('a' + to.index);
        break;
    case PileRef::Column:
        text += static_cast<char>('1' + to.index);
        if (ontoEmpty && count > 1) {
            text += 'v';
            text += std::to_string(count);
        }
        break;
    case PileRef::None:
        text += '?';
        break;
    }
    return text;
}

std::optional<std::vector<SolverMove>> solve(const TableState& table, const SolverLimits& limits) {
    Solver solver(table, limits);
    if (solver.run() != SolverStatus::Solved) return std::nullopt;
    return solver.solution();
}

std::optional<std::vector<SolverMove>> solveDeal(int gameCode, const SolverLimits& limits) {
    return solve(TableState::fromDeal(gameCode), limits);
}

bool replaySolution(TableState& table, const std::vector<SolverMove>& moves) {
    for (const SolverMove& m : moves) {
        if (m.source == SolverMove::FromCell) {
            if (m.index < 0 || m.index > 3 || table.freeCells[m.index] != m.code) return false;
        } else if (table.cardInTableauIndex(m.code) != IntPoint(m.index, m.row)) {
            return false;
        }
        if (table.movableRunFrom(m.code).size() != static_cast<std::size_t>(m.count)) return false;
        if (m.to.kind == PileRef::Column && m.to.index >= 0 && m.to.index < 8 &&
            table.columns[m.to.index].empty() != m.ontoEmpty)
            return false;
        if (!table.applyMove(m.code, m.to).moved) return false;
    }
    return true;
}
