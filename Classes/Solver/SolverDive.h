// The dive: a narrow depth-first search, best move first by the estimate, that keeps only hashes of the
// positions it has seen; quick to a line on most deals, and no proof when it runs out.
#pragma once

#include "Solver.h"
#include "SolverEstimate.h"
#include "SolverMoves.h"
#include "SolverPlan.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace solver {

class Dive {
  public:
    // Ready for a new dive, keeping a moderate amount of memory from the last one; limit caps the plan's.
    void reset(const SearchPlan& plan, std::size_t limit);
    // Gives back memory beyond what an ordinary dive needs.
    void trim();
    // Solved when the start already plays out; else Running.
    SolverStatus begin(Position start);
    // One position further: Solved, Running, or GaveUp at the limit or with nothing left to try.
    SolverStatus expand();
    // The moves of the line found, by cards, from the start.
    std::vector<CardMove> line() const;
    std::size_t count() const { return trail_.size(); }

  private:
    static constexpr std::uint32_t kNoParent = std::numeric_limits<std::uint32_t>::max();
    struct Frame {
        std::uint32_t node;
        std::uint32_t begin; // its untried moves are steps_[begin, end), best last
        std::uint32_t end;
    };
    // How each position seen was reached.
    struct Trail {
        std::uint32_t parent;
        std::uint8_t code;
        std::uint8_t to;
        std::uint16_t cost; // moves from the start, safe plays home included
    };

    // True when the dive had not seen the position yet.
    bool see(std::uint64_t hash);
    // Ranks the moves from the position on top of positions_; Solved when one of them wins.
    SolverStatus pushFrame(std::uint32_t at);

    SearchPlan plan_{};
    std::vector<Frame> frames_;
    std::vector<Position> positions_; // one a frame
    std::vector<Trail> trail_;
    std::vector<std::uint64_t> seen_; // open addressing on the hash; 0 is empty
    std::vector<Step> steps_;
    Steps moves_;
    std::array<std::pair<int, Step>, Steps::kMost> ranked_{}; // the moves of one position, ranked
    std::uint32_t goalParent_ = kNoParent;
    CardMove goalStep_{0, 0};
    bool goalIsStart_ = false;
};

} // namespace solver
