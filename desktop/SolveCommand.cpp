// Solves numbered deals for the command line and prints the moves one a line.
#include "SolveCommand.h"

#include "Solver.h"

#include <cstdio>
#include <string>

namespace {

// 0 solved, 1 proved unsolvable, 3 given up.
int solveOne(Solver& solver, int game) {
    solver.start(TableState::fromDeal(game));
    std::string out;
    int rc = 3;
    switch (solver.run()) {
    case SolverStatus::Solved:
        for (const SolverMove& m : solver.solution())
            out += m.notation() + '\n';
        rc = 0;
        break;
    case SolverStatus::Unsolvable:
        out = "unsolvable\n";
        rc = 1;
        break;
    default:
        out = "gave up\n";
        break;
    }
    std::fputs(out.c_str(), stdout);
    return rc;
}

} // namespace

int runSolveCommand(int first, int last, bool range) {
    Solver solver;
    int rc = 0;
    for (long long game = first; game <= last; ++game) {
        if (range) std::printf("#%lld\n", game);
        const int one = solveOne(solver, static_cast<int>(game));
        if (one == 3 || (one == 1 && rc == 0)) rc = one;
    }
    return rc;
}
