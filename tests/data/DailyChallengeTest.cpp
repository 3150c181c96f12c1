// Daily challenge: day stamps and the day's codes, the check against the host's clock, completion
// and the file.
#include "DataDirTest.h"
#include "TempDir.h"

#include "BufferNimbo.h"
#include "DailyChallenge.h"
#include "GameCodes.h"
#include "Log.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using fctest::TempDir;

// The stamps fit year * 366 + month * 31 + day: 2024 * 366 + 6 * 31 + 15 = 740985. The first code
// is the easy code at (day * stamp) % 128, here index 23. The second is stamp * (year - day) %
// 1000000, here 740985 * 2009 = 1488638865, which leaves 638865. The last two dates share a stamp
// but not their codes, because day and year also enter the products.
TEST(DailyCodes, StampsAndCodesOfKnownDates) {
    struct Case {
        int year, month, day, stamp, first, second;
    } cases[] = {
        {2024, 6, 15, 740985, 31316, 638865},
        {2024, 12, 31, 741187, GameCodes::easyCodes()[(31 * 741187) % 128], (741187 * 1993) % 1000000},
        {2025, 1, 6, 741187, GameCodes::easyCodes()[(6 * 741187) % 128], (741187 * 2019) % 1000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DailyChallenge::dayStamp(c.year, c.month, c.day), c.stamp);
        EXPECT_EQ(DailyChallenge::dailyCodesFor(c.year, c.month, c.day),
                  (std::vector<int>{c.first, c.second}));
    }
}

// Nonsense dates from a broken clock text must neither overflow nor index outside the easy table.
TEST(DailyCodes, NonsenseDatesStayInRange) {
    // The smallest int is written as a subtraction because 2147483648 does not fit an int before
    // the minus is applied.
    const int big = 2147483647, small = -2147483647 - 1;
    const int dates[][3] = {{0, 0, 0},      {-5, 3, -7},     {big, 12, 31}, {small, small, small},
                            {2423, 12, 31}, {big, big, big}, {1, 1, small}, {small, 1, big}};
    const auto& easy = GameCodes::easyCodes();
    for (const auto& d : dates) {
        std::vector<int> codes = DailyChallenge::dailyCodesFor(d[0], d[1], d[2]);
        ASSERT_EQ(codes.size(), 2u);
        EXPECT_NE(std::find(easy.begin(), easy.end(), codes[0]), easy.end());
        // The remainder takes the sign of the wrapped product, so a second code may be negative
        // but stays within 999999 of zero.
        EXPECT_GT(codes[1], -1000000);
        EXPECT_LT(codes[1], 1000000);
    }
    // Past 2422 the 32-bit product wraps like the stored arithmetic does.
    int stamp = DailyChallenge::dayStamp(3000, 1, 1);
    // Stamp 1098032 times 2999 is 3292997968, which wraps to -1001969328 and leaves -969328. The
    // unsigned multiplication keeps the expected value itself free of signed overflow.
    EXPECT_EQ(DailyChallenge::dailyCodesFor(3000, 1, 1)[1],
              static_cast<int>(static_cast<uint32_t>(stamp) * 2999u) % 1000000);
}

class DailyTest : public fctest::DataDirTest {
  protected:
    // Both outputs are reset first, so what a test sees afterwards comes from the file and not
    // from the caller's variables.
    void stored(int& stamp, std::vector<int>& done) {
        stamp = 0;
        done.clear();
        ASSERT_TRUE(DailyChallenge::load(stamp, done));
    }
    // These play the part of the running game's state: checkDaily fills them and dailyComHandler
    // reads them and extends done.
    int stamp = 0;
    std::vector<int> codes, done;
};

TEST_F(DailyTest, FirstStartWritesTheDayAndGeneratesTwoCodes) {
    DailyChallenge::checkDaily("2024-06-15 09:00:00", stamp, codes, done);
    EXPECT_EQ(stamp, 740985);
    EXPECT_EQ(codes, (std::vector<int>{31316, 638865}));
    EXPECT_TRUE(done.empty());
    // The file is already there although nothing has been won, so checkDaily itself must have
    // saved the new day.
    int fileStamp;
    std::vector<int> fileDone;
    stored(fileStamp, fileDone);
    EXPECT_EQ(fileStamp, 740985);
    EXPECT_TRUE(fileDone.empty());
}

