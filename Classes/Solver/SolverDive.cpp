// The dive: depth first, the few best moves of each position, best first.
#include "SolverDive.h"

#include <algorithm>

namespace solver {

void Dive::reset(const SearchPlan& plan, std::size_t limit) {
    trim();
    plan_ = plan;
    plan_.limit = std::min(plan.limit, std::max<std::size_t>(limit, 1));
    frames_.clear();
    positions_.clear();
    trail_.clear();
    seen_.assign(2048, 0);
    steps_.clear();
    moves_.clear();
    goalParent_ = kNoParent;
    goalStep_ = {0, 0};
    goalIsStart_ = false;
}

void Dive::trim() {
    constexpr std::size_t kKept = std::size_t{1} << 17;
    if (seen_.capacity() > kKept) std::vector<std::uint64_t>().swap(seen_);
    if (trail_.capacity() > kKept) std::vector<Trail>().swap(trail_);
}

bool Dive::see(std::uint64_t hash) {
    hash |= 1;
    if ((trail_.size() + 1) * 2 > seen_.size()) {
        std::vector<std::uint64_t> bigger(seen_.size() * 2, 0);
        for (std::uint64_t h : seen_) {
            if (h == 0) continue;
            std::size_t i = (h >> 20) & (bigger.size() - 1);
            while (bigger[i] != 0)
                i = (i + 1) & (bigger.size() - 1);
            bigger[i] = h;
        }
        seen_.swap(bigger);
    }
    const std::size_t mask = seen_.size() - 1;
    for (std::size_t i = (hash >> 20) & mask;; i = (i + 1) & mask) {
        if (seen_[i] == hash) return false;
        if (seen_[i] == 0) {
            seen_[i] = hash;
            return true;
        }
    }
}

SolverStatus Dive::begin(Position start) {
    const int cost = start.autoPlay();
    if (estimate(start, plan_.weights).playsOut) {
        goalIsStart_ = true;
        return SolverStatus::Solved;
    }
    see(start.hash);
    trail_.push_back({kNoParent, 0, 0, static_cast<std::uint16_t>(cost)});
    positions_.push_back(start);
    return pushFrame(0);
}

SolverStatus Dive::pushFrame(std::uint32_t at) {
    const Position& p = positions_.back();
    generate(p, moves_);
    // Kept in ranked_[lo, hi), worst first.
    std::size_t lo = 0, hi = 0;
    const Figures here = figuresOf(p);
    for (const Step& s : moves_) {
        int cost = 1;
        Estimate e{};
        if (const std::optional<Figures> f = figuresAfter(p, here, s)) {
            e = estimate(*f, plan_.weights);
        } else {
            Position q = p;
            q.apply(s);
            cost += q.autoPlayAfter(s);
            e = estimate(q, plan_.weights);
        }
        if (e.playsOut) {
            goalParent_ = at;
            goalStep_ = describeStep(p, s);
            return SolverStatus::Solved;
        }
        // Kept worst first, a later move after the earlier ones it ties with; the dive takes the last.
        const int value = e.value * 4 + cost;
        std::size_t j = hi++;
        for (; j > lo && ranked_[j - 1].first < value; --j)
            ranked_[j] = ranked_[j - 1];
        ranked_[j] = {value, s};
        // The few best moves of each position: a dive that went wrong early gives up soon and the
        // next one, judging otherwise, starts afresh, instead of searching the hopeless end of a line.
        if (plan_.width > 0 && hi - lo > static_cast<std::size_t>(plan_.width)) ++lo;
    }
    const auto first = static_cast<std::uint32_t>(steps_.size());
    for (std::size_t i = lo; i < hi; ++i)
        steps_.push_back(ranked_[i].second);
    frames_.push_back({at, first, static_cast<std::uint32_t>(steps_.size())});
    return SolverStatus::Running;
}

SolverStatus Dive::expand() {
    if (frames_.empty()) return SolverStatus::GaveUp;
    Frame& f = frames_.back();
    if (f.end == f.begin) {
        steps_.resize(f.begin);
        frames_.pop_back();
        positions_.pop_back();
        return SolverStatus::Running;
    }
    const Step s = steps_[--f.end];
    const std::uint32_t parent = f.node;
    // Most moves a dive takes back to lead to positions it has seen: when the move starts no
    // play home, its hash says so before the position is made.
    const std::optional<std::uint64_t> hash = hashAfter(positions_.back(), s);
    if (hash && !see(*hash)) return SolverStatus::Running;
    const CardMove move = describeStep(positions_.back(), s);
    // The new position is made in place, on top of its parent's.
    positions_.push_back(positions_.back());
    Position& q = positions_.back();
    q.apply(s);
    const int cost = trail_[parent].cost + 1 + q.autoPlayAfter(s);
    if (!hash && !see(q.hash)) {
        positions_.pop_back();
        return SolverStatus::Running;
    }
    const auto added = static_cast<std::uint32_t>(trail_.size());
    trail_.push_back({parent, move.first, move.second, static_cast<std::uint16_t>(std::min(cost, 65535))});
    if (trail_.size() >= plan_.limit) return SolverStatus::GaveUp;
    return pushFrame(added);
}

std::vector<CardMove> Dive::line() const {
    std::vector<CardMove> moves;
    if (goalIsStart_) return moves;
    moves.push_back(goalStep_);
    for (std::uint32_t n = goalParent_; trail_[n].parent != kNoParent; n = trail_[n].parent)
        moves.push_back({trail_[n].code, trail_[n].to});
    std::reverse(moves.begin(), moves.end());
    return moves;
}

} // namespace solver
