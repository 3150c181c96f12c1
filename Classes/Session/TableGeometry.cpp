// The answers every table layout shares, built on its slots and card positions.
#include "TableGeometry.h"

#include "ClosestFit.h"

#include <algorithm>

namespace {
// Derives outlines, hits and drop targets from the slot and card positions that a concrete layout
// supplies. Nothing is stored here: the piles and the squeeze come in with each call. For a column
// the two are first turned into a fan, because a card's place may depend on how many cards share
// its column; the fan gives a position, and the position a rectangle. The ring, the hint and the
// drop choice build on those rectangles. A point on an edge counts as inside.
bool contains(const LayoutRect& r, const LayoutPoint& p) {
    return p.x >= r.x && p.x <= r.maxX() && p.y >= r.y && p.y <= r.maxY();
}

bool validColumn(int column) {
    return column >= 0 && column < 8;
}
} // namespace

// The result counts rows from row 1 down to the head of the movable run, since each squeezed row
// is measured from the row above it. In a column of 8 whose run starts at row 5, a tap on row 2
// steps k from 3 to 5 and returns 5; a tap on row 4 returns 5 too.
int TableGeometry::squeezeAfterTap(const TableState& state, const ColumnSqueeze& squeeze, int column,
                                   int row) {
    if (!validColumn(column)) return 0;
    const int length = static_cast<int>(state.columns[column].size());
    // The row's range is checked first, so the sequence test is not asked about a row outside the
    // column.
    if (length < 2 || row < 0 || row >= length || state.isCardInTableauInSeq(IntPoint(column, row)))
        return squeeze[column];
    if (squeeze[column] > 0) return 0;
    int k = row + 1;
    while (k < length && !state.isCardInTableauInSeq(IntPoint(column, k)))
        ++k;
    return k;
}

ColumnFan TableGeometry::fanOf(const TableState& state, const ColumnSqueeze& squeeze, int column) {
    if (!validColumn(column)) return {};
    // A negative count is read as spread; one larger than the column passes through unchanged.
    return {static_cast<int>(state.columns[column].size()), std::max(0, squeeze[column])};
}

LayoutPoint TableGeometry::cardPosition(const TableState& state, const ColumnSqueeze& squeeze, int column,
                                        int row) const {
    return cardPosition(column, row, fanOf(state, squeeze, column));
}

LayoutRect TableGeometry::cardRect(const LayoutPoint& topLeft) const {
    return {topLeft.x, topLeft.y - cardHeight(), cardWidth(), cardHeight()};
}

LayoutRect TableGeometry::slotRect(const PileRef& pile) const {
    switch (pile.kind) {
    case PileRef::Foundation:
        return cardRect(foundationSlotPosition(pile.index));
    case PileRef::Cell:
        return cardRect(cellSlotPosition(pile.index));
    case PileRef::Column:
        return cardRect(columnSlotPosition(pile.index));
    case PileRef::None:
        break;
    }
    return {};
}

LayoutPoint TableGeometry::landingPosition(const TableState& state, const ColumnSqueeze& squeeze,
                                           const PileRef& to) const {
    if (to.kind != PileRef::Column) {
        // maxY adds back the height that cardRect subtracted, which gives the top-left corner
        // again.
        const LayoutRect slot = slotRect(to);
        return {slot.x, slot.maxY()};
    }
    // The fan is that of the column after the put: with 6 cards there now, the new card is row 6
    // of 7. The old length would miss any tightening the extra card causes.
    ColumnFan fan = fanOf(state, squeeze, to.index);
    const int row = fan.length;
    ++fan.length;
    return cardPosition(to.index, row, fan);
}

LayoutHit TableGeometry::hitTest(const TableState& state, const ColumnSqueeze& squeeze,
                                 const LayoutPoint& point) const {
    for (int c = 0; c < 8; ++c) {
        const ColumnFan fan = fanOf(state, squeeze, c);
        // Runs from the last row up, so a covered card is hit only where no later card lies over
        // it.
        for (int r = fan.length - 1; r >= 0; --r)
            if (contains(cardRect(cardPosition(c, r, fan)), point)) return {{PileRef::Column, c}, r};
        if (fan.length == 0 && contains(slotRect({PileRef::Column, c}), point))
            return {{PileRef::Column, c}, -1};
    }
    for (const PileRef::Kind kind : {PileRef::Cell, PileRef::Foundation})
        for (int i = 0; i < 4; ++i)
            if (contains(slotRect({kind, i}), point)) return {{kind, i}, -1};
    return {};
}

LayoutRect TableGeometry::pileRect(const TableState& state, const ColumnSqueeze& squeeze, const PileRef& pile,
                                   int depth) const {
    if (pile.kind != PileRef::Column || !validColumn(pile.index)) return slotRect(pile);
    const ColumnFan fan = fanOf(state, squeeze, pile.index);
    // With 7 cards, a depth of 3 spans rows 4 to 6; a depth beyond the length takes the whole
    // column.
    depth = std::min(depth, fan.length);
    if (depth <= 0) return slotRect(pile);
    const LayoutRect first = cardRect(cardPosition(pile.index, fan.length - depth, fan));
    const LayoutRect last = cardRect(cardPosition(pile.index, fan.length - 1, fan));
    return first.unionWith(last);
}

std::optional<LayoutRect> TableGeometry::runRect(const TableState& state, const ColumnSqueeze& squeeze,
                                                 int code) const {
    if (const int cell = state.cardInCellIndex(code); cell >= 0) return slotRect({PileRef::Cell, cell});
    if (const int f = state.cardInFoundationIndex(code); f >= 0) return slotRect({PileRef::Foundation, f});
    const IntPoint at = state.cardInTableauIndex(code);
    if (!validColumn(at.x)) return std::nullopt;
    // The head at row 6 of a column of 9 gives a depth of 3, itself included.
    const int depth = static_cast<int>(state.columns[at.x].size()) - at.y;
    return pileRect(state, squeeze, {PileRef::Column, at.x}, depth);
}

LayoutRect TableGeometry::targetRect(const TableState& state, const ColumnSqueeze& squeeze,
                                     const PileRef& to) const {
    return pileRect(state, squeeze, to, 1);
}

DropChoice TableGeometry::chooseDrop(const TableState& state, const ColumnSqueeze& squeeze, int code,
                                     int count, const LayoutRect& card) const {
    DropChoice choice;
    ClosestFit column(card);
    for (int c = 0; c < 8; ++c)
        if (state.columnAccepts(c, code)) column.offer(c, pileRect(state, squeeze, {PileRef::Column, c}, 1));
    // Only the closest accepting column is held to the limit; when the run is too long for it, no
    // other column is tried.
    if (column.index() >= 0) {
        if (count <= state.howManyCardsCanMoveInOnceSuperMove(column.index())) {
            choice.to = {PileRef::Column, column.index()};
            return choice;
        }
        choice.overLimit = true;
    }
    if (count != 1) return choice;
    // Each pass has its own fit, so a foundation that fits wins even over a closer free cell.
    for (const bool foundations : {true, false}) {
        ClosestFit slot(card);
        for (int i = 0; i < 4; ++i) {
            if (foundations ? !state.foundationAccepts(i, code) : !state.cellFree(i)) continue;
            slot.offer(i, slotRect({foundations ? PileRef::Foundation : PileRef::Cell, i}));
        }
        if (slot.index() >= 0) {
            choice.to = {foundations ? PileRef::Foundation : PileRef::Cell, slot.index()};
            return choice;
        }
    }
    return choice;
}
