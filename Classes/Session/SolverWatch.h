// Whether the position on the table can still be won: the solver run a little at a time on each new
// position, its answers kept by position, the next move of a winning line and the way back to the last
// winnable position.
#pragma once

#include "PositionAnswers.h"
#include "Solver.h"
#include "TableState.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class SolverWatch {
  public:
    enum class Verdict {
        Checking,    // the search has not finished
        Winnable,    // a winning line was found
        NotWinnable, // every line was tried: none wins
        Unknown,     // no table watched, or the search stopped at its limits
    };

    // The undos that lead back to the last winnable position.
    struct Rewind {
        enum Kind {
            Pending, // not known yet
            None,    // no position of the history is winnable
            Undos,   // that many undos (0: the position now is winnable)
        };
        Kind kind = Pending;
        int undos = 0;
    };

    // Each search keeps at most this many positions (about 60 bytes each).
    static constexpr std::size_t kMaxPositions = 400000;
    // Answers kept before they are all dropped (about 32 bytes each, and the lines found).
    static constexpr std::size_t kMaxKnown = 65536;

    explicit SolverWatch(const SolverLimits& limits = {kMaxPositions});

    // The table as it is now. A new position drops the running search; a position with one more
    // history record than the last is taken as reached by a move. True when the position changed.
    bool look(const TableState& table);
    // No table to watch (no game, or the game is over); answers already found are kept.
    void stop();
    // Drops every answer too.
    void forget();

    // Searches for about the budget (at least a few positions); false when there was nothing to do.
    bool step(std::chrono::nanoseconds budget);
    bool idle() const;

    Verdict verdict() const;
    // The first move of a winning line from the position now, when it is winnable and not yet won.
    std::optional<SolverMove> nextMove() const;
    // True once after a move from a winnable position led to one found not winnable.
    bool takeLostWin();
    // Asks the search to walk back through the history until it finds a winnable position.
    void seekRewind();
    Rewind rewind() const { return rewind_; }

    // The text of a position that the answers are kept under: piles, not history.
    static std::string positionKey(const TableState& table);

  private:
    using Key = PositionAnswers::Key;

    static Key keyOf(const TableState& table);
    Verdict verdictOf(const Key& key) const;
    // Forgets every answer when there is no room for `more`.
    void makeRoom(std::size_t more);
    void remember(const Key& key, Verdict verdict);
    void rememberLine(const TableState& table, const std::vector<SolverMove>& line);
    // Moves the walk back along the history over positions already answered; the rewind and the lost
    // win are settled as far as the answers allow.
    void advance();
    // The position that needs a search next, or null.
    const TableState* nextSearch() const;

    Solver solver_;
    // Winnable: `line` indexes lines_ and `from` is the first move of it from the position.
    PositionAnswers answers_{kMaxKnown};
    std::vector<std::vector<SolverMove>> lines_;

    bool watching_ = false;
    TableState table_;
    Key key_;
    bool cameByMove_ = false;
    bool lostNoted_ = false;
    bool lost_ = false;

    // The walk back: the position after `backUndos_` undos of the one watched, and its key.
    TableState back_;
    Key backKey_;
    int backUndos_ = 0;
    bool rewindWanted_ = false;
    Rewind rewind_;

    bool searching_ = false;
    Key searchKey_;
    TableState searchTable_;
};
