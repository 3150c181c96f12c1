// Card codes (suit * 16 + rank), their names and IntPoint, the (column, row) of a card on the table.
#pragma once

#include <string>

// A pair of ints; the table uses it as (column, row), (-1, -1) meaning "not in the tableau".
struct IntPoint {
    int x = 0;
    int y = 0;

    IntPoint() = default;
    IntPoint(int px, int py) : x(px), y(py) {}
    IntPoint(const IntPoint&) = default;
    IntPoint& operator=(const IntPoint&) = default;

    void set(int px, int py) {
        x = px;
        y = py;
    }
    bool operator==(const IntPoint&) const = default;
};

constexpr int kNoCard = -1;
constexpr int kCardCount = 52;

constexpr int makeCardCode(int suit, int rank) {
    return suit * 16 + rank;
}

// True for 0..12, 16..28, 32..44 and 48..60; used to check codes read from files.
constexpr bool isValidCardCode(int code) {
    return code >= 0 && code <= 60 && (code & 15) <= 12;
}

// Suit letter from "cdhs"; '?' for a value that is no card, so a bad code never indexes past the table.
char getSuit(int code);
// Face value 1 (ace) .. 13 (king).
int getSymbol(int code);
// "%d%c" of face value and suit letter, e.g. "1c", "10h", "13s"; also the card's picture name without ".png".
std::string getCardName(int code);
// True when the two cards have different colours (diamonds and hearts are red).
bool isSuitVary(int a, int b);
bool isRedCard(int code);
// Two-letter notation used by solvers and deal printouts: rank "A23456789TJQK", suit "CDHS", e.g. "TD".
std::string getSolverCardName(int code);
