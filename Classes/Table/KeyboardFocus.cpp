// Keyboard play's focus and hold on the piles: stepping between piles, the depth into a column, and
// what a press of the pick/put key means.
#include "KeyboardFocus.h"

#include <algorithm>

namespace {
// Both rows have eight places, four foundations plus four cells above eight columns, so adding or
// subtracting 8 moves between a slot and the column below it.
constexpr int kRowLength = 8;

bool inTopRow(const PileRef& pile) {
    return pile.kind == PileRef::Foundation || pile.kind == PileRef::Cell;
}
} // namespace

// Cell 2 gives 6 and column 3 gives 11. The -1 for None is what focusOn uses to refuse it.
int KeyboardFocus::order(const PileRef& pile) {
    switch (pile.kind) {
    case PileRef::Foundation:
        return pile.index;
    case PileRef::Cell:
        return 4 + pile.index;
    case PileRef::Column:
        return kRowLength + pile.index;
    case PileRef::None:
        break;
    }
    return -1;
}

PileRef KeyboardFocus::pileAt(int position) {
    // The remainder of a negative number is negative in C++, hence the added count: -1 becomes 15,
    // which is column 7, and 16 becomes 0.
    position = ((position % kPileCount) + kPileCount) % kPileCount;
    if (position < 4) return {PileRef::Foundation, position};
    if (position < kRowLength) return {PileRef::Cell, position - 4};
    return {PileRef::Column, position - kRowLength};
}

int KeyboardFocus::orderOf(const PileRef& pile) const {
    const int at = order(pile);
    // With the cells first, a shift by 4 within the row swaps its halves: cell 0 goes from 4 to 0
    // and foundation 0 from 0 to 4. Columns and -1 pass unchanged.
    return cellsFirst_ && at >= 0 && at < kRowLength ? (at + 4) % kRowLength : at;
}

PileRef KeyboardFocus::pileAtOrder(int position) const {
    position = ((position % kPileCount) + kPileCount) % kPileCount;
    // Shifting by 4 twice makes a full row of 8, so the same step also undoes orderOf. The
    // position is wrapped beforehand so that the row test sees 0 to 15.
    return pileAt(cellsFirst_ && position < kRowLength ? (position + 4) % kRowLength : position);
}

int KeyboardFocus::runLength(const TableState& table, int column) {
    if (column < 0 || column >= 8) return 0;
    const int length = static_cast<int>(table.columns[column].size());
    int run = 0;
    // Starts at the last card and moves up until one fails the test: in a column of five it asks
    // for index 4, then 3, and so on.
    while (run < length && table.isCardInTableauInSeq({column, length - run - 1}))
        ++run;
    return run;
}

void KeyboardFocus::focusOn(const PileRef& pile, int depth, const TableState& table) {
    if (order(pile) < 0) return;
    pile_ = pile;
    // Piles other than columns keep this depth of 1, whatever was asked for.
    depth_ = 1;
    if (pile.kind != PileRef::Column) return;
    // While holding, a column shows where the cards go (its top), or on their own column the held run.
    if (holding())
        depth_ = pile == heldFrom_ ? heldCount_ : 1;
    else
        depth_ = std::clamp(depth, 1, std::max(1, runLength(table, pile.index)));
}

