// The table's layout arithmetic and the choice of the pile a dropped card goes to.
#include "TableLayout.h"

#include "ClosestFit.h"

#include <algorithm>

// Does the arithmetic for a table whose eight columns share the window's width evenly, and picks
// the pile for dropped cards. Positions are top-left corners while rectangles start at the bottom
// left, so going from one to the other subtracts a height. The drop choice offers target
// rectangles to a closest-fit search, columns first, and checks the run's length only against the
// column that wins.
bool LayoutRect::intersects(const LayoutRect& o) const {
    return !(maxX() < o.x || o.maxX() < x || maxY() < o.y || o.maxY() < y);
}

LayoutRect LayoutRect::unionWith(const LayoutRect& o) const {
    const float x0 = std::min(x, o.x);
    const float y0 = std::min(y, o.y);
    const float x1 = std::max(maxX(), o.maxX());
    const float y1 = std::max(maxY(), o.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

TableLayout::TableLayout(float windowWidth, float windowHeight, float cardWidth, float cardHeight)
    : width_(windowWidth), height_(windowHeight), cardWidth_(cardWidth), cardHeight_(cardHeight) {}

// A window 800 wide puts column 0 at 50 and column 7 at 750.
float TableLayout::columnCentreX(int column) const {
    return (static_cast<float>(column) + 0.5f) * width_ * 0.125f;
}

LayoutPoint TableLayout::laidPosition(int column, int row) const {
    return laidPosition(column, row, cardWidth_, cardHeight_);
}

// columnsTop is the centre line of row 0, not its upper edge: at window height 600 it is 404, so a
// card 100 high has its top at 454 in row 0 and at 354 in row 2.
LayoutPoint TableLayout::laidPosition(int column, int row, float w, float h) const {
    return {columnCentreX(column) - w * 0.5f, columnsTop() - kRowStep * static_cast<float>(row) + h * 0.5f};
}

LayoutPoint TableLayout::foundationSlotPosition(int index) const {
    const LayoutPoint o = foundationOrigin();
    return {o.x + static_cast<float>(index) * kSlotStep, o.y};
}

LayoutPoint TableLayout::cellSlotPosition(int index) const {
    const LayoutPoint o = cellOrigin();
    return {o.x + static_cast<float>(index) * kSlotStep, o.y};
}

// The card's size sets only the bottom-left corner; the extent is fixed, so the target matches the
// card's outline only for a card of 72 by 100.
LayoutRect TableLayout::emptyColumnTarget(int column, float w, float h) const {
    return {columnCentreX(column) - w * 0.5f, columnsTop() - h * 0.5f, kSlotRectWidth, kSlotRectHeight};
}

LayoutRect TableLayout::slotTarget(const LayoutPoint& slot, float cardHeight) {
    return {slot.x, slot.y - cardHeight, kSlotRectWidth, kSlotRectHeight};
}

DropChoice TableLayout::chooseDrop(const TableState& state, int code, int count, const LayoutRect& card,
                                   float cardW, float cardH,
                                   const std::array<std::optional<LayoutRect>, 8>& columnTops) const {
    DropChoice choice;
    ClosestFit column(card);
    for (int c = 0; c < 8; ++c) {
        if (!state.columnAccepts(c, code)) continue;
        if (state.columns[c].empty())
            column.offer(c, emptyColumnTarget(c, cardW, cardH));
        else if (columnTops[c])
            column.offer(c, *columnTops[c]);
    }
    if (column.index() >= 0) {
        if (count <= state.howManyCardsCanMoveInOnceSuperMove(column.index())) {
            choice.to = {PileRef::Column, column.index()};
            return choice;
        }
        // The flag stays set on return, which tells a run that is too long from one that fits
        // nowhere.
        choice.overLimit = true;
    }
    if (count != 1) return choice;
    for (const bool foundations : {true, false}) {
        ClosestFit slot(card);
        for (int i = 0; i < 4; ++i) {
            if (foundations ? !state.foundationAccepts(i, code) : !state.cellFree(i)) continue;
            slot.offer(i, slotTarget(foundations ? foundationSlotPosition(i) : cellSlotPosition(i), cardH));
        }
        if (slot.index() >= 0) {
            choice.to = {foundations ? PileRef::Foundation : PileRef::Cell, slot.index()};
            return choice;
        }
    }
    return choice;
}
