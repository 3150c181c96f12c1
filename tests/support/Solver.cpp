// Weighted best-first search over compact tables, with safe automatic plays to the foundations.
#include "Solver.h"

#include "FreeCellDealer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <queue>
#include <unordered_set>

namespace {

// Fixed storage makes a position cheap to copy. The deal's longest column has 7 cards, and with a
// king exposed it can take 12 more, 19 in all.
constexpr int kColumnCapacity = 24;

// The low four bits hold the rank, from 0 for an ace to 12 for a king, and the bits above hold the
// suit. Code 38 is 2 * 16 + 6, suit 2 and rank 6, the seven of hearts. The -1 of an empty place
// must be ruled out before calling.
int rankOf(int code) {
    return code & 15;
}
int suitOf(int code) {
    return code >> 4;
}
bool isRed(int code) {
    return suitOf(code) == 1 || suitOf(code) == 2;
}
// Here upper is the card already in the column and lower the one laid on it. An eight of hearts
// goes on a nine of spades, since 8 == 7 + 1 and the colours differ.
bool stacksOn(int lower, int upper) {
    return rankOf(upper) == rankOf(lower) + 1 && isRed(upper) != isRed(lower);
}

// The search's own copy of a table. Only the first len[c] entries of a column count; apply
// shortens a column without clearing it, so old codes remain behind the end and must not be read.
struct Pos {
    std::array<std::int8_t, 4> found{-1, -1, -1, -1}; // top card of each foundation index
    std::array<std::int8_t, 4> cells{-1, -1, -1, -1};
    std::array<std::uint8_t, 8> len{};
    std::array<std::array<std::int8_t, kColumnCapacity>, 8> col{};

