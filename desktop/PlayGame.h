// The entry point of the game library that `freecell` loads to play.
#pragma once

#include "CommandLine.h"

namespace desktop {

// The entry's name in the library, and its type.
inline constexpr const char* kPlayGameEntry = "freecell_play_game";
using PlayGameEntry = int (*)(const Options* options);

} // namespace desktop

// Plays as the options say, in a window or headless, and returns the program's exit status.
extern "C" __attribute__((visibility("default"))) int freecell_play_game(const desktop::Options* options);
