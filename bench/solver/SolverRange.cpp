// Solves a range of deals in one run, on several threads, and prints the time, the lengths, the
// positions searched and the slowest deal; with --check every line is replayed through the table's
// rules. With --replay it reads what `freecell --solve` printed and plays every line on the table.
#include "FreeCellDealer.h"
#include "Solver.h"
#include "SolverNotation.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Checks the solver over many deals, either by solving them here or by replaying printed solutions
// from standard input. In a solving run, worker threads draw game numbers from a shared counter,
// and each fills the Result slot of its own game. Once they are joined, one thread walks the slots
// in game order, so the report's order doesn't depend on which thread finished first. The exit
// code is 0 for success, 2 for bad arguments and 3 when a deal failed.
struct Result {
    SolverStatus status = SolverStatus::GaveUp;
    int moves = 0;
    std::size_t positions = 0;
    double seconds = 0;
    // Cleared only by a failed --check replay, so without --check it stays true and says nothing
    // about the line.
    bool legal = true;
};

int usage() {
    std::fprintf(stderr, "usage: solver_range FIRST LAST [--threads N] [--lengths-to L] [--check] [--each]\n"
                         "       solver_range --print-deals FIRST LAST\n"
                         "       solver_range --replay < output of freecell --solve FIRST..LAST\n");
    return 2;
}

// Reads "#N" lines each followed by the moves of deal N (or "unsolvable"), plays every line through
// the table's rules and counts the moves; 0 when every line is legal and wins.
int replay() {
    int deals = 0, won = 0, unsolvable = 0, bad = 0, longest = 0;
    long long moves = 0;
    // A negative game means no "#" line has been read yet: close() then counts nothing, and move
    // lines are skipped.
    int game = -1, count = 0;
    bool ok = true, proved = false;
    TableState table;
    // Scores the deal read so far. It runs when the next "#" line arrives and once more after the
    // input ends, as nothing follows the last deal to trigger it. Legal moves that stop short of a
    // win count as bad.
    auto close = [&] {
        if (game < 0) return;
        ++deals;
        if (proved) {
            ++unsolvable;
            std::printf("unsolvable %d\n", game);
        } else if (ok && table.isWon()) {
            ++won;
            moves += count;
            longest = std::max(longest, count);
        } else {
            ++bad;
            std::printf("NOT A WINNING LINE %d\n", game);
        }
    };
    for (std::string line; std::getline(std::cin, line);) {
        if (!line.empty() && line[0] == '#') {
            close();
            game = std::atoi(line.c_str() + 1);
            table = TableState::fromDeal(game);
            count = 0;
            ok = true;
            proved = false;
        } else if (line == "unsolvable") {
            proved = true;
        } else if (game >= 0) {
            ++count;
            // After the first illegal move the short circuit leaves the table alone, so ok can't
            // turn true again before the next deal.
            ok = ok && playNotation(table, line);
        }
    }
    close();
    std::printf(
        "replayed %d deals: %d won by legal lines, %d proved unsolvable, %d bad; moves: average %.2f, "
        "longest %d\n",
        deals, won, unsolvable, bad, won ? static_cast<double>(moves) / won : 0.0, longest);
    return bad ? 3 : 0;
}

} // namespace

