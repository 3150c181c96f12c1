// The line found, made shorter: a move that joins a position of the line to a later one skips what
// lies between.
#pragma once

#include "SolverMoves.h"

#include <vector>

namespace solver {

// Every card goes home exactly once, so a line is as long as its other moves plus 52. Looks for one
// move that joins a position of the line to a later one, skipping what lies between, and keeps the
// cheapest way through.
std::vector<CardMove> shortenLine(Position start, const std::vector<CardMove>& line);

} // namespace solver
