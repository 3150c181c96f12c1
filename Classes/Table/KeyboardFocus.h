// Where keyboard play points on the table and what it holds: the focused pile, how deep into a column,
// and the cards picked up. Pure logic on the piles, no drawing or keys.
#pragma once

#include "TableState.h"

// The piles in focus order: the top row left to right (foundations 0..3, then free cells 0..3), then
// columns 0..7. Slot k of the top row lies above column k.
class KeyboardFocus {
  public:
    enum class Step { Left, Right, Up, Down, Next, Previous };

    // What a press of the pick/put key asks for.
    struct Press {
        enum Kind { Nothing, Pick, Put, PutBack };
        Kind kind = Nothing;
        int code = kNoCard; // Pick: the first card taken (the cards below it come along)
        int count = 0;      // Pick: how many cards
        PileRef to;         // Put: where the held cards go
    };

    static constexpr int kPileCount = 16;

    PileRef pile() const { return pile_; }
    // Cards covered by the focus at the bottom of a column (1 elsewhere).
    int depth() const { return depth_; }
    bool holding() const { return heldCode_ != kNoCard; }
    PileRef heldFrom() const { return heldFrom_; }
    int heldCode() const { return heldCode_; }
    int heldCount() const { return heldCount_; }

    // Moves the focus one step on the table as it is. Up and Down first widen and narrow the run a
    // column's focus covers (not while holding); Up past the longest run, or from a column while
    // holding, goes to the slot above, Down from the top row to the column below. Left and Right stay in
    // their row and wrap; Next and Previous walk all sixteen piles and wrap. True when anything changed.
    bool step(Step step, const TableState& table);
    // Puts the focus on a pile with the given depth (held within what the pile allows).
    void focusOn(const PileRef& pile, int depth, const TableState& table);

    // What pressing the pick/put key on the focused pile means: pick up the covered cards (a column's
    // run, a free cell's card), put the held cards there, or put them back when the focus is their own
    // pile. Nothing for an empty pile or a foundation when nothing is held.
    Press press(const TableState& table) const;
    // The cards of a Pick are now held; the focus stays on their pile.
    void hold(const Press& pick, const PileRef& from);
    // Nothing is held any more (put, put back, or taken away by something else).
    void letGo();

    // After the piles changed: the depth held within the column's run, and a hold whose cards are no
    // longer where they were picked up dropped. True when anything changed.
    bool fit(const TableState& table);

    // The longest run at the bottom of the column that moves as one (0 for an empty column).
    static int runLength(const TableState& table, int column);
    // Position of a pile in focus order, and back.
    static int order(const PileRef& pile);
    static PileRef pileAt(int order);
    // The top row as laid out: free cells left of the foundations (the wide table's), or foundations
    // first (the default). Either way slot k of the row lies above column k.
    void setCellsFirst(bool cellsFirst) { cellsFirst_ = cellsFirst; }

  private:
    // order() and pileAt() with the top row as laid out.
    int orderOf(const PileRef& pile) const;
    PileRef pileAtOrder(int order) const;

    bool cellsFirst_ = false;
    PileRef pile_{PileRef::Column, 0};
    int depth_ = 1;
    PileRef heldFrom_;
    int heldCode_ = kNoCard;
    int heldCount_ = 0;
};
