// What every table layout answers, whatever the window's shape: slots, card positions, the pile under a
// point, drop targets and the outlines the keyboard ring and the hint light up.
#pragma once

#include "TableLayout.h"
#include "TableState.h"

#include <array>
#include <optional>

// How a column's cards are fanned: how many there are, and how many rows from the second one on lie at
// the squeezed step from the row above (0: the column is spread).
struct ColumnFan {
    int length = 0;
    int squeezedRows = 0;
    bool operator==(const ColumnFan&) const = default;
};

// The squeezed rows of each column, kept by the table between taps (a tap on a covered card squeezes
// or spreads its column).
using ColumnSqueeze = std::array<int, 8>;

// What lies under a point: a pile, and for a column the row of the card hit (-1: its empty slot; for a
// foundation or free cell always -1).
struct LayoutHit {
    PileRef pile;
    int row = -1;
    bool operator==(const LayoutHit&) const = default;
};

// Coordinates are the table's units, origin at the bottom left; every position is a card's or slot's
// top-left corner, as the sprites are anchored.
class TableGeometry {
  public:
    TableGeometry() = default;
    TableGeometry(const TableGeometry&) = default;
    TableGeometry& operator=(const TableGeometry&) = default;
    virtual ~TableGeometry() = default;

    virtual float windowWidth() const = 0;
    virtual float windowHeight() const = 0;
    // The size cards are shown at.
    virtual float cardWidth() const = 0;
    virtual float cardHeight() const = 0;
    virtual LayoutPoint foundationSlotPosition(int index) const = 0;
    virtual LayoutPoint cellSlotPosition(int index) const = 0;
    // Card `row` of column `column` fanned as `fan` says; row 0 lies on the column's slot.
    virtual LayoutPoint cardPosition(int column, int row, const ColumnFan& fan) const = 0;
    // Where each dealt card starts its flight: below the window's bottom edge.
    virtual LayoutPoint dealStart() const = 0;
    // Where cards dropped with bounding box `card` go (the rules of a drop: the closest fitting column,
    // then for one card a foundation, then a free cell).
    virtual DropChoice chooseDrop(const TableState& state, const ColumnSqueeze& squeeze, int code, int count,
                                  const LayoutRect& card) const;

    LayoutPoint columnSlotPosition(int column) const { return cardPosition(column, 0, {}); }
    // A tap on the covered card at (column, row): a spread column squeezes its covered rows, down to the
    // movable run at its end, and a squeezed one spreads. The column's squeezed rows after the tap; a
    // movable card, or a column of fewer than two cards, leaves them as they are.
    static int squeezeAfterTap(const TableState& state, const ColumnSqueeze& squeeze, int column, int row);
    static ColumnFan fanOf(const TableState& state, const ColumnSqueeze& squeeze, int column);
    LayoutPoint cardPosition(const TableState& state, const ColumnSqueeze& squeeze, int column,
                             int row) const;
    // The outline of a card (or slot) with its top-left corner at `topLeft`.
    LayoutRect cardRect(const LayoutPoint& topLeft) const;
    // A foundation's or free cell's slot, or a column's (row 0).
    LayoutRect slotRect(const PileRef& pile) const;
    // Where a card put onto `to` lies: the slot, or the row after a column's last card. A column that
    // grows may tighten, so the cards above it move too: lay them out again from cardPosition.
    LayoutPoint landingPosition(const TableState& state, const ColumnSqueeze& squeeze,
                                const PileRef& to) const;
    // The card or slot under a point; a column's cards overlap, the one lying on top (the higher row)
    // wins. pile.kind None: the felt.
    LayoutHit hitTest(const TableState& state, const ColumnSqueeze& squeeze, const LayoutPoint& point) const;
    // The outline of the last `depth` cards of a column (the keyboard ring), or of a foundation's or
    // free cell's slot; an empty column, or a depth of 0, gives the slot.
    LayoutRect pileRect(const TableState& state, const ColumnSqueeze& squeeze, const PileRef& pile,
                        int depth) const;
    // The outline of card `code` with the cards below it in its column (what the hint lights), or of
    // the card alone in a free cell or on a foundation; none for a card not on the table.
    std::optional<LayoutRect> runRect(const TableState& state, const ColumnSqueeze& squeeze, int code) const;
    // What the hint lights where a move goes: the top card of the pile, or its slot when empty.
    LayoutRect targetRect(const TableState& state, const ColumnSqueeze& squeeze, const PileRef& to) const;
};
