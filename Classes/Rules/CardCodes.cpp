// Card code helpers: suit letters, face values, picture names and solver notation.
#include "CardCodes.h"

#include <cstdio>

namespace {
constexpr char kSuitLetters[] = "cdhs";
constexpr char kSolverSuits[] = "CDHS";
constexpr char kSolverRanks[] = "A23456789TJQK";

// Codes below 0 or from 64 up would index outside the four suit letters. The rank is not looked
// at, so 13, which is no card, still counts as a club.
bool hasSuit(int code) {
    return code >= 0 && (code >> 4) < 4;
}
} // namespace

char getSuit(int code) {
    return hasSuit(code) ? kSuitLetters[code >> 4] : '?';
}

int getSymbol(int code) {
    // The low four bits hold the rank: 25 is 16 + 9, so it gives 10 and the name "10d".
    return (code & 15) + 1;
}

std::string getCardName(int code) {
    char text[16];
    std::snprintf(text, sizeof text, "%d%c", getSymbol(code), getSuit(code));
    return text;
}

bool isRedCard(int code) {
    const char suit = getSuit(code);
    return suit == 'd' || suit == 'h';
}

bool isSuitVary(int a, int b) {
    return isRedCard(a) != isRedCard(b);
}

std::string getSolverCardName(int code) {
    if (!isValidCardCode(code)) return "??";
    return {kSolverRanks[code & 15], kSolverSuits[code >> 4]};
}
