// The dive: a narrow depth-first search, best move first by the estimate, that keeps only hashes of the
// positions it has seen; quick to a line on most deals, and no proof when it runs out.
#pragma once

#include "Solver.h"
#include "SolverEstimate.h"
#include "SolverMoves.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace solver {

// One dive: how it judges moves, how many of the best of each position it tries (0: all of them), and
// how many positions it sees before it gives up.
struct DivePlan {
    Weights weights;
    int width;
    std::size_t limit;
};

// Positions a short dive and a long one see before giving up, set on deals 1..1000: most deals that
// fall to a dive at all do so within the short one.
constexpr std::size_t kShortDive = 600;
constexpr std::size_t kLongDive = 3000;

// The dives, one after another until one wins, each with its own judgement; the last ones are wider
// and go further. Found by measuring deals 1..1000.
constexpr DivePlan kDivePlans[] = {
    {kRoomFirst, 2, kShortDive}, // the narrowest first: most deals fall to it, and in fewer moves
    {kRoomFirst, 3, kShortDive}, {kOrderFirst, 3, kShortDive}, {kCellsDear, 3, kShortDive},
    {kEven, 3, kShortDive},      {kRoomFirst, 4, kLongDive},   {kOrderFirst, 4, kLongDive},
};
constexpr std::size_t kDivePlanCount = sizeof kDivePlans / sizeof kDivePlans[0];

class Dive {
  public:
    // Ready for a new dive, keeping a moderate amount of memory from the last one; limit caps the plan's.
    void reset(const DivePlan& plan, std::size_t limit);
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

    DivePlan plan_{};
    std::vector<Frame> frames_;
    std::vector<Position> positions_; // one a frame
    std::vector<Trail> trail_;
    std::vector<std::uint64_t> seen_; // open addressing on the hash; 0 is empty
    std::vector<Step> steps_, moves_;
    std::vector<std::pair<int, Step>> ranked_;
    std::uint32_t goalParent_ = kNoParent;
    CardMove goalStep_{0, 0};
    bool goalIsStart_ = false;
};

} // namespace solver
