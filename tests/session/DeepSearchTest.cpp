// The long search on its own thread: the latest table asked for is answered, a cancel drops it, and an
// owner gone mid-search waits only for the search to stop.
#include "DeepSearch.h"
#include "SolverBoards.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

std::optional<DeepSearch::Answer> waitLong(DeepSearch& search) {
    for (int i = 0; i < 100000; ++i)
        if (std::optional<DeepSearch::Answer> answer = search.wait(10ms)) return answer;
    return std::nullopt;
}

TEST(DeepSearch, AnswersTheLatestTableAskedFor) {
    DeepSearch search(SolverLimits{}.maxPositions);
    EXPECT_FALSE(search.running());
    EXPECT_FALSE(search.wait(0ns));
    search.start(hardLostPosition());
    const TableState deal = TableState::fromDeal(1);
    search.start(deal);
    EXPECT_TRUE(search.running());
    const std::optional<DeepSearch::Answer> answer = waitLong(search);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(search.running());
    ASSERT_EQ(answer->status, SolverStatus::Solved);
    TableState t = deal;
    EXPECT_TRUE(replaySolution(t, answer->line));
    EXPECT_TRUE(t.isWon());
    EXPECT_FALSE(search.wait(0ns)) << "an answer is taken once";
}

TEST(DeepSearch, ACancelledSearchGivesNoAnswerAndAnOwnerMayGoMidSearch) {
    DeepSearch search(SolverLimits{}.maxPositions);
    search.start(hardLostPosition());
    search.cancel();
    EXPECT_FALSE(search.running());
    EXPECT_FALSE(search.wait(50ms));
    {
        DeepSearch gone(SolverLimits{}.maxPositions);
        gone.start(TableState::fromDeal(21491));
        gone.wait(20ms);
    } // joins once the search has stopped
    search.start(TableState::fromDeal(1));
    const std::optional<DeepSearch::Answer> answer = waitLong(search);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, SolverStatus::Solved) << "the answer is the deal's, not the lost position's";
}

} // namespace
