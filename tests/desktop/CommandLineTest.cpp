// The desktop command line: strict numbers, real dates, exact sizes, and which options are refused.
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using desktop::Options;

// Feeds the desktop option parser tables of accepted and refused text, from the readers of single
// integers, dates and sizes up to whole command lines. The readers return a success flag and write
// through reference arguments, while parseCommandLine returns an error text beside the options. An
// empty error means the line was accepted, so tests of good lines look at it along with the
// options. No program is started here.
TEST(CommandLine, IntegersAreWholeDecimalNumbersInRange) {
    struct Case {
        const char* text;
        bool ok;
        long long value;
    };
    // Both bounds count as inside: 100 passes, while 101 and -101 fail. The last text is beyond
    // what a long long can hold and must be refused rather than wrap into the range.
    const Case cases[] = {
        {"5", true, 5},     {"-7", true, -7},   {"0", true, 0},
        {"100", true, 100}, {" 5", false, 0},   {"5 ", false, 0},
        {"+5", false, 0},   {"5x", false, 0},   {"", false, 0},
        {"-", false, 0},    {"--5", false, 0},  {"0x10", false, 0},
        {"101", false, 0},  {"-101", false, 0}, {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        // A value outside the -100 to 100 asked for below, so that a refused text can be seen to
        // leave the output alone: "101" must return false with v still 12345.
        long long v = 12345;
        EXPECT_EQ(desktop::parseInteger(c.text, -100, 100, v), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(v, c.ok ? c.value : 12345) << c.text;
    }
}

TEST(CommandLine, DatesAreRealDaysFromYearOneTo9999) {
    struct Case {
        const char* text;
        bool ok;
    };
    // 2000 is a leap year because 400 divides it, 1900 is not because only 100 does. "-001-01-01"
    // and "2024-+6-15" have the right ten characters with the dashes in place, so a check of
    // length and dashes alone would let them through.
    const Case cases[] = {
        {"2024-06-15", true},  {"2024-02-29", true},   {"2000-02-29", true},
        {"0001-01-01", true},  {"9999-12-31", true},   {"2024-12-31", true},
        {"2024-02-30", false}, {"2023-02-29", false},  {"1900-02-29", false},
        {"2024-04-31", false}, {"2024-13-01", false},  {"2024-00-10", false},
        {"2024-01-00", false}, {"0000-01-01", false},  {"-001-01-01", false},
        {"2024-6-15", false},  {"2024-06-15x", false}, {" 2024-06-15", false},
        {"2024/06/15", false}, {"20240-06-15", false}, {"2024-+6-15", false},
        {"", false},
    };
    for (const Case& c : cases) {
        int y = 0, m = 0, d = 0;
        EXPECT_EQ(desktop::parseDate(c.text, y, m, d), c.ok) << c.text;
    }
    int y = 0, m = 0, d = 0;
    ASSERT_TRUE(desktop::parseDate("2024-06-15", y, m, d));
    // Packs the three parts into one number to compare them together: 2024 * 10000 + 6 * 100 + 15
    // is 20240615, while a swapped month and day would give 20241506.
    EXPECT_EQ(y * 10000 + m * 100 + d, 20240615);
}

TEST(CommandLine, SizesAreExactlyWidthByHeight) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    };
    // The limits are inclusive: 64 and 8192 pass, a width of 63 and a height of 8193 do not. The
    // separator is a lower-case x, and nothing may follow the height.
    const Case cases[] = {
        {"640x1136", true, 640, 1136}, {"64x64", true, 64, 64},    {"8192x8192", true, 8192, 8192},
        {"640x1136junk", false, 0, 0}, {"640x", false, 0, 0},      {"x1136", false, 0, 0},
        {"640X1136", false, 0, 0},     {" 640x1136", false, 0, 0}, {"640x 1136", false, 0, 0},
        {"-640x1136", false, 0, 0},    {"63x100", false, 0, 0},    {"100x8193", false, 0, 0},
        {"640x1136x2", false, 0, 0},   {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        int w = 1, h = 1;
        EXPECT_EQ(desktop::parseSize(c.text, w, h), c.ok) << c.text;
        // What a refused text does to w and h is left open here, unlike in the integer test.
        if (c.ok) {
            EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.w, c.h)) << c.text;
        }
    }
}