    // The column must not be empty, or the index would be -1.
    int top(int c) const { return col[c][len[c] - 1]; }
    int emptyCells() const { return static_cast<int>(std::count(cells.begin(), cells.end(), -1)); }
    int emptyColumns() const { return static_cast<int>(std::count(len.begin(), len.end(), 0)); }
    int foundCount() const {
        int n = 0;
        for (int f : found)
            n += f < 0 ? 0 : rankOf(f) + 1;
        return n;
    }
    // Searches by suit because a foundation index is not tied to one: an ace may start any empty
    // foundation.
    int height(int suit) const {
        for (int f : found)
            if (f >= 0 && suitOf(f) == suit) return rankOf(f) + 1;
        return 0;
    }
    // The foundation index the card may go on, or -1.
    int foundationFor(int code) const {
        for (int i = 0; i < 4; ++i) {
            // An ace takes the first empty foundation. Any other card needs the code just below
            // its own, which is the same suit one rank lower because suits lie 16 apart.
            if (rankOf(code) == 0 ? found[i] < 0 : found[i] == code - 1) return i;
        }
        return -1;
    }
    // Length of the movable run at the end of column c.
    int runLength(int c) const {
        // Starts with the exposed card and grows while the next card up can hold the one below it.
        // An empty column gives 0.
        int n = len[c] == 0 ? 0 : 1;
        while (n < len[c] && stacksOn(col[c][len[c] - n], col[c][len[c] - n - 1]))
            ++n;
        return n;
    }
};

// Scrambles the bits so that similar inputs end up far apart. Each step can be undone, so two
// different inputs never give the same result.
std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Tables that differ only in the order of columns or cells, or which foundation holds which suit, are
// the same position.
std::uint64_t positionKey(const Pos& p) {
    std::array<std::uint64_t, 8> columns{};
    for (int c = 0; c < 8; ++c) {
        std::uint64_t h = p.len[c];
        // The hash of a column depends on the order of its cards, while sorting the eight hashes
        // afterwards removes the order of the columns.
        for (int r = 0; r < p.len[c]; ++r)
            h = mix(h * 131 + static_cast<std::uint64_t>(p.col[c][r] + 1));
        columns[c] = h;
    }
    std::sort(columns.begin(), columns.end());
    std::array<std::int8_t, 4> cells = p.cells;
    std::sort(cells.begin(), cells.end());
    // Heights up to 13 fit in 4 bits and cell codes plus one, up to 61, fit in 6, so this part
    // packs into 40 bits without overlap before it is mixed.
    std::uint64_t key = 0;
    for (int s = 0; s < 4; ++s)
        key = key * 16 + static_cast<std::uint64_t>(p.height(s));
    for (int cell : cells)
        key = key * 64 + static_cast<std::uint64_t>(cell + 1);
    key = mix(key);
    for (std::uint64_t h : columns)
        key = mix(key ^ h);
    return key;
}

// Estimate of the work left; lower is closer to a win.
int estimate(const Pos& p) {
    int blockers = 0;
    for (int c = 0; c < 8; ++c) {
        // Starts above every rank, so the first card never counts as a blocker. Ranks 5, 9, 3, 7
        // give two: 9 lies on 5, and 7 lies on 3.
        int lowest = 99;
        for (int r = 0; r < p.len[c]; ++r) {
            const int rank = rankOf(p.col[c][r]);
            if (rank > lowest) ++blockers;
            lowest = std::min(lowest, rank);
        }
    }
    // Cards covering the next card each foundation needs.
    int buried = 0;
    for (int s = 0; s < 4; ++s) {
        // The height of a suit is also the rank index of its next card. With six hearts home it is
        // 2 * 16 + 6 = 38, the seven, and two cards lying on it add 2. At height 13 there is no
        // next card.
        const int wanted = s * 16 + p.height(s);
        if (p.height(s) == 13) continue;
        for (int c = 0; c < 8; ++c)
            for (int r = 0; r < p.len[c]; ++r)
                if (p.col[c][r] == wanted) buried += p.len[c] - 1 - r;
    }
    const int occupied = 4 - p.emptyCells();
    // Weights found by trying the first few thousand deals.
    return (52 - p.foundCount()) + 3 * blockers + buried + 3 * occupied - 4 * p.emptyColumns();
}

// Every column descends toward its exposed card: the rest plays straight to the foundations.
bool playsOut(const Pos& p) {
    for (int c = 0; c < 8; ++c)
        for (int r = 1; r < p.len[c]; ++r)
            if (rankOf(p.col[c][r]) > rankOf(p.col[c][r - 1])) return false;
    return true;
}

// Makes the move without checking it, so the caller must pass a legal one built from this same
// position.
void apply(Pos& p, const SolverMove& m) {
    std::array<int, kColumnCapacity> moving{};
    if (m.source == SolverMove::FromCell) {
        moving[0] = p.cells[m.index];
        p.cells[m.index] = -1;
    } else {
        for (int k = 0; k < m.count; ++k)
            moving[k] = p.col[m.index][m.row + k];
        // Cutting the column at the row removes everything from there on, so the move must take
        // all the cards down to the exposed one.
        p.len[m.index] = static_cast<std::uint8_t>(m.row);
    }
    switch (m.to.kind) {
    case PileRef::Foundation:
        p.found[m.to.index] = static_cast<std::int8_t>(moving[0]);
        break;
    case PileRef::Cell:
        p.cells[m.to.index] = static_cast<std::int8_t>(moving[0]);
        break;
    case PileRef::Column:
        // The leading card goes first, which keeps the run in order while the length grows with
        // each card.
        for (int k = 0; k < m.count; ++k)
            p.col[m.to.index][p.len[m.to.index]++] = static_cast<std::int8_t>(moving[k]);
        break;
    case PileRef::None:
        break;
    }
}

// Reads the card from the position, so it must be called before the move is applied.
SolverMove fromCell(const Pos& p, int i, PileRef to) {
    SolverMove m;
    m.source = SolverMove::FromCell;
    m.index = i;
    m.code = p.cells[i];
    m.to = to;
    return m;
}

// The row follows from the count: two cards from a column of seven start at row 5. Like fromCell,
// it must run before apply.
SolverMove fromColumn(const Pos& p, int c, int count, PileRef to) {
    SolverMove m;
    m.source = SolverMove::FromColumn;
    m.index = c;
    m.row = p.len[c] - count;
    m.code = p.col[c][m.row];
    m.count = count;
    m.to = to;
    return m;
}

// A card nobody will need to build on: both cards of the other colour one rank lower are home.
bool safeToPlay(const Pos& p, int code) {
    const int rank = rankOf(code) + 1;
    // Only an ace could be laid on a two, and an ace can go home itself, so neither is worth
    // holding back.
    if (rank <= 2) return true;
    const int other1 = isRed(code) ? 0 : 1, other2 = isRed(code) ? 3 : 2;
    // A red seven waits until clubs and spades both stand at six or more, since a black six might
    // still need it.
    return p.height(other1) >= rank - 1 && p.height(other2) >= rank - 1;
}

// Plays safe cards home, appending the moves; with everything set, plays any card that fits.
void autoPlay(Pos& p, std::vector<SolverMove>& out, bool everything) {
    // A card played home can expose another or make room for one already passed over, so the
    // passes repeat until one plays nothing.
    for (bool again = true; again;) {
        again = false;
        for (int i = 0; i < 4; ++i) {
            if (p.cells[i] < 0) continue;
            const int f = p.foundationFor(p.cells[i]);
            if (f >= 0 && (everything || safeToPlay(p, p.cells[i]))) {
                // The move is recorded first and then applied from the record, because apply
                // empties the cell it was read from.
                out.push_back(fromCell(p, i, {PileRef::Foundation, f}));
                apply(p, out.back());
                again = true;
            }
        }
        for (int c = 0; c < 8; ++c) {
            if (p.len[c] == 0) continue;
            const int f = p.foundationFor(p.top(c));
            if (f >= 0 && (everything || safeToPlay(p, p.top(c)))) {
                out.push_back(fromColumn(p, c, 1, {PileRef::Foundation, f}));
                apply(p, out.back());
                again = true;
            }
        }
    }
}

void generateMoves(const Pos& p, std::vector<SolverMove>& out) {
    const int freeCells = p.emptyCells();
    const int emptyColumns = p.emptyColumns();
    // One empty cell or column is as good as another, since positionKey ignores their order, so
    // only the first of each is tried.
    int firstEmptyCell = -1, firstEmptyColumn = -1;
    for (int i = 0; i < 4 && firstEmptyCell < 0; ++i)
        if (p.cells[i] < 0) firstEmptyCell = i;
    for (int c = 0; c < 8 && firstEmptyColumn < 0; ++c)
        if (p.len[c] == 0) firstEmptyColumn = c;
    // Each free cell holds one card of a run on its way and each empty column doubles the number.
    // Two cells and one empty column allow 3 * 2 = 6 cards onto a card, but only 3 into that
    // column, which cannot help as well.
    const int limitOntoCards = (freeCells + 1) << emptyColumns;
    const int limitOntoEmpty = emptyColumns > 0 ? (freeCells + 1) << (emptyColumns - 1) : 0;

    for (int i = 0; i < 4; ++i) {
        const int code = p.cells[i];
        if (code < 0) continue;
        if (const int f = p.foundationFor(code); f >= 0)
            out.push_back(fromCell(p, i, {PileRef::Foundation, f}));
        for (int d = 0; d < 8; ++d)
            if (p.len[d] > 0 && stacksOn(code, p.top(d))) out.push_back(fromCell(p, i, {PileRef::Column, d}));
        if (firstEmptyColumn >= 0) out.push_back(fromCell(p, i, {PileRef::Column, firstEmptyColumn}));
    }
    for (int c = 0; c < 8; ++c) {
        if (p.len[c] == 0) continue;
        const int run = p.runLength(c);
        if (const int f = p.foundationFor(p.top(c)); f >= 0)
            out.push_back(fromColumn(p, c, 1, {PileRef::Foundation, f}));
        for (int d = 0; d < 8; ++d) {
            if (d == c || p.len[d] == 0) continue;
            // Only one length of the run can fit by rank.
            const int k = rankOf(p.top(d)) - rankOf(p.top(c));
            if (k < 1 || k > run || k > limitOntoCards) continue;
            if (stacksOn(p.col[c][p.len[c] - k], p.top(d)))
                out.push_back(fromColumn(p, c, k, {PileRef::Column, d}));
        }
        if (firstEmptyColumn >= 0) {
            // Tries every length, since any part of the run may be worth moving. A whole column is
            // left out, because moving it to an empty one gives the same position.
            for (int k = std::min(run, limitOntoEmpty); k >= 1; --k)
                if (k < p.len[c]) out.push_back(fromColumn(p, c, k, {PileRef::Column, firstEmptyColumn}));
        }
        if (firstEmptyCell >= 0) out.push_back(fromColumn(p, c, 1, {PileRef::Cell, firstEmptyCell}));
    }
}

std::optional<Pos> toPos(const TableState& table) {
    if (!table.isConsistent()) return std::nullopt;
    Pos p;
    for (int i = 0; i < 4; ++i) {
        p.found[i] =
            static_cast<std::int8_t>(table.foundations[i].empty() ? -1 : table.foundations[i].back());
        // Pos marks an empty cell with -1 and kNoCard is copied as it is, so the two must agree.
        p.cells[i] = static_cast<std::int8_t>(table.freeCells[i]);
    }
    for (int c = 0; c < 8; ++c) {
        // A column only grows by a run down to the ace on its top card.
        const auto& column = table.columns[c];
        // An empty column is counted as 13 cards, king to ace; otherwise the rank index of the
        // last card is the number that can still follow it.
        if (column.size() + (column.empty() ? 13 : rankOf(column.back())) > kColumnCapacity)
            return std::nullopt;
        p.len[c] = static_cast<std::uint8_t>(table.columns[c].size());
        for (std::size_t r = 0; r < table.columns[c].size(); ++r)
            p.col[c][r] = static_cast<std::int8_t>(table.columns[c][r]);
    }
    return p;
}

// One position reached by the search. Its moves are the range of moveCount entries from firstMove
// in the shared pool: the chosen move, then the automatic plays after it. The root has parent -1,
// and depth counts chosen moves only.
struct Node {
    Pos pos;
    int parent;
    std::uint32_t firstMove;
    std::uint32_t moveCount;
    int depth;
};

struct Open {
    int priority;
    int node;
    bool operator<(const Open& o) const {
        // std::priority_queue pops the largest: lowest priority first, then the newest node.
        return priority != o.priority ? priority > o.priority : node < o.node;
    }
};

} // namespace

