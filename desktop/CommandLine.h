// The desktop program's command line: options read and checked before anything starts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

struct Options {
    enum class Action { Play, Help, PrintDeal, PrintDaily, Solve };
    Action action = Action::Play;
    int dealNumber = 0;                // PrintDeal
    int year = 0, month = 0, day = 0;  // PrintDaily
    int solveFirst = 0, solveLast = 0; // Solve: games FIRST..LAST (the same for one game)
    bool solveRange = false;           // Solve: given as FIRST..LAST, so each game is headed #N
    std::optional<std::string> dataDir;
    std::optional<std::string> language;
    bool headless = false;
    bool verbose = false;
    bool showRedraws = false; // outline what each frame redraws
    long frames = 240;
    std::string screenshot;
    int width = 640, height = 1136;
};

struct ParsedCommandLine {
    Options options;
    std::string error; // empty when the line is good
};

// Reads the arguments after the program name, every one of them: a line with any bad option is
// refused. --help wins over the rest of a good line; --print-deal, --print-daily and --solve go one at
// a time, with no option of play beside them (--verbose may be).
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);

// A whole decimal integer (an optional '-', then digits only) within min..max.
bool parseInteger(std::string_view text, long long min, long long max, long long& out);
// "YYYY-MM-DD" naming a real day of the Gregorian calendar from year 1 to 9999.
bool parseDate(std::string_view text, int& year, int& month, int& day);
// "WxH" in pixels, each side 64 to 8192.
bool parseSize(std::string_view text, int& width, int& height);

extern const char* const kUsage;

} // namespace desktop
