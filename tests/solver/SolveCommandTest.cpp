// `freecell --solve`: the printed lines, read back as exchange notation, are legal moves that win each
// deal; the exit statuses.
#include "SolverNotation.h"
#include "TableState.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Each test runs the built program through a shell and judges it by its text and exit status
// alone. solveCommand collects both in a CommandRun and linesOf splits the text. The range test
// then replays the lines on a TableState of its own, one deal after another, so a win counts only
// if the table's rules accept each move.
struct CommandRun {
    int status = -1;
    std::string output; // stdout and stderr together
};

CommandRun solveCommand(const std::string& argument) {
    // popen's pipe carries stdout only, so 2>&1 sends error text the same way. The quotes keep the
    // argument one word; it must hold no single quote itself.
    const std::string command = std::string(FREECELL_PROGRAM) + " --solve '" + argument + "' 2>&1";
    CommandRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    // pclose gives a wait status, not the exit code. Death by a signal leaves -1, as does a pipe
    // that would not open.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(SolveCommand, EveryLineOfARangeIsALegalMoveAndEachDealEndsWon) {
    constexpr int kFirst = 1, kLast = 30;
    const CommandRun run = solveCommand(std::to_string(kFirst) + ".." + std::to_string(kLast));
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> lines = linesOf(run.output);
    std::size_t at = 0;
    int countedMoves = 0;
    for (int game = kFirst; game <= kLast; ++game) {
        SCOPED_TRACE(game);
        ASSERT_LT(at, lines.size());
        ASSERT_EQ(lines[at++], "#" + std::to_string(game));
        TableState table = TableState::fromDeal(game);
        // The next header ends a deal's moves; the bound is tested before the line is read.
        for (; at < lines.size() && lines[at][0] != '#'; ++at) {
            ASSERT_TRUE(playNotation(table, lines[at])) << "move " << lines[at];
            countedMoves += lines[at].find('v') != std::string::npos;
        }
        EXPECT_TRUE(table.isWon());
    }
    EXPECT_EQ(at, lines.size());
    EXPECT_GT(countedMoves, 0) << "the sample should include runs moved to empty columns";
}

TEST(SolveCommand, ProvesDeal11982UnsolvableAlsoInsideARange) {
    const CommandRun one = solveCommand("11982");
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(one.output, "unsolvable\n");

    const CommandRun range = solveCommand("11982..11983");
    EXPECT_EQ(range.status, 1) << "one deal without a win, none given up";
    const std::vector<std::string> lines = linesOf(range.output);
    // Two headers, one verdict and at least one move for 11983.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "#11982");
    EXPECT_EQ(lines[1], "unsolvable");
    EXPECT_EQ(lines[2], "#11983");
}

} // namespace