std::string SolverMove::describe() const {
    // Indexed by the destination kind, so the names must keep the order of that enum.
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

// Takes the most promising position, tries each of its moves, settles the safe cards and keeps the
// results not seen before. An empty result means the table could not be read, the limit was
// reached or nothing was left to try; a table already won gives an empty list of moves.
std::optional<std::vector<SolverMove>> solve(const TableState& table, const SolverLimits& limits) {
    const std::optional<Pos> start = toPos(table);
    if (!start) return std::nullopt;

    std::vector<Node> nodes;
    std::vector<SolverMove> pool;
    std::unordered_set<std::uint64_t> closed;
    std::priority_queue<Open> open;

    auto finish = [&](int node, std::vector<SolverMove> tail) {
        std::vector<SolverMove> moves;
        // Walks from the last node to the root and adds each node's moves backwards, so a single
        // reversal puts them in playing order. Nodes a and then b, c are gathered as c, b, a.
        for (int n = node; n >= 0; n = nodes[n].parent)
            for (std::uint32_t k = nodes[n].moveCount; k-- > 0;)
                moves.push_back(pool[nodes[n].firstMove + k]);
        std::reverse(moves.begin(), moves.end());
        moves.insert(moves.end(), tail.begin(), tail.end());
        return moves;
    };

    {
        // Safe cards on the starting table are played at once, and these moves belong to the root
        // so that they open the solution.
        Node root{*start, -1, 0, 0, 0};
        autoPlay(root.pos, pool, false);
        root.moveCount = static_cast<std::uint32_t>(pool.size());
        closed.insert(positionKey(root.pos));
        nodes.push_back(root);
        open.push({estimate(root.pos), 0});
    }

    std::vector<SolverMove> candidates;
    std::vector<SolverMove> step;
    // The limit is tested between expansions, so the last one may go past it by the moves of one
    // position.
    while (!open.empty() && nodes.size() < limits.maxNodes) {
        const int current = open.top().node;
        open.pop();
        if (playsOut(nodes[current].pos)) {
            Pos end = nodes[current].pos;
            std::vector<SolverMove> tail;
            autoPlay(end, tail, true);
            if (end.foundCount() == 52) return finish(current, tail);
        }
        candidates.clear();
        generateMoves(nodes[current].pos, candidates);
        for (const SolverMove& move : candidates) {
            // The position is looked up by index for every move, because push_back below may move
            // the nodes and leave a kept reference dangling.
            Pos next = nodes[current].pos;
            step.assign(1, move);
            apply(next, move);
            autoPlay(next, step, false);
            // Compared after the automatic plays, so moves that settle into the same position
            // count once. The first way found is kept.
            if (!closed.insert(positionKey(next)).second) continue;
            const int depth = nodes[current].depth + 1;
            // The pool size is taken before the moves are added, so it is the index of the first
            // of them.
            nodes.push_back({next, current, static_cast<std::uint32_t>(pool.size()),
                             static_cast<std::uint32_t>(step.size()), depth});
            pool.insert(pool.end(), step.begin(), step.end());
            // The estimate weighs four times as much as a move made: 49 at depth 13 gives 209 and
            // goes before 50 at depth 10 with 210. This favours a quick win over a short one.
            open.push({estimate(next) * 4 + depth, static_cast<int>(nodes.size() - 1)});
        }
    }
    return std::nullopt;
}

std::optional<std::vector<SolverMove>> solveDeal(int gameCode, const SolverLimits& limits) {
    return solve(TableState::fromDeal(gameCode), limits);
}

// On failure the table keeps the moves played so far.
bool replaySolution(TableState& table, const std::vector<SolverMove>& moves) {
    for (const SolverMove& m : moves) {
        if (m.source == SolverMove::FromCell) {
            // The range test comes first, so a bad index never reaches the array.
            if (m.index < 0 || m.index > 3 || table.freeCells[m.index] != m.code) return false;
        } else if (table.cardInTableauIndex(m.code) != IntPoint(m.index, m.row)) {
            return false;
        }
        // A card that leads a longer or shorter run than the move names is refused, even if the
        // move itself would be legal.
        if (table.movableRunFrom(m.code).size() != static_cast<std::size_t>(m.count)) return false;
        if (!table.applyMove(m.code, m.to).moved) return false;
    }
    return true;
}
