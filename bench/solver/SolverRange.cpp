// Solves a range of deals in one run and prints the time, the lengths and the positions searched.
#include "Solver.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: solver_range FIRST LAST [LENGTH_LAST]\n");
        return 2;
    }
    const int first = std::atoi(argv[1]), last = std::atoi(argv[2]);
    // Lengths are averaged over FIRST..LENGTH_LAST (default: the whole range).
    const int lengthLast = argc > 3 ? std::atoi(argv[3]) : last;
    long long moves = 0, lengthMoves = 0, positions = 0;
    int solved = 0, unsolvable = 0, gaveUp = 0, lengthGames = 0, longest = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int game = first; game <= last; ++game) {
        Solver solver(TableState::fromDeal(game));
        const SolverStatus status = solver.run();
        positions += static_cast<long long>(solver.positionsSeen());
        if (status == SolverStatus::Solved) {
            ++solved;
            const long long n = static_cast<long long>(solver.solution().size());
            moves += n;
            longest = std::max<int>(longest, static_cast<int>(n));
            if (game <= lengthLast) {
                lengthMoves += n;
                ++lengthGames;
            }
        } else if (status == SolverStatus::Unsolvable) {
            ++unsolvable;
            std::printf("unsolvable %d\n", game);
        } else {
            ++gaveUp;
            std::printf("gave up %d\n", game);
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("games %d..%d: %.3f s, solved %d, unsolvable %d, gave up %d\n", first, last, seconds, solved,
                unsolvable, gaveUp);
    std::printf("moves: average %.1f, longest %d; games %d..%d average %.1f\n",
                solved ? static_cast<double>(moves) / solved : 0.0, longest, first, lengthLast,
                lengthGames ? static_cast<double>(lengthMoves) / lengthGames : 0.0);
    std::printf("positions: %lld (%.0f a game)\n", positions,
                static_cast<double>(positions) / (last - first + 1));
    return gaveUp ? 3 : 0;
}
