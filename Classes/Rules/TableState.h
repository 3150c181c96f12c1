// The piles of a FreeCell table and the game's rules on them: queries, what may go where, the tap
// destination, applying a move, the auto-complete pick and the plan of an undo. No drawing here.
#pragma once

#include "CardCodes.h"
#include "FreeCellDealer.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// One pile of the table: a foundation, a column or a free cell with its index.
struct PileRef {
    enum Kind { None, Foundation, Column, Cell };

    Kind kind = None;
    int index = -1;

    bool valid() const { return kind != None; }
    bool operator==(const PileRef&) const = default;
};

// Where a tap sends the picked cards; kind None means the move is refused.
using TapChoice = PileRef;

struct MoveOutcome {
    bool moved = false;   // false: the move was refused and nothing changed
    bool counted = false; // the move counter goes up (false only for free cell to free cell)
    std::string record;   // the history record (appended to history when recording)
};

// A card auto-complete plays next.
struct AutoMove {
    int code = kNoCard;
    PileRef from; // a free cell or a column (its top card)
    int foundation = -1;
};

// What undoing the last history record does. cards may be empty (malformed record, card not found);
// the record is still removed (and the undo counted) whenever hasRecord is set.
struct UndoPlan {
    bool hasRecord = false;
    std::vector<int> cards;      // cards going back, in their order
    PileRef from;                // where they lie before the undo
    PileRef to;                  // the free cell or column the record names
    int firstRow = 0;            // column destination: row of the first card once back
    bool fromFoundation = false; // taken off a foundation (the undo costs more)
    int moveDelta = 0;           // added to the move count: 1, or 0 for a free-cell-to-free-cell move
};

struct TableState {
    std::array<std::vector<int>, 4> foundations;
    std::array<int, 4> freeCells{kNoCard, kNoCard, kNoCard, kNoCard};
    std::array<std::vector<int>, 8> columns;
    std::vector<std::string> history;

    static TableState fromDeal(int gameCode);
    void clear();

    // ---- where cards are ----
    // Foundation whose top card is code, else -1 (a card lower in a foundation is not found).
    int cardInFoundationIndex(int code) const;
    int cardInCellIndex(int code) const;
    // (column, row) of the card, or (-1, -1).
    IntPoint cardInTableauIndex(int code) const;
    // The card at (column, row) heads a run down to the column's end, each card one lower and of the
    // other colour. False for a point outside the tableau.
    bool isCardInTableauInSeq(const IntPoint& point) const;
    // (empty cells + 1) * 2^(empty columns other than column); a column outside 0..7 counts all eight.
    int howManyCardsCanMoveInOnceSuperMove(int column) const;
    int foundationCardCount() const;
    bool isWon() const { return foundationCardCount() == kCardCount; }
    // Every card code 0..51 appears exactly once and every foundation is built up from its ace in one suit.
    bool isConsistent() const;

    // ---- what may go where ----
    bool foundationAccepts(int index, int code) const;
    // Empty, or the top card is one face value higher and of the other colour; the run limit is apart.
    bool columnAccepts(int index, int code) const;
    bool cellFree(int index) const;
    // The cards a touch on code picks up, top to bottom: the card alone from a free cell, the run from
    // it to the column's end when it heads one, else nothing.
    std::vector<int> movableRunFrom(int code) const;
    // Every column with two or more cards is one run from row 0; free cells are not looked at.
    bool isOrdered() const;

    // ---- choices ----
    // A tap on count cards headed by code: a foundation, else a non-empty column, else an empty
    // column, else a free cell; free cells only when no column fits at all.
    TapChoice chooseTapDestination(int code, int count) const;
    // The last of (free cells 0..3, then column tops 0..7) that some foundation accepts.
    std::optional<AutoMove> autoCompletePick() const;
    // Cards of the suit (0..3 in the order "cdhs") on the foundations.
    int homeCount(int suit) const;
    // A foundation takes the card and no column can still need it: an ace, a two, or a card whose two
    // cards of the other colour one rank lower are both home.
    bool isSafeHome(int code) const;
    // The first of (free cells 0..3, then column tops 0..7) that is safe to play home.
    std::optional<AutoMove> safeHomePick() const;

    // ---- changes ----
    // Moves the run picked by code to the destination when the rules allow it, taking it off its
    // source; with record set the move record is appended to history.
    MoveOutcome applyMove(int code, PileRef to, bool record = true);
    UndoPlan planUndo() const;
    // Plans the undo of the last record, carries it out on the piles and removes the record.
    UndoPlan undoLastMove();
};
