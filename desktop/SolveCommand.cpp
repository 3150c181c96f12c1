// Solves numbered deals for the command line and prints the moves one a line.
#include "SolveCommand.h"

#include "Solver.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr long kMaxRange = 1000000;

// A whole decimal number that fits an int; no sign other than a leading minus, no spaces.
bool parseGame(const std::string& text, int& out) {
    if (text.empty() || text.size() > 11) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] >= '0' && text[i] <= '9') && !(i == 0 && text[i] == '-' && text.size() > 1))
            return false;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno != 0 || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

int refuse(const char* what) {
    std::fprintf(stderr, "freecell: %s\n(see freecell --help)\n", what);
    return 2;
}

// 0 solved, 1 proved unsolvable, 3 given up.
int solveOne(int game) {
    Solver solver(TableState::fromDeal(game));
    std::string out;
    int rc = 3;
    switch (solver.run()) {
    case SolverStatus::Solved:
        for (const SolverMove& m : solver.solution())
            out += m.notation() + '\n';
        rc = 0;
        break;
    case SolverStatus::Unsolvable:
        out = "unsolvable\n";
        rc = 1;
        break;
    default:
        out = "gave up\n";
        break;
    }
    std::fputs(out.c_str(), stdout);
    return rc;
}

} // namespace

int runSolveCommand(const char* range) {
    const std::string text = range ? range : "";
    const std::size_t dots = text.find("..");
    int first = 0, last = 0;
    if (dots == std::string::npos) {
        if (!parseGame(text, first)) return refuse("--solve needs a game number or a range FIRST..LAST");
        return solveOne(first);
    }
    if (!parseGame(text.substr(0, dots), first) || !parseGame(text.substr(dots + 2), last))
        return refuse("--solve needs a game number or a range FIRST..LAST");
    if (last < first) return refuse("--solve range FIRST..LAST needs FIRST <= LAST");
    if (static_cast<long long>(last) - first >= kMaxRange)
        return refuse("--solve range is limited to 1000000 games");
    int rc = 0;
    for (long long game = first; game <= last; ++game) {
        std::printf("#%lld\n", game);
        const int one = solveOne(static_cast<int>(game));
        if (one == 3 || (one == 1 && rc == 0)) rc = one;
    }
    return rc;
}
