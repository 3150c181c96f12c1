// Solving a range of deals on several threads: every deal once, handed out in order, whatever the
// window of answers held and however many threads there are.
#include "SolverRange.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

// Solves ranges of deals through SolverRange and records what it hands out, in the order it
// arrives. Worker callbacks turn a finished Solver into text, and the answer callback stores game,
// status and text on the calling thread. The tests compare that record with the range asked for,
// and check that a false from either the answer or the wait callback ends the run early.
struct Emitted {
    int game;
    SolverStatus status;
    std::string text;
};

std::vector<Emitted> runRange(unsigned threads, std::size_t window, int first, int last) {
    std::vector<Emitted> out;
    const std::thread::id caller = std::this_thread::get_id();
    SolverRange(threads, {}, window)
        .run(
            first, last,
            [](int game, SolverStatus status, const Solver& solver) {
                // The text is game, number of moves and status number, joined by colons, so mixing
                // up two deals' solvers would show in it.
                return std::to_string(game) + ":" + std::to_string(solver.solution().size()) + ":" +
                       std::to_string(static_cast<int>(status));
            },
            [&](int game, SolverStatus status, const std::string& text) {
                EXPECT_EQ(std::this_thread::get_id(), caller) << "answers come back on the calling thread";
                // No lock is needed, because this callback runs on the calling thread, as the
                // check above confirms.
                out.push_back({game, status, text});
                return true;
            });
    return out;
}

TEST(SolverRange, HandsOutEveryDealOnceInOrder) {
    // The pairs cover a window smaller than the thread count (4 and 3), equal to it (1 and 1) and
    // wider than the whole range of 16 deals (8 and 64).
    const struct {
        unsigned threads;
        std::size_t window;
    } cases[] = {{1, 1}, {4, 1}, {4, 3}, {8, 64}, {3, SolverRange::kWindow}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, window " << c.window);
        const std::vector<Emitted> out = runRange(c.threads, c.window, 11975, 11990);
        // Both ends count: 11990 - 11975 + 1 = 16.
        ASSERT_EQ(out.size(), 16u);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const int game = 11975 + static_cast<int>(i);
            EXPECT_EQ(out[i].game, game);
            EXPECT_EQ(out[i].text.substr(0, out[i].text.find(':')), std::to_string(game))
                << "the text described is the deal's own";
            const SolverStatus expected = game == 11982 ? SolverStatus::Unsolvable : SolverStatus::Solved;
            EXPECT_EQ(out[i].status, expected);
            // Only solved deals are compared, since solveDeal returns an empty optional for a deal
            // without a win and must not be dereferenced then.
            if (expected == SolverStatus::Solved) {
                EXPECT_EQ(out[i].text, std::to_string(game) + ":" + std::to_string(solveDeal(game)->size()) +
                                           ":" + std::to_string(static_cast<int>(expected)))
                    << "the same line as a search of its own";
            }
        }
    }
}

TEST(SolverRange, AnAnswerThatSaysStopEndsTheRun) {
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        std::vector<int> emitted;
        const bool finished =
            SolverRange(threads, {}, 64)
                .run(
                    1, 1000000, [](int game, SolverStatus, const Solver&) { return std::to_string(game); },
                    [&](int game, SolverStatus, const std::string&) {
                        emitted.push_back(game);
                        // Deals 1 and 2 ask for more and deal 3 says stop; it is stored before the
                        // answer, so it still appears in the list.
                        return game < 3;
                    });
        EXPECT_FALSE(finished);
        EXPECT_EQ(emitted, (std::vector<int>{1, 2, 3}));
    }
}

void waitThatSaysStop(unsigned threads) {
    // Deal 2's answer is held back until the printer has waited for it, so the wait surely comes (on
    // one thread, the wait comes before deal 2 is begun).
    std::promise<void> waited;
    // A shared_future can be copied into the lambda and waited on from any thread; a plain future
    // cannot be copied.
    std::shared_future<void> waitedFor = waited.get_future().share();
    std::vector<int> emitted;
    const bool finished = SolverRange(threads, {}, 64)
                              .run(
                                  1, 1000000,
                                  [waitedFor](int game, SolverStatus, const Solver&) {
                                      // With several threads later deals may be finished
                                      // meanwhile, but they stay behind deal 2 because answers go
                                      // out in order.
                                      if (game == 2) waitedFor.wait();
                                      return std::to_string(game);
                                  },
                                  [&](int game, SolverStatus, const std::string&) {
                                      emitted.push_back(game);
                                      return true;
                                  },
                                  [&] {
                                      // Waits before deal 1 is out let the run go on, so the list
                                      // ends as exactly {1}. The first wait after it releases deal
                                      // 2, which a worker may be blocked on, and stops the run.
                                      // set_value may be called only once; a second call would
                                      // throw.
                                      if (emitted.empty()) return true;
                                      waited.set_value();
                                      return false;
                                  });
    EXPECT_FALSE(finished);
    EXPECT_EQ(emitted, (std::vector<int>{1}));
}

TEST(SolverRange, AWaitThatSaysStopEndsTheRun) {
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        waitThatSaysStop(threads);
    }
}

TEST(SolverRange, EmptyRangeHandsOutNothing) {
    // The last deal is included, so 10 to 9 is empty while 7 to 7 is one deal.
    EXPECT_TRUE(runRange(4, 8, 10, 9).empty());
    EXPECT_EQ(runRange(4, 8, 7, 7).size(), 1u);
}

} // namespace
