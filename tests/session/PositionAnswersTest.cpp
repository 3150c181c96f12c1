// The solver's answers by position: keys of different positions differ, answers are found and
// replaced, a full table refuses, forgetting drops everything at once, and growing loses nothing.
#include "PositionAnswers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Key = PositionAnswers::Key;
using Answer = PositionAnswers::Answer;

Key keyOf(int n) {
    return PositionAnswers::keyOf("position " + std::to_string(n));
}

TEST(PositionAnswers, KeysOfNearPositionsDifferInBothHalves) {
    // Positions that differ by one byte, by the order of two bytes, or by length.
    std::set<std::uint64_t> as, bs;
    const std::string base(64, '\x10');
    std::vector<std::string> positions = {base, base + '\x7f', base.substr(1)};
    for (std::size_t i = 0; i < base.size(); ++i)
        for (char c : {'\x01', '\x11', '\x7f'}) {
            std::string p = base;
            p[i] = c;
            positions.push_back(p);
        }
    std::string swapped = base;
    swapped[3] = '\x01', swapped[4] = '\x02';
    positions.push_back(swapped);
    std::swap(swapped[3], swapped[4]);
    positions.push_back(swapped);
    for (const std::string& p : positions) {
        const Key k = PositionAnswers::keyOf(p);
        as.insert(k.a);
        bs.insert(k.b);
    }
    EXPECT_EQ(as.size(), positions.size());
    EXPECT_EQ(bs.size(), as.size());
    EXPECT_EQ(PositionAnswers::keyOf(base), PositionAnswers::keyOf(std::string(64, '\x10')));
}

TEST(PositionAnswers, FindsReplacesRefusesWhenFullAndForgetsAtOnce) {
    PositionAnswers answers(100);
    EXPECT_EQ(answers.find(keyOf(1)), nullptr) << "nothing kept yet, no memory taken";
    for (int n = 0; n < 100; ++n)
        ASSERT_TRUE(answers.add(keyOf(n), {1, static_cast<std::uint32_t>(n), 0}));
    EXPECT_EQ(answers.size(), 100u);
    EXPECT_FALSE(answers.add(keyOf(100), {1, 0, 0})) << "full";
    EXPECT_EQ(answers.find(keyOf(100)), nullptr);
    // Replacing needs no room.
    ASSERT_TRUE(answers.add(keyOf(7), {2, 70, 3}));
    EXPECT_EQ(answers.size(), 100u);
    for (int n = 0; n < 100; ++n) {
        const Answer* a = answers.find(keyOf(n));
        ASSERT_NE(a, nullptr) << n;
        EXPECT_EQ(a->line, n == 7 ? 70u : static_cast<std::uint32_t>(n));
        EXPECT_EQ(a->kind, n == 7 ? 2 : 1);
    }

    answers.clear();
    EXPECT_EQ(answers.size(), 0u);
    for (int n = 0; n < 100; ++n)
        ASSERT_EQ(answers.find(keyOf(n)), nullptr) << n;
    // The room is back, and old keys come back fresh.
    for (int n = 50; n < 150; ++n)
        ASSERT_TRUE(answers.add(keyOf(n), {3, 0, static_cast<std::uint32_t>(n)}));
    EXPECT_EQ(answers.find(keyOf(49)), nullptr);
    ASSERT_NE(answers.find(keyOf(60)), nullptr);
    EXPECT_EQ(answers.find(keyOf(60))->from, 60u);
    EXPECT_EQ(answers.find(keyOf(60))->kind, 3);
}

TEST(PositionAnswers, GrowsAsAnswersComeAndLosesNoneOnTheWay) {
    // Far more answers than the first table holds, added after a clear so that stale slots are about.
    PositionAnswers answers(20000);
    for (int n = 0; n < 50; ++n)
        ASSERT_TRUE(answers.add(keyOf(-n - 1), {9, 0, 0}));
    answers.clear();
    for (int n = 0; n < 20000; ++n)
        ASSERT_TRUE(answers.add(keyOf(n), {1, static_cast<std::uint32_t>(n), 0}));
    EXPECT_FALSE(answers.add(keyOf(20000), {1, 0, 0})) << "full";
    for (int n = 0; n < 20000; ++n) {
        const Answer* a = answers.find(keyOf(n));
        ASSERT_NE(a, nullptr) << n;
        EXPECT_EQ(a->line, static_cast<std::uint32_t>(n));
    }
    EXPECT_EQ(answers.find(keyOf(-1)), nullptr) << "forgotten before the table grew";
}

} // namespace
