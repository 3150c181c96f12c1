// `freecell --solve N` and `--solve FIRST..LAST`: winning lines of numbered deals in exchange notation.
#pragma once

#include "StandardOutput.h"

// Prints the solution of each game from first to last, each after a line #N when asked for as a range;
// the exit status is 0 when every game was solved, 1 when one was proved unsolvable (and none given up),
// 3 when the search gave up on one, StandardOutput::kFailedStatus as soon as the output cannot be
// written. A range is solved on every core and printed in order, each game as soon as it and those
// before it are done.
int runSolveCommand(int first, int last, bool range, desktop::StandardOutput& out);
