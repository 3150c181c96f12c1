// Solving a range of deals on many threads: every thread takes the next deal as soon as it is free,
// and the answers come back in order of deal, as they are ready, with few held at once.
#pragma once

#include "Solver.h"

#include <cstddef>
#include <functional>
#include <string>

class SolverRange {
  public:
    // Turns a finished search into the text kept for the deal; runs on the solving thread.
    using Describe = std::function<std::string(int game, SolverStatus status, const Solver& solver)>;
    // Takes each deal's text, in order of deal, on the thread that called run(); false stops the run
    // (the searches under way give up, no further deal is taken).
    using Emit = std::function<bool(int game, SolverStatus status, const std::string& text)>;
    // Called on the thread that called run() when the next deal's text is not ready yet, before it
    // waits for it (to pass on what was emitted so far); false stops the run as Emit's false does.
    using Waiting = std::function<bool()>;

    // Deals solved ahead of the oldest one not yet emitted, at most: bounds the texts held (a few
    // hundred bytes a deal, some 100 MB at most), and is wide enough that all cores pass the slowest
    // deals of 1..1,000,000 (about 2 s each, while the others go at some 50,000 a second) without
    // waiting for them. A narrower one left most cores idle through most of the million.
    static constexpr std::size_t kWindow = std::size_t{1} << 18;
    // Positions a search takes between two looks at whether the run was stopped: a stop is seen
    // within a millisecond or so.
    static constexpr std::size_t kPositionsPerLook = 4096;

    explicit SolverRange(unsigned threads, const SolverLimits& limits = {}, std::size_t window = kWindow);

    // Solves deals first..last (nothing when last < first), one Solver a thread, kept across deals.
    // False when the run was stopped.
    bool run(int first, int last, const Describe& describe, const Emit& emit,
             const Waiting& waiting = {}) const;

    // Every core this process may run on, at least one.
    static unsigned allCores();

  private:
    bool runHere(int first, int last, const Describe& describe, const Emit& emit,
                 const Waiting& waiting) const;

    unsigned threads_;
    SolverLimits limits_;
    std::size_t window_;
};
