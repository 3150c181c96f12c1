// A FreeCell solver for tests: finds moves a player could make on the table to win a deal.
#pragma once

#include "TableState.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// One move as the player makes it: pick the card at the source, put it (with the cards below it) on
// the destination. Every move obeys the table's rules, including the super-move limit.
struct SolverMove {
    enum SourceKind { FromColumn, FromCell };

    SourceKind source = FromColumn;
    int index = 0; // column or free cell
    int row = -1;  // FromColumn: row of the first card moved
    int code = kNoCard;
    int count = 1;
    PileRef to;

    std::string describe() const;
};

struct SolverLimits {
    std::size_t maxNodes = 400000;
};

// Moves from the given table to all 52 cards on the foundations, or nullopt when none is found within
// the limits (unsolvable deals, or tables the solver cannot read).
std::optional<std::vector<SolverMove>> solve(const TableState& table, const SolverLimits& limits = {});
std::optional<std::vector<SolverMove>> solveDeal(int gameCode, const SolverLimits& limits = {});

// Plays the moves through TableState::applyMove, checking each source first; false at the first move
// the table refuses or whose source does not hold the named card.
bool replaySolution(TableState& table, const std::vector<SolverMove>& moves);
