// Whether the position on the table can still be won: the solver run a little at a time on each new
// position, its answers kept by position, the next move of a winning line and the way back to the last
// winnable position.
#pragma once

#include "DeepSearch.h"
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
            Pending,   // not known yet
            None,      // no position of the history is winnable
            Undos,     // that many undos (0: the position now is winnable)
            Undecided, // the position now has no verdict: nothing says it was lost
        };
        Kind kind = Pending;
        int undos = 0;
    };

    // A search first keeps at most this many positions (about 60 bytes each), which answers nearly
    // every position quickly...
    static constexpr std::size_t kMaxPositions = 400000;
    // ...and one it leaves open is searched again with this many, as the command line's solver does.
    static constexpr std::size_t kMaxDeepPositions = 4000000;
    // Answers kept before they are all dropped (about 32 bytes each, and the lines found).
    static constexpr std::size_t kMaxKnown = 65536;
    // Positions of the history whose lines are looked at for one going on through the position now; all
    // of them on the first look at a table, when the watch knows nothing of how it came there.
    static constexpr std::size_t kLookBack = 8;

    struct Limits {
        std::size_t positions = kMaxPositions;
        std::size_t deepPositions = kMaxDeepPositions; // 0: no second search
        std::size_t known = kMaxKnown;
    };

    SolverWatch() : SolverWatch(Limits{}) {}
    explicit SolverWatch(const Limits& limits);
    ~SolverWatch();
    SolverWatch(const SolverWatch&) = delete;
    SolverWatch& operator=(const SolverWatch&) = delete;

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
    // A table is watched (look() since the last stop()).
    bool watching() const { return watching_; }

    Verdict verdict() const;
    // The first move of a winning line from the position now, when it is winnable and not yet won, once
    // the line is chosen (it may take a few more searches after the verdict).
    std::optional<SolverMove> nextMove() const;
    // The whole line chosen from the position now (empty until chosen, or when there is none).
    const std::vector<SolverMove>& line() const { return line_; }
    // True once after a move from a winnable position led to one found not winnable.
    bool takeLostWin();
    // Asks the search to walk back through the history until it finds a winnable position.
    void seekRewind();
    Rewind rewind() const { return rewind_; }

    // The text of a position that the answers are kept under: piles, not history.
    static std::string positionKey(const TableState& table);

  private:
    using Key = PositionAnswers::Key;

    // What a search is for.
    enum class Job {
        None,
        Now,    // the position watched
        Before, // a position before the last moves, whose line may go on through this one
        Other,  // a position one move away, for a line that keeps clear of the history
        Back,   // the walk back of a rewind
    };
    // How far the choice of the line from a winnable position has gone.
    enum class Choice { Before, Own, Others, Done };
    struct Found {
        Key key;
        Verdict verdict = Verdict::Unknown;
        std::vector<SolverMove> line;
    };
    struct Other {
        SolverMove move;
        TableState table;
        Key key;
    };

    static Key keyOf(const TableState& table);
    Verdict verdictOf(const Key& key) const;
    // The answer for a position, from the search just ended or the answers kept; Checking when neither
    // knows it, else the verdict and, for a winnable one, its line.
    Found answerOf(const Key& key) const;
    // Forgets every answer when there is no room for `more`.
    void makeRoom(std::size_t more);
    void remember(const Key& key, Verdict verdict);
    void rememberLine(const TableState& table, const std::vector<SolverMove>& line);
    // Moves the walk back along the history over positions already answered; the rewind and the lost
    // win are settled as far as the answers allow.
    void advance();
    // The search needed next, and its table and key.
    Job nextJob(const TableState** table, Key* key) const;

    // Choosing the line from the position watched once it is known winnable: of its own line and the
    // rest of the lines from the positions before (those that made the last moves), the shortest that
    // passes no position of the history; failing those, the shortest through a move to another position.
    void beginChoice(const std::vector<SolverMove>& own);
    void choose();
    void offer(const std::vector<SolverMove>& line);
    // The rest of the line from a position before, when that line made the moves since.
    void offerRest(std::size_t back, const std::vector<SolverMove>& line);
    void settle(const std::vector<SolverMove>& line);
    // How many positions of the history (or this one) the line passes; -1 when a move is refused.
    int historyMet(const std::vector<SolverMove>& line) const;
    bool inHistory(const Key& key) const;
    void collectOthers();

    Limits limits_;
    Solver solver_;
    // The second, larger search of a position the first left open, on its own thread: its time and the
    // growth of its memory fall on no frame.
    DeepSearch deep_;
    // Winnable: `line` indexes lines_ and `from` is the first move of it from the position.
    PositionAnswers answers_;
    std::vector<std::vector<SolverMove>> lines_;
    std::optional<Found> found_; // the last search's answer, whatever the answers kept forgot since

    bool watching_ = false;
    TableState table_;
    Key key_;
    Verdict now_ = Verdict::Unknown;
    bool cameByMove_ = false;
    // The first look at this table: the lines from the history are searched afresh, ignoring those kept.
    bool cold_ = false;
    bool lostNoted_ = false;
    bool lost_ = false;

    // The line chosen from the position watched, and the position its first move leads to: a move along
    // it keeps the rest, whatever the answers kept.
    std::vector<SolverMove> line_;
    Key lineNext_;
    Choice choice_ = Choice::Done;
    std::vector<SolverMove> own_;
    std::optional<std::vector<SolverMove>> best_;
    // Failing a line clear of the history, the one that meets it least.
    std::optional<std::vector<SolverMove>> fallback_;
    int fallbackMet_ = 0;
    std::vector<Key> historyKeys_; // sorted
    // The last positions of the history, the latest first, with their keys (no history of their own).
    std::vector<TableState> befores_;
    std::vector<Key> beforeKeys_;
    std::size_t beforeIndex_ = 0;
    std::vector<Other> others_;
    std::size_t otherIndex_ = 0;

    // The walk back: the position after `backUndos_` undos of the one watched, and its key.
    TableState back_;
    Key backKey_;
    int backUndos_ = 0;
    bool rewindWanted_ = false;
    Rewind rewind_;

    bool searching_ = false;
    Job searchJob_ = Job::None;
    Key searchKey_;
    TableState searchTable_;
};
