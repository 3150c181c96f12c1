// Solves numbered deals for the command line and prints the moves one a line.
#include "SolveCommand.h"

#include "Solver.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// Games are solved in batches of this many, on every core, and printed in order after each batch: the
// output never waits for the whole range, and the texts held at once stay small.
constexpr long long kBatch = 256;
constexpr unsigned kMaxThreads = 8;

struct Answer {
    std::string text;
    int rc = 3; // 0 solved, 1 proved unsolvable, 3 given up
};

Answer solveOne(Solver& solver, int game) {
    solver.start(TableState::fromDeal(game));
    Answer a;
    switch (solver.run()) {
    case SolverStatus::Solved:
        for (const SolverMove& m : solver.solution())
            a.text += m.notation() + '\n';
        a.rc = 0;
        break;
    case SolverStatus::Unsolvable:
        a.text = "unsolvable\n";
        a.rc = 1;
        break;
    default:
        a.text = "gave up\n";
        break;
    }
    return a;
}

} // namespace

int runSolveCommand(int first, int last, bool range) {
    const long long count = static_cast<long long>(last) - first + 1;
    const unsigned cores = std::max(1u, std::min(kMaxThreads, std::thread::hardware_concurrency()));
    const unsigned threads = static_cast<unsigned>(std::min<long long>(cores, std::max(1LL, count)));
    // One solver a thread, kept across games: each keeps its memory from one search to the next.
    std::vector<Solver> solvers(threads);
    std::vector<Answer> answers;
    int rc = 0;
    for (long long from = first; from <= last; from += kBatch) {
        const long long to = std::min<long long>(last, from + kBatch - 1);
        answers.assign(static_cast<std::size_t>(to - from + 1), Answer{});
        std::atomic<long long> next{from};
        auto work = [&](Solver& solver) {
            for (long long game = next++; game <= to; game = next++)
                answers[static_cast<std::size_t>(game - from)] = solveOne(solver, static_cast<int>(game));
        };
        std::vector<std::thread> pool;
        for (unsigned t = 1; t < threads; ++t)
            pool.emplace_back(work, std::ref(solvers[t]));
        work(solvers[0]);
        for (std::thread& t : pool)
            t.join();
        for (long long game = from; game <= to; ++game) {
            const Answer& a = answers[static_cast<std::size_t>(game - from)];
            if (range) std::printf("#%lld\n", game);
            std::fputs(a.text.c_str(), stdout);
            if (a.rc == 3 || (a.rc == 1 && rc == 0)) rc = a.rc;
        }
    }
    return rc;
}