int main(int argc, char** argv) {
    // The boards for another solver: games FIRST..LAST as text, a blank line after each.
    if (argc == 4 && !std::strcmp(argv[1], "--print-deals")) {
        for (int game = std::atoi(argv[2]); game <= std::atoi(argv[3]); ++game)
            std::printf("%s\n", formatDealAsText(dealColumns(game)).c_str());
        return 0;
    }
    // Tested before the argument count, which would answer a lone --replay with the usage text.
    if (argc == 2 && !std::strcmp(argv[1], "--replay")) return replay();
    if (argc < 3) return usage();
    const int first = std::atoi(argv[1]), last = std::atoi(argv[2]);
    int threads = 1, lengthLast = last;
    bool check = false, each = false;
    // An option with a value matches only if an argument follows it, so a trailing "--threads"
    // ends in the usage text. A thread count of 0 or a word becomes 1.
    for (int i = 3; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--threads") && i + 1 < argc)
            threads = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--lengths-to") && i + 1 < argc)
            lengthLast = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--check"))
            check = true;
        else if (!std::strcmp(argv[i], "--each"))
            each = true;
        else
            return usage();
    }
    if (last < first) return usage();

    // Sized before the threads start and not resized after, so workers can write their own slots
    // without a lock. The range test above guarantees at least one slot.
    std::vector<Result> results(static_cast<std::size_t>(last - first + 1));
    std::atomic<int> next{first};
    const auto start = std::chrono::steady_clock::now();
    auto work = [&] {
        Solver solver;
        // next++ hands a number to one thread only. Each worker stops on its first number past
        // last: games 1 to 100 on 4 threads leave next at 105.
        for (int game = next++; game <= last; game = next++) {
            const TableState deal = TableState::fromDeal(game);
            const auto began = std::chrono::steady_clock::now();
            solver.start(deal);
            Result& r = results[static_cast<std::size_t>(game - first)];
            r.status = solver.run();
            r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            r.positions = solver.positionsSeen();
            r.moves = static_cast<int>(solver.solution().size());
            if (check && r.status == SolverStatus::Solved) {
                // Replays on a copy after the clock has been read, so checking adds to the run's
                // total time but not to this deal's.
                TableState table = deal;
                r.legal = replaySolution(table, solver.solution()) && table.isWon();
            }
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the main thread works as well; with one thread the pool stays empty.
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (auto& t : pool)
        t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    long long moves = 0, lengthMoves = 0, positions = 0;
    int solved = 0, unsolvable = 0, gaveUp = 0, illegal = 0, lengthGames = 0, longest = 0, slowest = first;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const Result& r = results[i];
        const int game = first + static_cast<int>(i);
        positions += static_cast<long long>(r.positions);
        // Strictly greater, so the earlier game wins a tie.
        if (r.seconds > results[static_cast<std::size_t>(slowest - first)].seconds) slowest = game;
        if (each) std::printf("game %d: %d moves, %zu positions\n", game, r.moves, r.positions);
        if (r.status == SolverStatus::Solved) {
            ++solved;
            moves += r.moves;
            longest = std::max(longest, r.moves);
            // With --lengths-to 100 on games 1 to 1000, the second average covers the solved games
            // up to 100 only.
            if (game <= lengthLast) {
                lengthMoves += r.moves;
                ++lengthGames;
            }
            if (!r.legal) {
                ++illegal;
                std::printf("illegal line %d\n", game);
            }
        } else if (r.status == SolverStatus::Unsolvable) {
            ++unsolvable;
            std::printf("unsolvable %d\n", game);
        } else {
            ++gaveUp;
            std::printf("gave up %d\n", game);
        }
    }
    std::printf("games %d..%d on %d threads: %.3f s, solved %d, unsolvable %d, gave up %d%s\n", first, last,
                threads, seconds, solved, unsolvable, gaveUp,
                check ? (illegal ? ", ILLEGAL LINES" : ", all lines legal") : "");
    std::printf("moves: average %.1f, longest %d; games %d..%d average %.1f\n",
                solved ? static_cast<double>(moves) / solved : 0.0, longest, first,
                std::min(lengthLast, last),
                lengthGames ? static_cast<double>(lengthMoves) / lengthGames : 0.0);
    std::printf("positions: %lld (%.0f a game); slowest game %d: %.4f s\n", positions,
                static_cast<double>(positions) / (last - first + 1), slowest,
                results[static_cast<std::size_t>(slowest - first)].seconds);
    // A deal proved unsolvable is a valid result and doesn't fail the run; giving up or an illegal
    // line does.
    return gaveUp || illegal ? 3 : 0;
}
