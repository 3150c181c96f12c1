// The text record of a move kept in the history, and the decimal-text arithmetic of score and moves.
#pragma once

#include "CardCodes.h"

#include <optional>
#include <string>

// "<code> <cell>" for a card taken from a free cell.
std::string buildMoveRecord(int code, int fromCell);
// "<code> (<column>,<row>)<count>" for cards taken from a column; row is that of the first card.
std::string buildMoveRecord(int code, const IntPoint& from, int count);

struct MoveRecord {
    enum Source { FromCell, FromColumn };

    int code = kNoCard;
    Source source = FromCell;
    int cell = -1;       // FromCell
    IntPoint at{-1, -1}; // FromColumn: column and row of the first card
    int count = 0;       // FromColumn
};

// Reads a record back; nullopt for any text that is not exactly one of the two forms above.
std::optional<MoveRecord> parseMoveRecord(const std::string& text);

// The integer value of a decimal text as "%d" wrote it; leading digits only, 0 when there are none,
// clamped to the int range.
int decimalTextValue(const std::string& text);
// "%d" of the text's value plus delta (clamped to the int range).
std::string addToDecimalText(const std::string& text, int delta);
// "%d" of max(0, value - cost): what an undo does to the score.
std::string chargeDecimalText(const std::string& text, int cost);
