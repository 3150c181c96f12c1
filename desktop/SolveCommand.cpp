// Solves numbered deals for the command line and prints the moves one a line.
#include "SolveCommand.h"

#include "SolverRange.h"

#include <algorithm>
#include <string>

namespace {

std::string describe(int, SolverStatus status, const Solver& solver) {
    switch (status) {
    case SolverStatus::Solved: {
        std::string text;
        for (const SolverMove& m : solver.solution())
            text += m.notation() + '\n';
        return text;
    }
    case SolverStatus::Unsolvable:
        return "unsolvable\n";
    default:
        return "gave up\n";
    }
}

} // namespace

// Every core takes the next deal as soon as it is free; the answers are printed in order as they are
// ready, only a bounded window of them held at once. What is printed goes out before the printer waits
// for more, so a reader sees each game once it is done, and a closed pipe or a full disk stops the run
// at once.
int runSolveCommand(int first, int last, bool range, desktop::StandardOutput& out) {
    const long long count = static_cast<long long>(last) - first + 1;
    const unsigned threads =
        static_cast<unsigned>(std::min<long long>(SolverRange::allCores(), std::max(1LL, count)));
    int rc = 0;
    SolverRange(threads).run(
        first, last, describe,
        [&](int game, SolverStatus status, const std::string& text) {
            if (range) out.write("#" + std::to_string(game) + "\n");
            out.write(text);
            if (status == SolverStatus::Unsolvable && rc == 0) rc = 1;
            if (status != SolverStatus::Solved && status != SolverStatus::Unsolvable) rc = 3;
            return !out.failed();
        },
        [&] { return out.flush(); });
    return out.finish(rc);
}
