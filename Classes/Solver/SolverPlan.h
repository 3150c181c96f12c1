// The solver's plan: the searches it runs one after another until one of them wins or proves there is
// no win, each with its judgement and its share of the positions allowed.
#pragma once

#include "SolverEstimate.h"

#include <cstddef>
#include <cstdint>

namespace solver {

struct SearchPlan {
    enum Kind : std::uint8_t {
        Dive,      // depth first, keeping hashes only: quick, and no proof when it runs out
        BestFirst, // keeping every position: running out of them proves there is no win
        Thorough,  // the one best-first search by kThorough, taken up again where it stopped last
    };
    Kind kind;
    Weights weights;
    int width; // a dive tries only this many best moves of each position (0: all of them)
    // Positions seen before the next search takes over (for Thorough, in all its turns together); 0
    // for all those allowed.
    std::size_t limit;
};

// Positions a short dive and a long one see before giving up, set on deals 1..1000: most deals that
// fall to a dive at all do so within the short one; the first dive's, set on deals 1..2000.
constexpr std::size_t kFirstDiveLength = 800;
constexpr std::size_t kShortDive = 600;
constexpr std::size_t kLongDive = 3000;

// The searches in turn. The first seven were found by measuring deals 1..1000, the first dive's
// weights and length on 1..2000: most deals fall to the first, narrowest dive, and in the fewest
// moves; a dive that went wrong early gives up soon and the next one, judging otherwise, starts
// afresh; the later ones are wider and go further. The rest were chosen one at a time, each with its
// length, as the search that solved the most of the deals left for the fewest positions, over the
// 145 deals of 1..32000 that seven such dives leave: no deal of 1..32000 with a win now takes
// 100,000 positions (the proof for 11982 takes 135,000). The thorough search ends the plan and is
// the proof.
constexpr SearchPlan kPlan[] = {
    {SearchPlan::Dive, kFirstDive, 2, kFirstDiveLength},
    {SearchPlan::Dive, kRoomFirst, 3, kShortDive},
    {SearchPlan::Dive, kOrderFirst, 3, kShortDive},
    {SearchPlan::Dive, kCellsDear, 3, kShortDive},
    {SearchPlan::Dive, kEven, 3, kShortDive},
    {SearchPlan::Dive, kRoomFirst, 4, kLongDive},
    {SearchPlan::Dive, kOrderFirst, 4, kLongDive},
    {SearchPlan::Dive, kHomeFirst, 0, 500},
    {SearchPlan::Dive, kThorough, 0, 500},
    {SearchPlan::Dive, kCellsAndRuns, 5, 2000},
    {SearchPlan::Dive, kColumnsDear, 0, 1000},
    {SearchPlan::Dive, kEven, 0, 2000},
    {SearchPlan::BestFirst, kRoomFirst, 0, 3000},
    {SearchPlan::Thorough, kThorough, 0, 2000},
    {SearchPlan::Dive, kEven, 5, 5000},
    {SearchPlan::Dive, kOrderFirst, 5, 2000},
    {SearchPlan::Dive, kCellsDear, 0, 500},
    {SearchPlan::Dive, kCellsAndRuns, 0, 500},
    {SearchPlan::Dive, kCellsDear, 5, 10000},
    {SearchPlan::BestFirst, kCellsAndRuns, 0, 3000},
    {SearchPlan::BestFirst, kColumnsDear, 0, 2000},
    {SearchPlan::Dive, kColumnsDear, 0, 2000},
    {SearchPlan::Dive, kThorough, 5, 2000},
    {SearchPlan::Thorough, kThorough, 0, 3000},
    {SearchPlan::Dive, kOrderFirst, 5, 10000},
    {SearchPlan::BestFirst, kEven, 0, 10000},
    {SearchPlan::Dive, kRoomFirst, 5, 10000},
    {SearchPlan::Thorough, kThorough, 0, 40000},
    // For the few deals of 1..1,000,000 the thorough search has not solved by 400,000 positions (132
    // of them, four of which it did not solve within 4,000,000), chosen on those deals the same way:
    // the proofs of the eight deals without a win all end before them.
    {SearchPlan::Thorough, kThorough, 0, 400000},
    {SearchPlan::Dive, kFirstDive, 5, 20000},
    {SearchPlan::Dive, kEven, 5, 50000},
    {SearchPlan::BestFirst, kFirstDive, 0, 300000},
    {SearchPlan::Dive, kHomeFirst, 5, 50000},
    {SearchPlan::Dive, kThorough, 5, 200000},
    {SearchPlan::Thorough, kThorough, 0, 0},
};

} // namespace solver
