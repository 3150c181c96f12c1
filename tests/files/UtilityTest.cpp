// Utility: text helpers, random numbers, time texts and calendar arithmetic, files, geometry,
// language and the cached-link path.
#include "TempDir.h"

#include "Device.h"
#include "FileUtility.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

using fctest::TempDir;

// Runs FileUtility's helpers mostly through tables of inputs and expected results, with the edge
// cases of each rule in the table. The random tests seed the C library's generator first, and the
// calendar tests depend on the time zone, which the UtcTime fixture sets and restores. File tests
// work inside a temporary directory that is also made the writable directory, since the
// cached-link path is built from it.
TEST(UtilityText, Trim) {
    struct Case {
        std::string text;
        // A list of single characters, each removed wherever it occurs, not a substring: "-_"
        // takes both marks out of "x-y_z". The zero byte in the last case is ordinary text and
        // stays.
        const char* set;
        std::string expected;
    } cases[] = {
        {"a\nb\n", "\n", "ab"}, // interior characters go too
        {"  a b  ", " ", "ab"},
        {"x-y_z", "-_", "xyz"},
        {"abc", "", "abc"},
        {"", " ", ""},
        {std::string("a\0b", 3), "b", std::string("a\0", 2)},
    };
    for (Case c : cases) {
        FileUtility::trim(c.text, c.set);
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(UtilityText, ReplaceStr) {
    // Searching goes on after the inserted text: replacing a by aa in "aaa" ends after three
    // replacements with six letters, where a search from the start would never end.
    struct Case {
        std::string text, from, to, expected;
        int count;
    } cases[] = {
        {"aaa", "a", "aa", "aaaaaa", 3}, // inserted text is not searched again
        {"A<br>B", "<br>", "\n", "A\nB", 1},
        {"<indent>x", "<indent>", "        ", "        x", 1},
        {"aaaa", "aa", "b", "bb", 2}, // non-overlapping, left to right
        {"abc", "x", "y", "abc", 0},
        {"abc", "", "y", "abc", 0}, // nothing to look for
        {"", "a", "b", "", 0},
    };
    for (Case c : cases) {
        EXPECT_EQ(FileUtility::replaceStr(c.text, c.from, c.to), c.count) << c.expected;
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(UtilityText, IsStringDigit) {
    // The empty string has no character that fails the test, so it counts as digits; a caller that
    // needs a number must check for empty itself.
    struct Case {
        std::string text;
        bool expected;
    } cases[] = {{"", true},    {"0123456789", true}, {"12a", false},
                 {"-1", false}, {" 1", false},        {"\xD9\xA1", false}};
    for (const Case& c : cases)
        EXPECT_EQ(FileUtility::isStringDigit(c.text), c.expected) << c.text;
}

TEST(UtilityText, SplitString) {
    using V = std::vector<std::string>;
    // n separators give n + 1 parts and empty parts are kept: ",a," has two commas and yields
    // three. An empty separator leaves the text whole.
    struct Case {
        std::string text;
        const char* sep;
        V expected;
    } cases[] = {
        {"a  b", " ", {"a", "", "b"}},
        {"", " ", {""}},
        {"abc", ",", {"abc"}},
        {",a,", ",", {"", "a", ""}},
        {"a::b::", "::", {"a", "b", ""}},
        {"abc", "", {"abc"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileUtility::splitString(c.text, c.sep), c.expected) << c.text;
}

TEST(UtilityRandom, RandomIntStaysInItsBounds) {
    std::srand(1);
    EXPECT_EQ(FileUtility::randomInt(5, 5), 5);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = FileUtility::randomInt(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
        seen.insert(v);
        int big = FileUtility::randomInt(1, 1000000);
        ASSERT_GE(big, 1);
        ASSERT_LE(big, 1000000);
        // high - low + 1 is 4294967296 here, which no 32-bit type holds, so the width must be
        // computed in a wider type. The value is discarded since any int is in range.
        int full = FileUtility::randomInt(-2147483647 - 1, 2147483647); // range wider than int
        (void)full;
    }
    EXPECT_EQ(seen.size(), 7u);
    // An empty range (high = low - 1) would divide by zero.
    EXPECT_EQ(FileUtility::randomInt(5, 4), 5);
}

TEST(UtilityRandom, RandomIntIsTheCLibrarySequence) {
    // rand() has one shared state, so the expected values are all drawn before reseeding. The
    // sequences match only if randomInt calls rand() once per value and returns low + rand() %
    // (high - low + 1).
    std::srand(77);
    std::vector<int> expected;
    for (int i = 0; i < 10; ++i)
        expected.push_back(10 + std::rand() % 21);
    std::srand(77);
    for (int e : expected)
        EXPECT_EQ(FileUtility::randomInt(10, 30), e);
}

TEST(UtilityRandom, ChaosVector) {
    std::srand(3);
    // The second argument is how many different values to draw from a range that starts at 0. For
    // a range that is not empty it is held between 1 and the range size, so asking for 0 gives one
    // value and 9 out of 3 gives three.
    std::vector<int> v = FileUtility::chaosVector(10, 10);
    EXPECT_EQ(std::set<int>(v.begin(), v.end()).size(), 10u);
    EXPECT_EQ(FileUtility::chaosVector(10, 0).size(), 1u);
    EXPECT_EQ(FileUtility::chaosVector(1, 1), std::vector<int>{0});
    // Unusable arguments end instead of looping or dividing by zero.
    EXPECT_EQ(FileUtility::chaosVector(3, 9).size(), 3u);
    EXPECT_TRUE(FileUtility::chaosVector(0, 1).empty());
    EXPECT_TRUE(FileUtility::chaosVector(-5, 1).empty());
}

TEST(UtilityTime, GenTimeSeperateParaByString) {
    // "2015-06 08:05" has no second '-', so the day is read from the start of the date part and
    // gives 2015. In the last case the leading '-' ends an empty year, giving 0, and the time
    // fields, finding neither a space nor a ':', each read the whole text as a huge negative
    // number.
    struct Case {
        std::string text;
        tTimeSeperatePara expected;
    } cases[] = {
        {"2015-06-01 08:05:09", {2015, 6, 1, 8, 5, 9}},
        {"", {0, 0, 0, 0, 0, 0}},
        {"2024-12-31 23:59:59", {2024, 12, 31, 23, 59, 59}},
        // No space: both parts are the whole text.
        {"2015-06-01", {2015, 6, 1, 2015, 2015, 2015}},
        // A separator not found restarts the search at 0.
        {"2015 08", {2015, 2015, 2015, 8, 8, 8}},
        {"2015-06 08:05", {2015, 6, 2015, 8, 5, 8}},
        {"7-x8-+9 -1:0x:", {7, 0, 9, -1, 0, 0}},
        {"99999999999-1-1 0:0:0", {2147483647, 1, 1, 0, 0, 0}}, // saturates instead of overflowing
        {"-99999999999-1-1", {0, 2147483647, 1, -2147483647 - 1, -2147483647 - 1, -2147483647 - 1}},
    };
    for (const Case& c : cases) {
        tTimeSeperatePara t = FileUtility::genTimeSeperateParaByString(c.text);
        EXPECT_EQ(t.year, c.expected.year) << c.text;
        EXPECT_EQ(t.month, c.expected.month) << c.text;
        EXPECT_EQ(t.day, c.expected.day) << c.text;
        EXPECT_EQ(t.hour, c.expected.hour) << c.text;
        EXPECT_EQ(t.minute, c.expected.minute) << c.text;
        EXPECT_EQ(t.second, c.expected.second) << c.text;
    }
}

class UtcTime : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        hadTz = tz != nullptr;
        // The text is copied because the setenv below may invalidate the pointer getenv returned.
        // hadTz tells an unset variable from an empty one.
        if (hadTz) savedTz = tz;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override {
        if (hadTz)
            ::setenv("TZ", savedTz.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    bool hadTz = false;
    std::string savedTz;
};

TEST_F(UtcTime, CalendarArithmetic) {
    struct tm t = make_tm(2015, 6, 1, 8, 5, 9);
    // tm counts years from 1900 and months from 0, so 2015 and June become 115 and 5.
    EXPECT_EQ(t.tm_year, 115);
    EXPECT_EQ(t.tm_mon, 5);
    EXPECT_EQ(t.tm_mday, 1);
    EXPECT_EQ(t.tm_hour, 8);
    EXPECT_EQ(t.tm_min, 5);
    EXPECT_EQ(t.tm_sec, 9);
    EXPECT_EQ(t.tm_isdst, 0);
    // That day was a Monday, which would be 1: make_tm does not work out the weekday.
    EXPECT_EQ(t.tm_wday, 0);

    tTimeSeperatePara from = FileUtility::genTimeSeperateParaByString("2015-06-01 00:00:00");
    tTimeSeperatePara to = FileUtility::genTimeSeperateParaByString("2015-06-08 00:00:00");
    // Seven days of 86400 seconds, counted as the second argument minus the first.
    EXPECT_EQ(FileUtility::getIntervalBetween(from, to), 604800);
    EXPECT_EQ(FileUtility::getIntervalBetween(to, from), -604800);
    EXPECT_EQ(FileUtility::getTimeStringBySeconds(0), "1970-01-01 00:00:00");
    EXPECT_EQ(FileUtility::getTimeStringBySeconds(1718451045), "2024-06-15 11:30:45");
    EXPECT_EQ(FileUtility::getSecondsByTimeString("2024-06-15 11:30:45"), 1718451045);
    EXPECT_EQ(FileUtility::getSecondsByTimeString(FileUtility::getTimeStringBySeconds(-86400)), -86400);
    // Absurd fields neither crash nor overflow.
    (void)FileUtility::getSecondsByTimeString(
        "2147483647-2147483647-2147483647 2147483647:2147483647:2147483647");
    (void)FileUtility::getSecondsByTimeString("-2147483648--2147483648--2147483648");
    (void)FileUtility::getTimeStringBySeconds(-2147483647 - 1);
}

TEST(UtilityGeometry, IsRectContainsPointIsStrict) {
    UtilRect r{0, 0, 10, 10};
    struct Case {
        UtilPoint p;
        bool inside;
    } cases[] = {{{0, 5}, false}, {{10, 5}, false},       {{5, 0}, false},  {{5, 10}, false},
                 {{5, 5}, true},  {{0.01f, 9.99f}, true}, {{-1, 5}, false}, {{5, 11}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(FileUtility::isRectContainsPoint(r, c.p), c.inside) << c.p.x << "," << c.p.y;
        EXPECT_EQ(FileUtility::isRectContainsPoint(eng::Rect(0, 0, 10, 10), eng::Vec2(c.p.x, c.p.y)),
                  c.inside);
    }
}

TEST(UtilityLanguage, IsChineseOnlyForZh) {
    for (const char* code : {"zh", "en", "fr", "de", "ja"}) {
        eng::Device::setLanguageOverride(code);
        EXPECT_EQ(FileUtility::isChinese(), std::string(code) == "zh") << code;
    }
    eng::Device::setLanguageOverride("");
}

TEST(UtilityFiles, CopyAndExistence) {
    TempDir dir;
    dir.useAsWritable();
    std::string src = dir.file("src"), dst = dir.file("dst");
    TempDir::writeFile(src, std::string("bytes\0here", 10));
    TempDir::writeFile(dst, "old copy");
    EXPECT_TRUE(FileUtility::isFileExist(src.c_str()));
    EXPECT_FALSE(FileUtility::isFileExist(dir.file("nope").c_str()));
    EXPECT_FALSE(FileUtility::isFileExist(nullptr));

    // An unreadable source leaves the destination as it was.
    EXPECT_FALSE(FileUtility::copyFileFromPathToPath(dir.file("nope").c_str(), dst.c_str()));
    EXPECT_EQ(TempDir::readFile(dst), "old copy");
    EXPECT_TRUE(FileUtility::copyFileFromPathToPath(src.c_str(), dst.c_str()));
    EXPECT_EQ(TempDir::readFile(dst), std::string("bytes\0here", 10));
    // A destination that cannot be written is skipped.
    EXPECT_FALSE(FileUtility::copyFileFromPathToPath(src.c_str(), dir.file("no/dir/x").c_str()));
}

TEST(UtilityFiles, UrlCachedPath) {
    TempDir dir;
    dir.useAsWritable();
    // The file name is the MD5 of the link's text in hex. path() already ends in a separator, so
    // none is added.
    EXPECT_EQ(FileUtility::getURLMD5CachedPath("abc"), dir.path() + "900150983cd24fb0d6963f7d28e17f72.jpg");
}

} // namespace