TEST(CommandLine, RefusedLinesSayWhy) {
    struct Case {
        std::vector<std::string> args;
        // A piece of the error text, so the wording around it can change without touching the
        // table.
        const char* mentions;
    };
    // The range limit counts both ends: 0..1000000 is 1000001 games, one too many, while
    // -2..999997 in the next test is exactly 1000000 and is accepted.
    const Case cases[] = {
        {{"--data-dir", ""}, "--data-dir"},
        {{"--print-daily", "2024-02-30"}, "--print-daily"},
        {{"--print-daily", "2023-02-29"}, "--print-daily"},
        {{"--print-daily", "-001-01-01"}, "--print-daily"},
        {{"--headless", "--size", "640x1136junk"}, "--size"},
        {{"--print-deal", " 5"}, "--print-deal"},
        {{"--solve", ""}, "--solve needs a game number"},
        {{"--solve", "12a"}, "--solve needs a game number"},
        {{"--solve", "+5"}, "--solve needs a game number"},
        {{"--solve", "1.."}, "--solve needs a game number"},
        {{"--solve", "..3"}, "--solve needs a game number"},
        {{"--solve", "1...3"}, "--solve needs a game number"},
        {{"--solve", "1..2..3"}, "--solve needs a game number"},
        {{"--solve", "99999999999"}, "--solve needs a game number"},
        {{"--solve", "3..1"}, "FIRST <= LAST"},
        {{"--solve", "0..1000000"}, "limited to 1000000 games"},
        {{"--solve"}, "needs a value"},
        {{"--headless", "--screenshot", ""}, "--screenshot"},
        {{"--screenshot", "a.png"}, "--headless"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames"}, "needs a value"},
        {{"--bogus"}, "unknown option --bogus"},
        // Whatever comes after a printing option or --help is read and checked too.
        {{"--print-deal", "5", "--frames", "abc"}, "--frames needs a number"},
        {{"--print-deal", "-3", "--bogus"}, "unknown option --bogus"},
        {{"--solve", "1..3", "--size", "1x1"}, "--size needs WxH"},
        {{"--print-daily", "2024-06-15", "--data-dir"}, "--data-dir needs a value"},
        {{"--help", "--bogus"}, "unknown option --bogus"},
        {{"-h", "--print-deal", "x"}, "--print-deal needs a game number"},
        {{"--print-deal", "5", "--solve", "5"}, "--print-deal and --solve do not go together"},
        {{"--solve", "5", "--solve", "6"}, "--solve and --solve do not go together"},
        {{"--print-daily", "2024-06-15", "--print-deal", "1"}, "do not go together"},
        // Options of play would be ignored by a printing mode.
        {{"--print-deal", "5", "--frames", "30"}, "--frames is for playing, not for --print-deal"},
        {{"--headless", "--solve", "5"}, "--headless is for playing, not for --solve"},
        {{"--print-daily", "2024-06-15", "--data-dir", "/tmp/x"}, "--data-dir is for playing"},
        {{"--lang", "zh", "--print-deal", "1"}, "--lang is for playing"},
        {{"--print-deal", "1", "--show-redraws"}, "--show-redraws is for playing"},
    };
    for (const Case& c : cases) {
        const desktop::ParsedCommandLine parsed = desktop::parseCommandLine(c.args);
        // A line accepted by mistake has an empty error, in which no piece is found, so it fails
        // here too.
        EXPECT_NE(parsed.error.find(c.mentions), std::string::npos) << c.args.front() << ": " << parsed.error;
    }
}

TEST(CommandLine, GoodLinesGiveTheirOptions) {
    desktop::ParsedCommandLine p =
        desktop::parseCommandLine({"--data-dir", "/tmp/x", "--lang", "zh", "--headless", "--frames", "30",
                                   "--screenshot", "a.png", "--size", "1080x1920"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.action, Options::Action::Play);
    // An option that was lost reads as "" through value_or and fails the comparison, where reading
    // an unset optional directly would be undefined.
    EXPECT_EQ(p.options.dataDir.value_or(""), "/tmp/x");
    EXPECT_EQ(p.options.language.value_or(""), "zh");
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.frames, 30);
    EXPECT_EQ(p.options.screenshot, "a.png");
    EXPECT_EQ(p.options.width, 1080);
    EXPECT_EQ(p.options.height, 1920);

    p = desktop::parseCommandLine({"--print-deal", "-3"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.action, Options::Action::PrintDeal);
    EXPECT_EQ(p.options.dealNumber, -3);
    // The flag may stand on both sides of the mode and may be repeated, whereas a second printing
    // mode is refused.
    p = desktop::parseCommandLine({"--verbose", "--print-deal", "7", "--verbose"});
    ASSERT_EQ(p.error, "") << "the log may be asked for with any mode";
    EXPECT_EQ(p.options.dealNumber, 7);

    // Help, for any line that reads well.
    for (const std::vector<std::string>& line : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"--print-deal", "5", "--help"}, {"--headless", "--frames", "3", "-h"}}) {
        p = desktop::parseCommandLine(line);
        EXPECT_EQ(p.error, "") << line.back();
        EXPECT_EQ(p.options.action, Options::Action::Help) << line.back();
    }

    p = desktop::parseCommandLine({"--solve", "-2..999997"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.action, Options::Action::Solve);
    EXPECT_EQ(p.options.solveFirst, -2);
    EXPECT_EQ(p.options.solveLast, 999997);
    EXPECT_TRUE(p.options.solveRange);
    // A single number fills both ends of the range, so only solveRange tells that no range was
    // typed.
    p = desktop::parseCommandLine({"--solve", "11982"});
    EXPECT_EQ(p.options.solveFirst, 11982);
    EXPECT_EQ(p.options.solveLast, 11982);
    EXPECT_FALSE(p.options.solveRange);

    p = desktop::parseCommandLine({"--print-daily", "2024-06-15"});
    EXPECT_EQ(p.options.action, Options::Action::PrintDaily);
    EXPECT_EQ(p.options.day, 15);

    p = desktop::parseCommandLine({"--show-redraws"});
    EXPECT_EQ(p.error, "");
    EXPECT_TRUE(p.options.showRedraws);

    // An empty line is a good one. The folder stays unset instead of becoming "", which keeps "not
    // given" apart from the refused empty --data-dir.
    p = desktop::parseCommandLine({});
    EXPECT_EQ(p.error, "");
    EXPECT_FALSE(p.options.dataDir.has_value());
    EXPECT_FALSE(p.options.headless);
    EXPECT_FALSE(p.options.showRedraws);
}

} // namespace
