// Solves numbered deals for the command line and prints the moves one a line.
#include "SolveCommand.h"

#include "SolverRange.h"

#include <algorithm>
#include <cstdio>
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

// Every core takes the next deal as soon as it is free; the answers are printed in order as they
// are ready, and only a bounded window of them is held at once.
int runSolveCommand(int first, int last, bool range) {
    const long long count = static_cast<long long>(last) - first + 1;
    const unsigned threads =
        static_cast<unsigned>(std::min<long long>(SolverRange::allCores(), std::max(1LL, count)));
    int rc = 0;
    SolverRange(threads).run(first, last, describe,
                             [&](int game, SolverStatus status, const std::string& text) {
                                 if (range) std::printf("#%d\n", game);
                                 std::fputs(text.c_str(), stdout);
                                 if (status == SolverStatus::Unsolvable && rc == 0) rc = 1;
                                 if (status != SolverStatus::Solved && status != SolverStatus::Unsolvable)
                                     rc = 3;
                             });
    return rc;
}
