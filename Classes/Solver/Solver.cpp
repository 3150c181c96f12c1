// The solver's plan: narrow dives one after another, then, when every one has gone its length without
// a win, the exhaustive best-first search; the line found is shortened and written as the player's
// moves, checked on the way.
#include "Solver.h"

#include "FreeCellDealer.h"
#include "SolverBestFirst.h"
#include "SolverDive.h"
#include "SolverLine.h"
#include "SolverLineWriter.h"
#include "SolverPlan.h"

#include <algorithm>
#include <cstdio>

using solver::Position;

struct Solver::Impl {
    solver::Dive dive;
    solver::BestFirst best;
    solver::BestFirst thorough; // kept while other searches have their turn
    bool thoroughStarted = false;
    std::size_t thoroughCounted = 0; // of its positions, those already in retired
    std::size_t stage = 0;           // the search of the plan under way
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
    // Writes the line as the player's moves, each checked against the rules; false, with no moves,
    // when one does not hold or the line does not win.
    bool write(const std::vector<solver::CardMove>& line);
    std::vector<solver::SearchPlan> plan{std::begin(solver::kPlan), std::end(solver::kPlan)};
    solver::SearchPlan::Kind kind() const { return plan[stage].kind; }
    bool diving() const { return kind() == solver::SearchPlan::Dive; }
    solver::BestFirst& bestFirst() { return kind() == solver::SearchPlan::Thorough ? thorough : best; }
    // Starts the search of the plan at the stage.
    void launch();
    std::size_t count() const {
        if (!searching) return 0;
        switch (kind()) {
        case solver::SearchPlan::Dive:
            return dive.count();
        case solver::SearchPlan::BestFirst:
            return best.count();
        case solver::SearchPlan::Thorough:
            break;
        }
        return thorough.count() - thoroughCounted;
    }
    // Ends the turn of the search under way, giving back memory beyond what the next one needs; the
    // thorough search keeps its positions until the answer is known.
    void retire();
};

void Solver::Impl::retire() {
    if (!searching) return;
    retired += count();
    if (kind() == solver::SearchPlan::Thorough) thoroughCounted = thorough.count();
    searching = false;
    dive.trim();
    best.trim();
}

void Solver::Impl::begin(const TableState& table) {
    retire();
    thorough.trim();
    thoroughStarted = false;
    thoroughCounted = 0;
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
    launch();
}

// Each dive sees at most an eighth of the positions allowed. The searches before the last share as
// many positions as the last may keep, so a search cut short has seen at most twice the limit.
void Solver::Impl::launch() {
    const std::size_t most = std::max<std::size_t>(limits.maxPositions, 1);
    if (stage + 1 < plan.size() && retired >= most) stage = plan.size() - 1;
    const solver::SearchPlan& search = plan[stage];
    std::size_t limit = search.limit == 0 ? most : std::min(search.limit, most);
    if (stage + 1 < plan.size()) {
        const std::size_t share = most - retired; // what the searches before the last have left
        limit =
            std::min(limit, search.kind == solver::SearchPlan::Thorough ? thorough.count() + share : share);
    }
    searching = true;
    SolverStatus s = SolverStatus::Running;
    switch (search.kind) {
    case solver::SearchPlan::Dive:
        dive.reset(search, std::min(limit, most / 8));
        s = dive.begin(origin);
        break;
    case solver::SearchPlan::BestFirst:
        best.reset(search.weights, limit);
        s = best.begin(origin);
        break;
    case solver::SearchPlan::Thorough:
        if (thoroughStarted) {
            thorough.extend(limit);
        } else {
            thoroughStarted = true;
            thorough.reset(solver::kThorough, limit);
            s = thorough.begin(origin);
        }
        break;
    }
    if (s != SolverStatus::Running) finish(s);
}

// Starts the next search of the plan, or gives up when the last one is over too.
void Solver::Impl::next() {
    retire();
    if (stage + 1 >= plan.size()) {
        finish(SolverStatus::GaveUp);
        return;
    }
    ++stage;
    launch();
}

void Solver::Impl::expandOnce() {
    const SolverStatus s = diving() ? dive.expand() : bestFirst().expand();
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

bool Solver::Impl::write(const std::vector<solver::CardMove>& line) {
    moves.clear();
    solver::LineWriter writer(origin, foundationSuits, moves);
    writer.playHome(false);
    for (const solver::CardMove& m : line) {
        if (!writer.play(m)) {
            moves.clear();
            return false;
        }
        writer.playHome(false);
    }
    writer.playHome(true);
    if (writer.won()) return true;
    moves.clear();
    return false;
}

void Solver::Impl::finish(SolverStatus result) {
    status = result;
    if (result == SolverStatus::Solved) {
        const std::vector<solver::CardMove> found = diving() ? dive.line() : bestFirst().line();
        // The shortened line, or should it not hold, the line as found.
        if (!write(solver::shortenLine(origin, found)) && !write(found)) {
            // Cannot happen when the search and the rules agree; never hand out a line that fails.
            status = SolverStatus::GaveUp;
        }
    }
    // The positions are no longer needed once the answer is known.
    retire();
    thorough.trim();
    thoroughStarted = false;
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
