// The exhaustive best-first search: every position kept by its exact key, the most promising expanded
// first; running out of positions proves there is no win.
#pragma once

#include "Solver.h"
#include "SolverEstimate.h"
#include "SolverKey.h"
#include "SolverMoves.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace solver {

class BestFirst {
  public:
    // Ready for a new search, keeping a moderate amount of memory from the last one.
    void reset(const Weights& weights, std::size_t limit);
    // Gives back memory beyond what an ordinary search needs.
    void trim();
    // Solved when the start already plays out; else Running.
    SolverStatus begin(Position start);
    // Expands one position: Solved, Running, Unsolvable once every position was seen, or GaveUp
    // once the limit is reached between two expansions (so the search may be taken up again).
    SolverStatus expand();
    // Lets a search that gave up at its limit go on to a higher one.
    void extend(std::size_t limit) { limit_ = std::max(limit_, limit); }
    // The moves of the line found, by cards, from the start.
    std::vector<CardMove> line() const;
    std::size_t count() const { return count_; }

  private:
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
            // The heap pops the largest: lowest priority first, then the newest node.
            return priority != o.priority ? priority > o.priority : node < o.node;
        }
    };
    static constexpr std::uint32_t kNoParent = std::numeric_limits<std::uint32_t>::max();
    static constexpr int kBlockBits = 14;
    // Weighted toward the estimate: a short line found fast rather than the shortest.
    static constexpr int kEstimateWeight = 8;
    static int priority(int estimate, int cost) { return estimate * kEstimateWeight + cost; }

    Node& node(std::size_t i) { return blocks_[i >> kBlockBits][i & ((1u << kBlockBits) - 1)]; }
    const Node& node(std::size_t i) const { return blocks_[i >> kBlockBits][i & ((1u << kBlockBits) - 1)]; }
    // The node index of a new key, or -1 when it was seen before.
    std::int64_t insert(const Key& key, std::uint32_t parent, CardMove move, int cost);
    void grow();

    Weights weights_{};
    std::size_t limit_ = 0;
    std::vector<std::unique_ptr<Node[]>> blocks_; // stable storage: growing never copies nodes
    std::size_t blocksUsed_ = 0;
    std::size_t count_ = 0;
    std::vector<std::uint64_t> slots_; // hash high half << 32 | node + 1; 0 is empty
    std::vector<Open> open_;           // a heap
    Steps steps_;
    std::uint32_t goalParent_ = kNoParent;
    CardMove goalStep_{0, 0};
    bool goalIsStart_ = false;
};

} // namespace solver
