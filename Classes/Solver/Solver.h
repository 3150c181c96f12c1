// The FreeCell solver: finds a winning line from any legal table, or proves there is none, in steps
// of bounded time so a game can run it between frames.
#pragma once

#include "TableState.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <memory>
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
    bool ontoEmpty = false; // the destination column was empty

    // "2 card(s) TD from column 3 row 5 to column 6"
    std::string describe() const;
    // Standard exchange notation: columns 1-8, free cells a-d, foundations h, e.g. "3a", "1h", "a5",
    // "52", and "13v2" for two cards moved onto an empty column.
    std::string notation() const;
};

struct SolverLimits {
    // Positions kept before the search gives up; each costs about 60 bytes.
    std::size_t maxPositions = 4000000;
};

enum class SolverStatus {
    Searching,  // more steps needed
    Solved,     // moves() wins the table
    Unsolvable, // every reachable position was seen: no move sequence wins
    GaveUp,     // the position limit was reached first
    Unreadable, // the table is not a consistent set of 52 cards
};

class Solver {
  public:
    explicit Solver(const TableState& table, const SolverLimits& limits = {});
    ~Solver();
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;

    SolverStatus status() const { return status_; }
    // Searches for at most the given time (always at least a few positions); returns the status.
    SolverStatus step(std::chrono::nanoseconds budget);
    // Searches to the end.
    SolverStatus run();
    // The winning moves once Solved (empty for a table already won).
    const std::vector<SolverMove>& moves() const { return moves_; }
    std::size_t positionsSeen() const;

  private:
    struct Search;
    std::vector<std::unique_ptr<Search>> searches_;
    struct Origin;
    std::unique_ptr<Origin> origin_;
    SolverLimits limits_;
    SolverStatus status_ = SolverStatus::Searching;
    std::vector<SolverMove> moves_;
    TableState start_;
    std::size_t turn_ = 0, slice_ = 0, retired_ = 0, diveLimit_ = 0;
    bool thorough_ = false;

    bool addSearch(bool dive, const std::array<int, 6>& weights, std::size_t limit);
    SolverStatus expandOnce();
    void finish(SolverStatus result);
};

// Moves from the given table to all 52 cards on the foundations, or nullopt when there are none or
// none was found within the limits, or the table cannot be read.
std::optional<std::vector<SolverMove>> solve(const TableState& table, const SolverLimits& limits = {});
std::optional<std::vector<SolverMove>> solveDeal(int gameCode, const SolverLimits& limits = {});

// Plays the moves through TableState::applyMove, checking each source first; false at the first move
// the table refuses or whose source does not hold the named card.
bool replaySolution(TableState& table, const std::vector<SolverMove>& moves);
