// Daily challenge: day stamps and the day's codes, the check against the host's clock, completion
// and the file.
#include "DataDirTest.h"
#include "TempDir.h"

#include "BufferNimbo.h"
#include "DailyChallenge.h"
#include "GameCodes.h"
#include "Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

using fctest::TempDir;

// The expected stamps follow year * 366 + month * 31 + day: 2024 * 366 + 6 * 31 + 15 = 740985. The
// first code is the easy table's entry at day * stamp modulo 128, here 15 * 740985 giving index 23
// and code 31316. The second is stamp * |year - day| modulo 1000000, here 740985 * 2009 =
// 1488638865, so 638865. The last two cases share a stamp because months count as 31 days and
// years as 366.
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
    // The smallest int is written as a subtraction because the literal 2147483648 does not fit an
    // int.
    const int big = 2147483647, small = -2147483647 - 1;
    const int dates[][3] = {{0, 0, 0},      {-5, 3, -7},     {big, 12, 31}, {small, small, small},
                            {2423, 12, 31}, {big, big, big}, {1, 1, small}, {small, 1, big}};
    const auto& easy = GameCodes::easyCodes();
    for (const auto& d : dates) {
        std::vector<int> codes = DailyChallenge::dailyCodesFor(d[0], d[1], d[2]);
        ASSERT_EQ(codes.size(), 2u);
        // A negative or overflowed index would show up here as a code that is not in the easy
        // table.
        EXPECT_NE(std::find(easy.begin(), easy.end(), codes[0]), easy.end());
        // A game number, never negative nor 0.
        EXPECT_GE(codes[1], 1);
        EXPECT_LE(codes[1], GameCodes::kMaxCode);
    }
}

bool leapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, since it indexes the table directly.
int daysIn(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapYear(year) ? 29 : days[month - 1];
}

// Every date of the calendar gives two game numbers; up to 2422, where the product still fits 32 bits,
// the second is the product's remainder as it always was.
TEST(DailyCodes, EveryDateHasTwoGameNumbers) {
    const auto& easy = GameCodes::easyCodes();
    // The second counter tallies dates whose remainder is 0, so the test can prove that this
    // special case really occurred.
    int dates = 0, lastNumbers = 0;
    for (int year = 1; year <= 9999; ++year)
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= daysIn(year, month); ++day) {
                ++dates;
                const std::vector<int> codes = DailyChallenge::dailyCodesFor(year, month, day);
                ASSERT_EQ(codes.size(), 2u);
                // Checked by hand so that the message can show both codes. The return stops at the
                // first bad date, as a broken formula could otherwise report millions of failures.
                if (std::find(easy.begin(), easy.end(), codes[0]) == easy.end() || codes[1] < 1 ||
                    codes[1] > GameCodes::kMaxCode) {
                    ADD_FAILURE() << year << "-" << month << "-" << day << ": " << codes[0] << ", "
                                  << codes[1];
                    return;
                }
                if (year < 2423) {
                    const int stamp = DailyChallenge::dayStamp(year, month, day);
                    // The plain int product is valid only because of the year limit above. Its
                    // largest value, on 2422-12-01, is 886825 * 2421 = 2147003325, just under the
                    // int maximum of 2147483647.
                    const int remainder = stamp * std::abs(year - day) % 1000000;
                    if (remainder != 0) {
                        ASSERT_EQ(codes[1], remainder) << year << "-" << month << "-" << day;
                    } else {
                        // A remainder of 0 is not a game number, so the highest code stands in for
                        // it.
                        ++lastNumbers;
                        ASSERT_EQ(codes[1], GameCodes::kMaxCode) << year << "-" << month << "-" << day;
                    }
                }
            }
    // This is the number of days in the years 1 to 9999: 9999 * 365 plus 2424 leap days. It guards
    // the loops and the leap year rule above, so that no date is silently skipped.
    EXPECT_EQ(dates, 3652059);
    // A remainder of 0 only in the early centuries (31-12-31, 1912-06-22 ...).
    EXPECT_GT(lastNumbers, 0);
    // The stamp is 1912 * 366 + 6 * 31 + 22 = 700000, and 700000 * 1890 = 1323000000 leaves
    // remainder 0.
    EXPECT_EQ(DailyChallenge::dailyCodesFor(1912, 6, 22)[1], 1000000);
}

// Pins the second code on both sides of the int limit. On 2423-01-01 the product is 886850 * 2422
// = 2147950700, which no longer fits an int, yet the code must be its true remainder, 950700.
// Changing any of these values would change the games dealt on known dates.
TEST(DailyCodes, DatesBefore2423KeepTheirCodesAndLaterOnesStayGameNumbers) {
    struct Case {
        int year, month, day, second;
    } cases[] = {
        {1970, 1, 1, 751388},
        {2000, 2, 29, 951361},
        {2024, 6, 15, 638865},
        {2100, 3, 1, 488706},
        {2422, 12, 31, 470305},
        // From here on the product passes 2^31; its remainder taken whole.
        {2423, 1, 1, 950700},
        {3000, 1, 1, 997968},
        {9999, 12, 31, 248816},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DailyChallenge::dailyCodesFor(c.year, c.month, c.day)[1], c.second)
            << c.year << "-" << c.month << "-" << c.day;
}

