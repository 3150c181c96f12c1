// `freecell --solve N` and `--solve FIRST..LAST`: winning lines of numbered deals in exchange notation.
#pragma once

// Prints the solution of each game of the range; the exit status is 0 when every game was solved,
// 1 when one was proved unsolvable (and none given up), 3 when the search gave up on one, 2 for a bad range.
int runSolveCommand(const char* range);
