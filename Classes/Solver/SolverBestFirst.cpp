// The exhaustive best-first search over exact keys.
#include "SolverBestFirst.h"

#include <algorithm>

namespace solver {

// Blocks kept from the last search are filled again from index 0, because count_ and blocksUsed_
// restart. The table size must be a power of two, since insert() and grow() mask with size - 1.
void BestFirst::reset(const Weights& weights, std::size_t limit) {
    trim();
    weights_ = weights;
    limit_ = std::max<std::size_t>(limit, 1);
    count_ = 0;
    blocksUsed_ = 0;
    slots_.assign(1024, 0);
    open_.clear();
    goalParent_ = kNoParent;
    goalStep_ = {0, 0};
    goalIsStart_ = false;
}

// Swapping with an empty vector releases storage that clear() would keep. Nodes in the dropped
// blocks are gone, so reset() must come before any further search.
void BestFirst::trim() {
    constexpr std::size_t kKeptBlocks = 2, kKept = std::size_t{1} << 17;
    if (blocks_.size() > kKeptBlocks) blocks_.resize(kKeptBlocks);
    if (slots_.capacity() > kKept) std::vector<std::uint64_t>().swap(slots_);
    if (open_.capacity() > kKept) std::vector<Open>().swap(open_);
}

std::int64_t BestFirst::insert(const Key& key, std::uint32_t parent, CardMove move, int cost) {
    // At least half the slots stay empty, so the probe below is bound to reach a 0 and end.
    if ((count_ + 1) * 2 > slots_.size()) grow();
    const std::uint64_t h = hashKey(key);
    const auto fragment = static_cast<std::uint32_t>(h >> 32);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = fragment & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = slots_[i];
        if (slot == 0) {
            // With 16384 nodes in one used block, 16384 >> 14 is 1 and the next block is taken, a
            // leftover one before a new allocation.
            if ((count_ >> kBlockBits) >= blocksUsed_) {
                if (blocksUsed_ == blocks_.size())
                    blocks_.push_back(std::make_unique_for_overwrite<Node[]>(std::size_t{1} << kBlockBits));
                ++blocksUsed_;
            }
            node(count_) = {key, parent, move.first, move.second,
                            static_cast<std::uint16_t>(std::min(cost, 65535))};
            slots_[i] = (static_cast<std::uint64_t>(fragment) << 32) | (count_ + 1);
            return static_cast<std::int64_t>(count_++);
        }
        // The hash half only filters; the full key decides, so positions that share it are both
        // kept. A repeated position keeps its first parent and cost, even when the new route is
        // shorter.
        if ((slot >> 32) == fragment && node((slot & 0xffffffffu) - 1).key == key) return -1;
    }
}

// Each slot carries the hash half that picks its place, so slots move without a look at their
// nodes.
void BestFirst::grow() {
    std::vector<std::uint64_t> bigger(std::max<std::size_t>(slots_.size() * 2, 1024), 0);
    const std::size_t mask = bigger.size() - 1;
    for (std::uint64_t slot : slots_) {
        if (slot == 0) continue;
        std::size_t i = (slot >> 32) & mask;
        while (bigger[i] != 0)
            i = (i + 1) & mask;
        bigger[i] = slot;
    }
    slots_.swap(bigger);
}

SolverStatus BestFirst::begin(Position start) {
    const int cost = start.autoPlay();
    const Estimate e = estimate(start, weights_);
    if (e.playsOut) {
        goalIsStart_ = true;
        return SolverStatus::Solved;
    }
    insert(encode(start), kNoParent, {0, 0}, cost);
    open_.push_back({priority(e.value, cost), 0});
    return SolverStatus::Running;
}

SolverStatus BestFirst::expand() {
    // Tested before the limit, so a search that runs dry exactly at its limit still counts as
    // proof.
    if (open_.empty()) return SolverStatus::Unsolvable;
    if (count_ >= limit_) return SolverStatus::GaveUp;
    std::pop_heap(open_.begin(), open_.end());
    const std::uint32_t current = open_.back().node;
    open_.pop_back();
    const Key parentKey = node(current).key;
    const Position p = decode(parentKey);
    const int baseCost = node(current).cost;
    const Figures here = figuresOf(p);
    generate(p, steps_);
    for (const Step& s : steps_) {
        // A move that starts no play home changes only what its first card lies on: the key and
        // the estimate follow from the position before it.
        int cost = baseCost + 1;
        Key key = parentKey;
        Estimate e{};
        if (const std::optional<Figures> f = figuresAfter(p, here, s)) {
            setBelow(key, p, s);
            e = estimate(*f, weights_);
        } else {
            Position q = p;
            q.apply(s);
            cost += q.autoPlayAfter(s);
            key = encode(q);
            e = estimate(q, weights_);
        }
        const CardMove move = describeStep(p, s);
        const std::int64_t added = insert(key, current, move, cost);
        if (added < 0) continue;
        if (e.playsOut) {
            goalParent_ = current;
            goalStep_ = move;
            return SolverStatus::Solved;
        }
        // One point of estimate outweighs seven moves: estimate 19 at cost 12 gives 164 and is
        // expanded before estimate 20 at cost 5, which gives 165.
        open_.push_back({priority(e.value, cost), static_cast<std::uint32_t>(added)});
        std::push_heap(open_.begin(), open_.end());
    }
    return SolverStatus::Running;
}

// Valid only after Solved. Walks parents back from the goal, then reverses; the start's node ends
// the walk and adds nothing, as its move is a placeholder.
std::vector<CardMove> BestFirst::line() const {
    std::vector<CardMove> moves;
    if (goalIsStart_) return moves;
    moves.push_back(goalStep_);
    for (std::uint32_t n = goalParent_; node(n).parent != kNoParent; n = node(n).parent)
        moves.push_back({node(n).code, node(n).to});
    std::reverse(moves.begin(), moves.end());
    return moves;
}

} // namespace solver
