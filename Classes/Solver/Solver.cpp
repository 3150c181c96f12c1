// The solver's plan: narrow dives one after another, then, when every one has gone its length without
// a win, the exhaustive best-first search; the line found is shortened and written as the player's
// moves, checked on the way.
#include "Solver.h"

#include "FreeCellDealer.h"
#include "SolverBestFirst.h"
#include "SolverDive.h"
#include "SolverLine.h"
#include "SolverLineWriter.h"

#include <algorithm>
#include <cstdio>

using solver::Position;

struct Solver::Impl {
    solver::Dive dive;
    solver::BestFirst best;
    std::size_t stage = 0; // the dive plan under way; kDivePlanCount for the best-first search
    bool searching = false;
    Position origin;
    SolverLimits limits;
    SolverStatus status = SolverStatus::GaveUp;
    std::vector<SolverMove> moves;
    std::array<int, 4> foundationSuits{};
    std::size_t retired = 0; // positions of the searches over

    void begin(const TableState& table);
    void next();
    void expandOnce();
    void finish(SolverStatus result);
    bool diving() const { return stage < solver::kDivePlanCount; }
    std::size_t count() const { return !searching ? 0 : diving() ? dive.count() : best.count(); }
    // Ends the search under way, giving back its memory beyond what the next one needs.
    void retire();
};

void Solver::Impl::retire() {
    if (!searching) return;
    retired += count();
    searching = false;
    dive.trim();
    best.trim();
}

void Solver::Impl::begin(const TableState& table) {
    retire();
    moves.clear();
    stage = 0;
    retired = 0;
    status = SolverStatus::Running;
    for (int f = 0; f < 4; ++f)
        foundationSuits[f] = table.foundations[f].empty() ? -1 : solver::suitOf(table.foundations[f].front());
    const std::optional<Position> p = Position::fromTable(table);
    if (!p) {
        status = SolverStatus::GaveUp;
        return;
    }
    origin = *p;
    searching = true;
    const SolverStatus s = [&] {
        dive.reset(solver::kDivePlans[0], limits.maxPositions / 8);
        return dive.begin(origin);
    }();
    if (s != SolverStatus::Running) finish(s);
}

// Starts the next search of the plan, or gives up when the best-first one is over too. The dives
// together see at most an eighth of the positions allowed.
void Solver::Impl::next() {
    retire();
    if (!diving()) {
        finish(SolverStatus::GaveUp);
        return;
    }
    ++stage;
    searching = true;
    const std::size_t most = std::max<std::size_t>(limits.maxPositions, 1);
    SolverStatus s = SolverStatus::Running;
    if (diving()) {
        dive.reset(solver::kDivePlans[stage], most / 8);
        s = dive.begin(origin);
    } else {
        best.reset(solver::kThorough, most);
        s = best.begin(origin);
    }
    if (s != SolverStatus::Running) finish(s);
}

void Solver::Impl::expandOnce() {
    const SolverStatus s = diving() ? dive.expand() : best.expand();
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
    return impl_->retired + impl_->count();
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
        solver::LineWriter writer(origin, foundationSuits, moves);
        writer.playHome(false);
        bool ok = true;
        for (const solver::CardMove& m : solver::shortenLine(origin, diving() ? dive.line() : best.line())) {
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
    retire();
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
