// The desktop program's command line: strict parsing of numbers, dates and sizes, and the options.
#include "CommandLine.h"

#include <charconv>

namespace desktop {

// Turns the argument list into an Options value or one error message, and does nothing else: no
// option is acted on here. parseCommandLine walks the arguments once and stops at the first bad
// one; numbers, dates and sizes go through the small parsers, which all end in parseInteger. Rules
// about combinations wait until the whole line is read, so the order of options doesn't matter to
// them. The usage text repeats limits checked below and defaults set in Options (240 frames,
// 640x1136), so they have to change together.
const char* const kUsage =
    "Usage: freecell [options]\n"
    "\n"
    "Plays FreeCell in a window. Mouse: the left button is your finger (tap or drag cards; the\n"
    "second click of a double-click that moved a card is ignored); the wheel scrolls texts and turns\n"
    "the pages of the records.\n"
    "Keys: Escape is the back key (press twice within 3 s to save and quit), Ctrl+Z undoes a move,\n"
    "Enter confirms a game number (typing replaces the number offered), F11 switches full screen,\n"
    "F2 or Ctrl+N opens the game menu, F1 the help; in a menu Up and Down choose a row and Enter or\n"
    "Space takes it.\n"
    "Playing by keys: the arrows and Tab (Shift+Tab back) move a ring over the columns, free cells\n"
    "and foundations; on a column Up and Down first choose how many cards of its run it covers.\n"
    "Space or Enter picks the cards up; on another pile it puts them there as a drag would, on their\n"
    "own pile it puts them back, and so does Escape. A click hides the ring; any of these keys\n"
    "shows it again.\n"
    "H shows the next move of a winning line (the card and where it goes blink), R undoes back to\n"
    "the last position that could still be won. The window title says whether the position can\n"
    "still be won.\n"
    "\n"
    "Options:\n"
    "  --print-deal N          print game N as eight lines, one per column, row 0 first, in solver\n"
    "                          notation (rank A 2-9 T J Q K, then suit C D H S), and exit\n"
    "  --solve N | FIRST..LAST print a winning line of game N (or of each game, after a line #N),\n"
    "                          one move a line: columns 1-8, free cells a-d, foundations h, e.g.\n"
    "                          3a 1h a5 52, and 13v2 for 2 cards onto an empty column; prints\n"
    "                          unsolvable (exit 1) or gave up (exit 3) when there is none\n"
    "  --print-daily YYYY-MM-DD\n"
    "                          print that day's two daily game numbers, one per line, and exit\n"
    "  --data-dir DIR          keep saved game, records and settings in DIR\n"
    "                          (default: $XDG_DATA_HOME/freecell/ or ~/.local/share/freecell/)\n"
    "  --lang CODE             language of the texts (zh for Chinese, anything else English;\n"
    "                          default: from the locale)\n"
    "  --headless              run without a window or sound device\n"
    "  --frames N              with --headless: run N frames of 1/60 s (default 240)\n"
    "  --screenshot FILE       with --headless: save the last frame as a PNG\n"
    "  --size WxH              with --headless: the picture size in pixels (default 640x1136)\n"
    "  --show-redraws          outline each part of the window as it is redrawn\n"
    "  --verbose               write the game's log to stderr (also when FREECELL_LOG=1)\n"
    "  --help                  show this text\n"
    "\n"
    "The printing options go one at a time and without the options of play. Output that cannot be\n"
    "written (a full disk, a closed pipe) is said on stderr and ends the command with exit status 4.\n"
    "A headless run ends the way closing the window does: the game is saved first, also when it is\n"
    "stopped by SIGINT or SIGTERM. Only one copy of the game can use a data directory at a time.\n"
    "The assets are looked for in ../share/freecell/assets beside the program, then in the source tree\n"
    "it was built from; the game itself, loaded to play, in ../lib/freecell/, then beside the program.\n";

namespace {

// Compared with last - first by >=, so 1..1000000 (difference 999999) passes and 1..1000001 is
// refused. The error message spells the number out again.
constexpr long long kMaxSolveRange = 1000000;

// A plain range test doesn't depend on the locale and, unlike std::isdigit, is defined for
// negative char values.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Exactly `digits` decimal digits.
bool fixedDigits(std::string_view text, int& out) {
    if (text.empty()) return false;
    // Checked before parseInteger, which would accept a leading '-': "-001" has the four
    // characters of a year but is refused here.
    for (char c : text) {
        if (!isDigit(c)) return false;
    }
    long long v = 0;
    // The caller's slice sets the length, 4 or 2 characters, so 99999 is never the limit that
    // decides. Leading zeros are fine: "0007" gives 7.
    if (!parseInteger(text, 0, 99999, v)) return false;
    out = static_cast<int>(v);
    return true;
}

// "N" or "FIRST..LAST", game numbers that fit an int.
bool parseGames(std::string_view text, long long& first, long long& last, bool& range) {
    // The bounds of a 32-bit int, so the caller's casts to int lose nothing.
    constexpr long long kMin = -2147483647LL - 1, kMax = 2147483647LL;
    // Splits at the first "..": "5..9" gives "5" and "9". "1...3" leaves ".3" and "..9" leaves an
    // empty first half, both refused by parseInteger.
    const size_t dots = text.find("..");
    range = dots != std::string_view::npos;
    // first may already be written when the second half fails, so the outputs count only when the
    // result is true.
    if (range)
        return parseInteger(text.substr(0, dots), kMin, kMax, first) &&
               parseInteger(text.substr(dots + 2), kMin, kMax, last);
    if (!parseInteger(text, kMin, kMax, first)) return false;
    // One game becomes a range of one, so the caller's checks of order and length serve both
    // forms.
    last = first;
    return true;
}

// month must already be 1 to 12, since it indexes the table.
int daysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024 and 2000 are leap years; 1900 is not, being divisible by 100 but not by 400.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

} // namespace

// Both bounds are inclusive, and out is left untouched on failure.
bool parseInteger(std::string_view text, long long min, long long max, long long& out) {
    // No sign other than '-', no spaces, nothing after the digits.
    const size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    // The size test comes first so that text[start] exists: it stops both "" and a lone "-".
    if (text.size() <= start || !isDigit(text[start])) return false;
    long long v = 0;
    // from_chars works on a pointer range and needs no terminating null, so slices of a longer
    // text can be passed.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    // "12x" parses as 12 but leaves end short of the text's end; a number too big for long long
    // sets error instead.
    if (error != std::errc() || end != text.data() + text.size() || v < min || v > max) return false;
    out = v;
    return true;
}

bool parseDate(std::string_view text, int& year, int& month, int& day) {
    // The length test must come first: it makes the two dash positions and the slices below valid.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    int y = 0, m = 0, d = 0;
    if (!fixedDigits(text.substr(0, 4), y) || !fixedDigits(text.substr(5, 2), m) ||
        !fixedDigits(text.substr(8, 2), d))
        return false;
    // The month is tested before daysInMonth uses it. 2023-02-29 fails here, as 29 > 28.
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return false;
    year = y;
    month = m;
    day = d;
    return true;
}

bool parseSize(std::string_view text, int& width, int& height) {
    // Only a lower-case x separates. In "640x480x2" the second x stays in the right half, which
    // parseInteger then refuses.
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    long long w = 0, h = 0;
    // Digits only on both sides: no sign, no spaces, nothing after.
    if (text.substr(0, x).find('-') != std::string_view::npos ||
        text.substr(x + 1).find('-') != std::string_view::npos)
        return false;
    if (!parseInteger(text.substr(0, x), 64, 8192, w) || !parseInteger(text.substr(x + 1), 64, 8192, h))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine result;
    Options& o = result.options;
    // Returns a copy that also holds the options read so far, so a caller has to look at error
    // before using them.
    auto fail = [&result](std::string message) {
        result.error = std::move(message);
        return result;
    };
    bool help = false;
    std::string action;  // the option that chose a command-line mode
    std::string forPlay; // the first option that only playing uses
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option with a value must be listed here as well as have its branch below; otherwise
        // its value stays empty and the next argument is read as an option.
        const bool takesValue = arg == "--print-deal" || arg == "--solve" || arg == "--print-daily" ||
                                arg == "--data-dir" || arg == "--lang" || arg == "--frames" ||
                                arg == "--screenshot" || arg == "--size";
        if (takesValue && i + 1 >= args.size()) return fail(arg + " needs a value");
        // Advancing i here keeps the loop from reading the value as an option of its own.
        const std::string value = takesValue ? args[++i] : std::string();
        const bool isAction = arg == "--print-deal" || arg == "--solve" || arg == "--print-daily";
        // The same action twice is refused too, so "--solve 1 --solve 2" is an error.
        if (isAction && !action.empty())
            return fail(std::string(action).append(" and ").append(arg).append(" do not go together"));
        if (isAction) action = arg;
        // Only the first is kept, to be named in the message after the loop.
        if (forPlay.empty() && !isAction && arg != "--help" && arg != "-h" && arg != "--verbose")
            forPlay = arg;
        long long n = 0;
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--print-deal") {
            if (!parseInteger(value, -2147483647LL - 1, 2147483647LL, n))
                return fail("--print-deal needs a game number");
            o.action = Options::Action::PrintDeal;
            o.dealNumber = static_cast<int>(n);
        } else if (arg == "--solve") {
            long long first = 0, last = 0;
            if (!parseGames(value, first, last, o.solveRange))
                return fail("--solve needs a game number or a range FIRST..LAST");
            if (last < first) return fail("--solve range FIRST..LAST needs FIRST <= LAST");
            // Both ends fit an int, so the difference can't overflow a long long.
            if (last - first >= kMaxSolveRange) return fail("--solve range is limited to 1000000 games");
            o.action = Options::Action::Solve;
            o.solveFirst = static_cast<int>(first);
            o.solveLast = static_cast<int>(last);
        } else if (arg == "--print-daily") {
            if (!parseDate(value, o.year, o.month, o.day))
                return fail("--print-daily needs a real date from 0001-01-01 to 9999-12-31 as YYYY-MM-DD");
            o.action = Options::Action::PrintDaily;
        } else if (arg == "--data-dir") {
            // An empty name would quietly fall back to the default folder.
            if (value.empty()) return fail("--data-dir needs a folder name");
            o.dataDir = value;
        } else if (arg == "--lang") {
            o.language = value;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--show-redraws") {
            o.showRedraws = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--frames") {
            // The upper limit also fits a 32-bit long, so the cast below is exact on every
            // platform.
            if (!parseInteger(value, 1, 100000000LL, n))
                return fail("--frames needs a number from 1 to 100000000");
            o.frames = static_cast<long>(n);
        } else if (arg == "--screenshot") {
            if (value.empty()) return fail("--screenshot needs a file name");
            o.screenshot = value;
        } else if (arg == "--size") {
            if (!parseSize(value, o.width, o.height))
                return fail("--size needs WxH with each side from 64 to 8192, e.g. 1080x1920");
        } else {
            return fail("unknown option " + arg);
        }
    }
    // Help is shown for any line that reads well; a printing mode takes no option of play, which it
    // would ignore.
    if (help) {
        // Replaces an action chosen earlier on the line, and returns before the combination
        // checks.
        o.action = Options::Action::Help;
        return result;
    }
    // "--lang zh --solve 5" and "--solve 5 --lang zh" both end here with "--lang is for playing,
    // not for --solve".
    if (!action.empty() && !forPlay.empty()) return fail(forPlay + " is for playing, not for " + action);
    // Tested after the loop because --headless may follow --screenshot.
    if (!o.headless && !o.screenshot.empty()) return fail("--screenshot goes with --headless");
    return result;
}

} // namespace desktop
