// Narrow depth-first dives, then a weighted best-first search over exact, order-free position keys,
// with safe plays to the foundations folded into each move; an exhausted search proves there is no win.
#include "Solver.h"

#include "FreeCellDealer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <queue>

namespace {

int rankOf(int code) {
    return code & 15;
}
int suitOf(int code) {
    return code >> 4;
}
bool isRed(int code) {
    return suitOf(code) == 1 || suitOf(code) == 2;
}
// The lower card may be put on the upper one in a column.
bool stacksOn(int lower, int upper) {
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

struct Pos {
    std::array<std::int8_t, kCardCount> cards{}; // the columns one after another
    std::array<std::uint8_t, 9> start{};         // column c is cards[start[c] .. start[c + 1])
    std::array<std::int8_t, 4> cells{-1, -1, -1, -1};
    std::array<std::uint8_t, 4> home{}; // cards of each suit on the foundations
    // Per column, for the estimate: cards above a lower card, breaks in runs, cards above a card
    // wanted home next. Columns in dirty (and all of them after homeChanged) are out of date.
    std::array<std::uint8_t, 8> blockers{}, breaks{}, buried{};
    std::uint8_t dirty = 0xff;
    bool homeChanged = true;
    std::uint64_t hash = 0; // see kZobrist; kept up to date by every change below

    void rehash() {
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
        dirty |= static_cast<std::uint8_t>(1u << c);
        const int first = start[c + 1] - k;
        hash ^= kZobrist[cards[first]][first == start[c] ? kBelowFloor : cards[first - 1]];
        std::memcpy(out, &cards[first], k);
        std::memmove(&cards[first], &cards[first + k], start[8] - first - k);
        for (int i = c + 1; i <= 8; ++i)
            start[i] = static_cast<std::uint8_t>(start[i] - k);
    }
    void put(int c, const std::int8_t* in, int k) {
        dirty |= static_cast<std::uint8_t>(1u << c);
        const int at = start[c + 1];
        hash ^= kZobrist[in[0]][at == start[c] ? kBelowFloor : cards[at - 1]];
        std::memmove(&cards[at + k], &cards[at], start[8] - at);
        std::memcpy(&cards[at], in, k);
        for (int i = c + 1; i <= 8; ++i)
            start[i] = static_cast<std::uint8_t>(start[i] + k);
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
            homeChanged = true;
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
                    homeChanged = true;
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
                    homeChanged = true;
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

// Brings the column figures of the estimate up to date.
void measure(Pos& p) {
    if (!p.homeChanged && p.dirty == 0) return;
    const std::uint8_t columns = p.homeChanged ? 0xff : p.dirty;
    std::uint64_t wanted = 0; // the next card of each suit
    for (int suit = 0; suit < 4; ++suit)
        if (p.home[suit] < 13) wanted |= std::uint64_t{1} << (suit * 16 + p.home[suit]);
    for (int c = 0; c < 8; ++c) {
        if (!((columns >> c) & 1)) continue;
        const int first = p.start[c], end = p.start[c + 1];
        int blockers = 0, breaks = 0, buried = 0;
        if (first < end) {
            int lowest = rankOf(p.cards[first]);
            if ((wanted >> p.cards[first]) & 1) buried += end - 1 - first;
            for (int r = first + 1; r < end; ++r) {
                const int code = static_cast<std::uint8_t>(p.cards[r]);
                const int rank = rankOf(code);
                blockers += rank > lowest;
                lowest = std::min(lowest, rank);
                breaks += !stacksOn(code, p.cards[r - 1]);
                if ((wanted >> code) & 1) buried += end - 1 - r;
            }
        }
        p.blockers[c] = static_cast<std::uint8_t>(blockers);
        p.breaks[c] = static_cast<std::uint8_t>(breaks);
        p.buried[c] = static_cast<std::uint8_t>(buried);
    }
    p.dirty = 0;
    p.homeChanged = false;
}

Estimate estimate(Pos& p, const Weights& wt) {
    measure(p);
    int blockers = 0, breaks = 0, buried = 0, emptyColumns = 0;
    for (int c = 0; c < 8; ++c) {
        blockers += p.blockers[c];
        breaks += p.breaks[c];
        buried += p.buried[c];
        emptyColumns += p.start[c] == p.start[c + 1];
    }
    int occupied = 0;
    for (const auto cell : p.cells)
        occupied += cell >= 0;
    return {wt[0] * (kCardCount - p.homeTotal()) + wt[1] * blockers + wt[2] * buried + wt[3] * occupied -
                wt[4] * emptyColumns + wt[5] * breaks,
            blockers == 0};
}

// No column holds a card above a lower one: the rest plays straight home.
bool playsOut(const Pos& p) {
    for (int c = 0; c < 8; ++c) {
        const int first = p.start[c], end = p.start[c + 1];
        for (int r = first + 1; r < end; ++r)
            if (rankOf(p.cards[r]) > rankOf(p.cards[r - 1])) return false;
    }
    return true;
}

void generate(const Pos& p, std::vector<Step>& out) {
    out.clear();
    int freeCells = 0, emptyColumns = 0, firstCell = -1, firstEmpty = -1;
    for (int i = 0; i < 4; ++i)
        if (p.cells[i] < 0 && freeCells++ == 0) firstCell = i;
    std::array<int, 8> runs{};
    // Where each card of a movable run lies: its column, and how many cards it heads.
    std::array<int, 64> runColumn;
    std::array<int, 64> runCount;
    runColumn.fill(-1);
    for (int c = 0; c < 8; ++c) {
        const int first = p.start[c], end = p.start[c + 1];
        if (first == end) {
            if (emptyColumns++ == 0) firstEmpty = c;
            continue;
        }
        int k = 1;
        runColumn[p.cards[end - 1]] = c;
        runCount[p.cards[end - 1]] = 1;
        while (end - k > first && stacksOn(p.cards[end - k], p.cards[end - k - 1])) {
            ++k;
            runColumn[p.cards[end - k]] = c;
            runCount[p.cards[end - k]] = k;
        }
        runs[c] = k;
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
        // The two cards that fit on it: one rank lower, of the other colour.
        const int lower = rankOf(top) - 1;
        const int suitA = isRed(top) ? 0 : 1, suitB = isRed(top) ? 3 : 2;
        for (const int code : {suitA * 16 + lower, suitB * 16 + lower}) {
            const int c = runColumn[code];
            if (c >= 0 && c != d && runCount[code] <= limitOnto) add(c, d, runCount[code]);
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (p.cells[i] < 0) continue;
        const int code = static_cast<std::uint8_t>(p.cells[i]);
        if (p.playable(code)) add(kFirstCell + i, kFoundations, 1);
        if (rankOf(code) < 12) {
            const int upper = rankOf(code) + 1;
            const int suitA = isRed(code) ? 0 : 1, suitB = isRed(code) ? 3 : 2;
            for (const int top : {suitA * 16 + upper, suitB * 16 + upper})
                if (runColumn[top] >= 0 && runCount[top] == 1) add(kFirstCell + i, runColumn[top], 1);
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
    // Found by hash, then made sure of by the exact key.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> hashes;
    hashes.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        hashes.push_back({path[i].hash, static_cast<std::uint32_t>(i)});
    std::sort(hashes.begin(), hashes.end());
    auto indexOf = [&](const Pos& q) -> std::int64_t {
        auto it = std::lower_bound(hashes.begin(), hashes.end(),
                                   std::pair<std::uint64_t, std::uint32_t>{q.hash, 0});
        for (; it != hashes.end() && it->first == q.hash; ++it)
            if (encode(path[it->second]) == encode(q)) return static_cast<std::int64_t>(it->second);
        return -1;
    };
    constexpr int kFar = std::numeric_limits<int>::max() / 2;
    std::vector<int> best(n + 1, kFar);
    std::vector<std::pair<std::uint32_t, CardMove>> via(n + 1);
    best[0] = 0;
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
        for (const Step& s : steps) {
            const int c = best[i] + (s.to == kFoundations ? 0 : 1);
            Pos q = path[i];
            q.apply(s);
            q.autoPlayAfter(s);
            const std::int64_t j = playsOut(q) ? static_cast<std::int64_t>(n) : indexOf(q);
            if (j > static_cast<std::int64_t>(i) && c < best[j]) {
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

// ---- replaying the found line on the real table ----

int homeHeight(const TableState& t, int suit) {
    for (const auto& f : t.foundations)
        if (!f.empty() && suitOf(f.front()) == suit) return static_cast<int>(f.size());
    return 0;
}

bool safeOnTable(const TableState& t, int code) {
    const int r = rankOf(code);
    if (r <= 1) return true;
    const int a = isRed(code) ? 0 : 1, b = isRed(code) ? 3 : 2;
    return homeHeight(t, a) >= r && homeHeight(t, b) >= r;
}

bool playMove(TableState& t, const SolverMove& m, std::vector<SolverMove>& out) {
    if (!t.applyMove(m.code, m.to, false).moved) return false;
    out.push_back(m);
    return true;
}

SolverMove moveOf(const TableState& t, int code, PileRef to) {
    SolverMove m;
    m.code = code;
    m.to = to;
    if (const int cell = t.cardInCellIndex(code); cell >= 0) {
        m.source = SolverMove::FromCell;
        m.index = cell;
    } else {
        const IntPoint at = t.cardInTableauIndex(code);
        m.source = SolverMove::FromColumn;
        m.index = at.x;
        m.row = at.y;
        m.count = static_cast<int>(t.columns[at.x].size()) - at.y;
    }
    m.ontoEmpty = to.kind == PileRef::Column && t.columns[to.index].empty();
    return m;
}

int foundationFor(const TableState& t, int code) {
    for (int f = 0; f < 4; ++f)
        if (t.foundationAccepts(f, code)) return f;
    return -1;
}

// The same fixed point as Pos::autoPlay (or every card, with everything set), as the player's moves.
bool autoPlayTable(TableState& t, std::vector<SolverMove>& out, bool everything) {
    for (bool again = true; again;) {
        again = false;
        auto tryCard = [&](int code) {
            const int f = foundationFor(t, code);
            if (f < 0 || !(everything || safeOnTable(t, code))) return true;
            again = true;
            return playMove(t, moveOf(t, code, {PileRef::Foundation, f}), out);
        };
        for (int i = 0; i < 4; ++i)
            if (t.freeCells[i] != kNoCard && !tryCard(t.freeCells[i])) return false;
        for (int c = 0; c < 8; ++c)
            while (!t.columns[c].empty() && foundationFor(t, t.columns[c].back()) >= 0 &&
                   (everything || safeOnTable(t, t.columns[c].back())))
                if (!tryCard(t.columns[c].back())) return false;
    }
    return true;
}

} // namespace

// A stable insertion sort: the lists are short, and it allocates nothing.
template <typename Before> void sortRanked(std::vector<std::pair<int, Step>>& list, Before before) {
    for (std::size_t i = 1; i < list.size(); ++i) {
        const auto item = list[i];
        std::size_t j = i;
        for (; j > 0 && before(item.first, list[j - 1].first); --j)
            list[j] = list[j - 1];
        list[j] = item;
    }
}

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
        slots.assign(1024, 0);
        open.clear();
        goalParent = kNoParent;
        goalStep = {0, 0};
        goalIsStart = false;
        frames.clear();
        framePos.clear();
        trail.clear();
        seen.assign(profile.dive ? 4096 : 0, 0);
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
            return pushFrame(0, start);
        }
        insert(encode(start), kNoParent, {0, 0}, cost);
        open.push_back({priority(e.value, cost), 0});
        return SolverStatus::Running;
    }

    // Ranks the moves from a new position for the dive; Solved when one of them wins.
    SolverStatus pushFrame(std::uint32_t at, Pos p) {
        measure(p); // once here rather than in every child
        generate(p, steps);
        ranked.clear();
        for (const Step& s : steps) {
            Pos q = p;
            q.apply(s);
            const int cost = 1 + q.autoPlayAfter(s);
            const Estimate e = estimate(q, profile.weights);
            if (e.playsOut) {
                goalParent = at;
                goalStep = describeStep(p, s);
                return SolverStatus::Solved;
            }
            ranked.push_back({e.value * 4 + cost, s});
        }
        sortRanked(ranked, [](int a, int b) { return a > b; });
        // The few best moves of each position: a dive that went wrong early gives up soon and the next
        // one, judging otherwise, starts afresh, instead of searching the hopeless end of a line.
        if (profile.width > 0 && ranked.size() > static_cast<std::size_t>(profile.width))
            ranked.erase(ranked.begin(), ranked.end() - profile.width);
        const auto first = static_cast<std::uint32_t>(diveSteps.size());
        for (const auto& r : ranked)
            diveSteps.push_back(r.second);
        frames.push_back({at, first, static_cast<std::uint32_t>(diveSteps.size())});
        framePos.push_back(p);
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
        const Pos& p = framePos.back();
        Pos q = p;
        q.apply(s);
        const int cost = trail[f.node].cost + 1 + q.autoPlayAfter(s);
        if (!see(q.hash)) return SolverStatus::Running;
        const auto move = describeStep(p, s);
        const auto added = static_cast<std::uint32_t>(trail.size());
        trail.push_back({f.node, move.first, move.second, static_cast<std::uint16_t>(std::min(cost, 65535))});
        count = trail.size();
        if (count >= profile.limit) return SolverStatus::GaveUp;
        return pushFrame(added, q);
    }

    SolverStatus expand() {
        if (profile.dive) return dive();
        if (open.empty()) return SolverStatus::Unsolvable;
        std::pop_heap(open.begin(), open.end());
        const std::uint32_t current = open.back().node;
        open.pop_back();
        Pos p = decode(node(current).key);
        measure(p);
        const int baseCost = node(current).cost;
        generate(p, steps);
        for (const Step& s : steps) {
            Pos q = p;
            q.apply(s);
            const int cost = baseCost + 1 + q.autoPlayAfter(s);
            const auto move = describeStep(p, s);
            const std::int64_t added = insert(encode(q), current, move, cost);
            if (added < 0) continue;
            const Estimate e = estimate(q, profile.weights);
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
    TableState start;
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
    start = table;
    start.history.clear();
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
        TableState t = start;
        bool ok = autoPlayTable(t, moves, false);
        for (const auto& [code, to] : shortenLine(origin, search->line())) {
            if (!ok) break;
            PileRef dest;
            if (to == kToFoundation) {
                dest = {PileRef::Foundation, foundationFor(t, code)};
            } else if (to == kToCell) {
                for (int i = 0; i < 4 && !dest.valid(); ++i)
                    if (t.cellFree(i)) dest = {PileRef::Cell, i};
            } else {
                for (int c = 0; c < 8 && !dest.valid(); ++c)
                    if (to == kToEmptyColumn ? t.columns[c].empty()
                                             : !t.columns[c].empty() && t.columns[c].back() == to)
                        dest = {PileRef::Column, c};
            }
            ok = playMove(t, moveOf(t, code, dest), moves) && autoPlayTable(t, moves, false);
        }
        ok = ok && autoPlayTable(t, moves, true) && t.isWon();
        if (!ok) {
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
