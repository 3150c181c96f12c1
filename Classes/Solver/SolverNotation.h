// Moves written in the solver's notation ("3a", "1h", "a5", "52", "13v2"), played on a table.
#pragma once

#include "TableState.h"

#include <string>

// Plays one move written as "3a", "1h", "a5", "52" or "13v2" on the table; false when the text is not
// such a move or the table refuses it. A count is only allowed, and then needed, for more than one
// card going to an empty column; onto a card, the card that fits says how many go.
bool playNotation(TableState& t, const std::string& move);