// The fields are the state a running game holds in memory and passes to each call by reference.
// Tests compare them with what is read back from the file, so a change that reaches only one of
// the two is noticed.
class DailyTest : public fctest::DataDirTest {
  protected:
    // Returns its results through references because a fatal assertion may only be used in a
    // function returning void. Both outputs are reset first, so old values cannot pass for loaded
    // ones.
    void stored(int& stamp, std::vector<int>& done) {
        stamp = 0;
        done.clear();
        ASSERT_TRUE(DailyChallenge::load(stamp, done));
    }
    int stamp = 0;
    std::vector<int> codes, done;
};

TEST_F(DailyTest, FirstStartWritesTheDayAndGeneratesTwoCodes) {
    DailyChallenge::checkDaily("2024-06-15 09:00:00", stamp, codes, done);
    EXPECT_EQ(stamp, 740985);
    EXPECT_EQ(codes, (std::vector<int>{31316, 638865}));
    EXPECT_TRUE(done.empty());
    int fileStamp;
    std::vector<int> fileDone;
    stored(fileStamp, fileDone);
    EXPECT_EQ(fileStamp, 740985);
    EXPECT_TRUE(fileDone.empty());
}

TEST_F(DailyTest, WinsAreRecordedOnceInTheirOrder) {
    DailyChallenge::checkDaily("2024-06-15 09:00:00", stamp, codes, done);
    EXPECT_FALSE(DailyChallenge::dailyComHandler(12345, stamp, codes, done)); // not a daily code
    // The second code is won before the first to show that the done list keeps the order of
    // winning, not the order of the codes.
    EXPECT_TRUE(DailyChallenge::dailyComHandler(638865, stamp, codes, done));
    EXPECT_TRUE(DailyChallenge::dailyComHandler(31316, stamp, codes, done));
    EXPECT_EQ(done, (std::vector<int>{638865, 31316}));
    int fileStamp;
    std::vector<int> fileDone;
    stored(fileStamp, fileDone);
    EXPECT_EQ(fileDone, done);

    // A second win of a done code does not touch the file.
    std::filesystem::remove(dir.file("daily.adv"));
    // With the file just removed, any write would bring it back, so its absence afterwards proves
    // that the repeated win saved nothing.
    EXPECT_FALSE(DailyChallenge::dailyComHandler(31316, stamp, codes, done));
    EXPECT_FALSE(std::filesystem::exists(dir.file("daily.adv")));
    EXPECT_EQ(done.size(), 2u);
    // With both daily codes done there is nothing left to deal, so the current code 5 comes back.
    EXPECT_EQ(GameCodes::genGameCode(GameCodes::kDaily, {}, codes, done, 5), 5);
}

TEST_F(DailyTest, ProgressCarriesOverWhileTheStampIsTheSame) {
    DailyChallenge::checkDaily("2024-12-31 22:00:00", stamp, codes, done);
    std::vector<int> decemberCodes = codes;
    DailyChallenge::dailyComHandler(codes[0], stamp, codes, done);

    // A later run on 6 January 2025: same stamp, so the completed code carries over.
    int stamp2 = 0;
    // Fresh variables stand for a new process, so the completed code can only have come from the
    // file.
    std::vector<int> codes2, done2;
    DailyChallenge::checkDaily("2025-01-06 08:00:00", stamp2, codes2, done2);
    EXPECT_EQ(stamp2, 741187);
    // Progress is tied to the stamp and not to the codes. The December code stays in the done list
    // even though the codes of 6 January are computed from another day and year.
    EXPECT_EQ(done2, std::vector<int>{decemberCodes[0]});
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
    DailyChallenge::checkDaily("2024-06-15 23:59:59", stamp, codes, done);
    EXPECT_EQ(codes, first);
}

TEST_F(DailyTest, BrokenFileOrClockIsADayChange) {
    for (const char* text : {"", "garbage!!", "AAAA"}) {
        TempDir::writeFile(dir.file("daily.adv"), text);
        int s = 0;
        // The done list starts filled, so finding it empty shows that the check clears leftovers
        // instead of merely adding nothing.
        std::vector<int> c, d{1, 2, 3};
        DailyChallenge::checkDaily("2024-06-15 09:00:00", s, c, d);
        EXPECT_EQ(s, 740985) << text;
        EXPECT_TRUE(d.empty()) << text;
        EXPECT_EQ(c.size(), 2u);
    }
    int s = 0;
    std::vector<int> c, d;
    // An unreadable clock text gives stamp 0 but still two codes, so the caller has a pair to deal
    // in any case.
    DailyChallenge::checkDaily("not a time", s, c, d);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(c.size(), 2u);
}

} // namespace
