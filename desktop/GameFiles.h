// The names of the files the game keeps in its data folder.
#pragma once

#include <string_view>

// True for a file the game itself writes in its data folder (saved game, records, daily games,
// settings, strings, scaled-sheet caches): only the temporaries of these are the game's to remove.
bool isGameFileName(std::string_view name);