// The pile and depth are noted beforehand, so a step that ends where it began, such as Down at
// depth 1 in a column, returns false.
bool KeyboardFocus::step(Step step, const TableState& table) {
    const PileRef before = pile_;
    const int depthBefore = depth_;
    const int at = orderOf(pile_);
    const int rowStart = at < kRowLength ? 0 : kRowLength;
    const int inRow = at - rowStart;
    switch (step) {
    case Step::Left:
        // Adding 7 instead of subtracting 1 keeps the value from going negative: from place 0 it
        // gives 7, the far end of the same row.
        focusOn(pileAtOrder(rowStart + (inRow + kRowLength - 1) % kRowLength), 1, table);
        break;
    case Step::Right:
        focusOn(pileAtOrder(rowStart + (inRow + 1) % kRowLength), 1, table);
        break;
    case Step::Next:
        focusOn(pileAtOrder(at + 1), 1, table);
        break;
    case Step::Previous:
        focusOn(pileAtOrder(at - 1), 1, table);
        break;
    case Step::Up:
        if (inTopRow(pile_)) break;
        // With a run of three, Up goes to depth 2, then 3, and the next Up leaves for the slot
        // above. While holding, it leaves at once.
        if (!holding() && depth_ < runLength(table, pile_.index))
            ++depth_;
        else
            focusOn(pileAtOrder(inRow), 1, table);
        break;
    case Step::Down:
        if (inTopRow(pile_))
            focusOn(pileAtOrder(kRowLength + inRow), 1, table);
        else if (!holding() && depth_ > 1)
            --depth_;
        break;
    }
    return pile_ != before || depth_ != depthBefore;
}

// Decides without changing anything; the pick takes effect when it is passed to hold().
KeyboardFocus::Press KeyboardFocus::press(const TableState& table) const {
    Press p;
    if (holding()) {
        if (pile_ == heldFrom_) {
            p.kind = Press::PutBack;
        } else {
            p.kind = Press::Put;
            p.to = pile_;
        }
        return p;
    }
    if (pile_.kind == PileRef::Cell) {
        const int code = table.freeCells[pile_.index];
        // The default Press has kind Nothing, so an empty cell, an empty column and a foundation
        // all return it as it stands.
        if (code == kNoCard) return p;
        p = {Press::Pick, code, 1, {}};
    } else if (pile_.kind == PileRef::Column) {
        const auto& column = table.columns[pile_.index];
        const int run = runLength(table, pile_.index);
        if (run == 0) return p;
        // The depth may exceed the run if the table changed since it was set, so it is cut to the
        // run. In a column of six, a count of 3 picks the card at index 3.
        const int count = std::min(depth_, run);
        p = {Press::Pick, column[column.size() - static_cast<size_t>(count)], count, {}};
    }
    return p;
}

void KeyboardFocus::hold(const Press& pick, const PileRef& from) {
    if (pick.kind != Press::Pick) return;
    heldFrom_ = from;
    heldCode_ = pick.code;
    heldCount_ = pick.count;
    // Matches the focus to the cards really taken, which may be fewer than the depth before.
    if (pile_ == from && from.kind == PileRef::Column) depth_ = pick.count;
}

void KeyboardFocus::letGo() {
    heldFrom_ = {};
    // This is the field holding() reads, so clearing it is what ends the hold.
    heldCode_ = kNoCard;
    heldCount_ = 0;
}

bool KeyboardFocus::fit(const TableState& table) {
    bool changed = false;
    // The hold is checked before the depth, because dropping it lets the clamp below apply in the
    // same call.
    if (holding()) {
        bool inPlace = false;
        if (heldFrom_.kind == PileRef::Cell) {
            inPlace = table.freeCells[heldFrom_.index] == heldCode_;
        } else if (heldFrom_.kind == PileRef::Column) {
            const auto& column = table.columns[heldFrom_.index];
            // The size is tested first, since subtracting more cards than the column has would
            // wrap the unsigned index.
            inPlace = static_cast<int>(column.size()) >= heldCount_ &&
                      column[column.size() - static_cast<size_t>(heldCount_)] == heldCode_;
        }
        if (!inPlace) {
            letGo();
            changed = true;
        }
    }
    if (pile_.kind == PileRef::Column && !holding()) {
        // An empty column has a run of 0, and the inner max keeps the upper bound from falling
        // below the lower one, which std::clamp does not allow.
        const int fitted = std::clamp(depth_, 1, std::max(1, runLength(table, pile_.index)));
        if (fitted != depth_) {
            depth_ = fitted;
            changed = true;
        }
    }
    return changed;
}
