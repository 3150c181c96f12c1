// The FreeCell solver: finds a winning line from any legal table, or proves there is none, in steps
// of bounded time so a game can run it between frames.
#pragma once

#include "TableState.h"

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
    Running,    // more steps needed
    Solved,     // solution() wins the table
    Unsolvable, // every reachable position was seen: no sequence of moves wins
    GaveUp,     // the position limit was reached first, the table is not a legal one, or no start yet
};

// How to use it, e.g. between frames on the main thread:
//
//     Solver solver;                     // or Solver solver(SolverLimits{200000}) to cap memory
//     solver.start(table);               // any legal table; drops the previous search
//     // each frame:
//     if (solver.step(std::chrono::milliseconds(2)) == SolverStatus::Solved)
//         for (const SolverMove& m : solver.solution()) ... // m.code and m.to go to TableState::applyMove
//
// step() returns within about the budget (plus one expansion, well under a millisecond) and may be
// called again after Solved/Unsolvable/GaveUp: it then does nothing. run() searches to the end.
// start() may be called at any time, e.g. after every move; a Solver reuses its memory. One Solver
// belongs to one thread at a time; separate Solvers may run on separate threads.
class Solver {
  public:
    explicit Solver(const SolverLimits& limits = {});
    // Same as Solver(limits) followed by start(table).
    explicit Solver(const TableState& table, const SolverLimits& limits = {});
    ~Solver();
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;

    void start(const TableState& table);
    SolverStatus status() const;
    // Searches for about the given time (always at least a few positions); returns the status.
    SolverStatus step(std::chrono::nanoseconds budget);
    // Searches about the given number of positions; the same as step() without a clock.
    SolverStatus stepPositions(std::size_t positions);
    // Searches to the end.
    SolverStatus run();
    // The winning moves once Solved, from the table given to start() (empty for a table already won).
    const std::vector<SolverMove>& solution() const;
    // Positions searched since start().
    std::size_t positionsSeen() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Moves from the given table to all 52 cards on the foundations, or nullopt when there are none or
// none was found within the limits, or the table cannot be read.
std::optional<std::vector<SolverMove>> solve(const TableState& table, const SolverLimits& limits = {});
std::optional<std::vector<SolverMove>> solveDeal(int gameCode, const SolverLimits& limits = {});

// Plays the moves through TableState::applyMove, checking each source first; false at the first move
// the table refuses or whose source does not hold the named card.
bool replaySolution(TableState& table, const std::vector<SolverMove>& moves);