TEST_F(DailyTest, WinsAreRecordedOnceInTheirOrder) {
    DailyChallenge::checkDaily("2024-06-15 09:00:00", stamp, codes, done);
    EXPECT_FALSE(DailyChallenge::dailyComHandler(12345, stamp, codes, done)); // not a daily code
    EXPECT_TRUE(DailyChallenge::dailyComHandler(638865, stamp, codes, done));
    EXPECT_TRUE(DailyChallenge::dailyComHandler(31316, stamp, codes, done));
    // The order is that of the wins, not that of the codes vector.
    EXPECT_EQ(done, (std::vector<int>{638865, 31316}));
    int fileStamp;
    std::vector<int> fileDone;
    stored(fileStamp, fileDone);
    EXPECT_EQ(fileDone, done);

    // A second win of a done code does not touch the file.
    std::filesystem::remove(dir.file("daily.adv"));
    EXPECT_FALSE(DailyChallenge::dailyComHandler(31316, stamp, codes, done));
    EXPECT_FALSE(std::filesystem::exists(dir.file("daily.adv")));
    EXPECT_EQ(done.size(), 2u);
    // With both codes done there is no daily game left to offer, so the current code 5 comes back.
    EXPECT_EQ(GameCodes::genGameCode(GameCodes::kDaily, {}, codes, done, 5), 5);
}

TEST_F(DailyTest, ProgressCarriesOverWhileTheStampIsTheSame) {
    DailyChallenge::checkDaily("2024-12-31 22:00:00", stamp, codes, done);
    std::vector<int> decemberCodes = codes;
    // This win stores the code under stamp 741187, which the January run below then finds in the
    // file.
    DailyChallenge::dailyComHandler(codes[0], stamp, codes, done);

    // A later run on 6 January 2025: same stamp, so the completed code carries over.
    int stamp2 = 0;
    // Fresh variables stand for a restarted program, so done2 can only be filled from the file.
    std::vector<int> codes2, done2;
    DailyChallenge::checkDaily("2025-01-06 08:00:00", stamp2, codes2, done2);
    EXPECT_EQ(stamp2, 741187);
    EXPECT_EQ(done2, std::vector<int>{decemberCodes[0]});
    // Only the progress carries over. The codes are worked out from the new date, so the carried
    // code need not be one of them.
    EXPECT_EQ(codes2, DailyChallenge::dailyCodesFor(2025, 1, 6));

    // The same run on the next day starts empty and rewrites the file.
    DailyChallenge::checkDaily("2025-01-07 00:00:01", stamp2, codes2, done2);
    EXPECT_EQ(stamp2, DailyChallenge::dayStamp(2025, 1, 7));
    EXPECT_TRUE(done2.empty());
    EXPECT_EQ(codes2, DailyChallenge::dailyCodesFor(2025, 1, 7));
    int fileStamp;
    std::vector<int> fileDone;
    stored(fileStamp, fileDone);
    EXPECT_EQ(fileStamp, stamp2);
    EXPECT_TRUE(fileDone.empty());
}

TEST_F(DailyTest, CodesStayFixedWithinARun) {
    DailyChallenge::checkDaily("2024-06-15 09:00:00", stamp, codes, done);
    std::vector<int> first = codes;
    // Only the time of day differs, so neither the stamp nor the codes may move.
    DailyChallenge::checkDaily("2024-06-15 23:59:59", stamp, codes, done);
    EXPECT_EQ(codes, first);
}

TEST_F(DailyTest, BrokenFileOrClockIsADayChange) {
    // The last text is valid Base64 but decodes to three bytes, too few for even the stamp.
    for (const char* text : {"", "garbage!!", "AAAA"}) {
        TempDir::writeFile(dir.file("daily.adv"), text);
        int s = 0;
        // d starts filled to show that a day change clears what the caller passed in.
        std::vector<int> c, d{1, 2, 3};
        DailyChallenge::checkDaily("2024-06-15 09:00:00", s, c, d);
        EXPECT_EQ(s, 740985) << text;
        EXPECT_TRUE(d.empty()) << text;
        EXPECT_EQ(c.size(), 2u);
    }
    int s = 0;
    std::vector<int> c, d;
    // The file still holds stamp 740985 from the loop. An unreadable clock text gives stamp 0 and
    // still yields two codes, so callers can rely on the size.
    DailyChallenge::checkDaily("not a time", s, c, d);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(c.size(), 2u);
}

} // namespace
