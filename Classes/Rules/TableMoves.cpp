// Carrying out a move on the piles and planning/carrying out the undo of the last recorded move.
#include "MoveRecord.h"
#include "TableState.h"

#include <algorithm>

namespace {
bool inRangeCell(int index) {
    return index >= 0 && index < 4;
}
} // namespace

// Everything that can refuse the move is checked before the first pile changes, so a refusal
// returns an empty outcome and leaves the table as it was.
MoveOutcome TableState::applyMove(int code, PileRef to, bool record) {
    // The run is a copy, so it stays usable after the source pile is cut.
    const std::vector<int> run = movableRunFrom(code);
    const int count = static_cast<int>(run.size());
    if (count == 0) return {};

    bool allowed = false;
    switch (to.kind) {
    case PileRef::Foundation:
        allowed = count == 1 && foundationAccepts(to.index, code);
        break;
    case PileRef::Cell:
        allowed = count == 1 && cellFree(to.index);
        break;
    case PileRef::Column:
        // The destination is passed to the limit because an empty column being moved into does not
        // count as spare room. A run cannot land on its own column: its last card is never one
        // higher than its first.
        allowed = columnAccepts(to.index, code) && count <= howManyCardsCanMoveInOnceSuperMove(to.index);
        break;
    case PileRef::None:
        break;
    }
    if (!allowed) return {};

    MoveOutcome outcome;
    outcome.moved = true;
    const int fromCell = cardInCellIndex(code);
    if (fromCell >= 0) {
        outcome.record = buildMoveRecord(code, fromCell);
        freeCells[fromCell] = kNoCard;
    } else {
        // The position has to be read while the cards still lie there, since both the record and
        // the cut need it.
        const IntPoint at = cardInTableauIndex(code);
        outcome.record = buildMoveRecord(code, at, count);
        // A movable run reaches to the column's end, so shortening the column to the row of its
        // first card removes exactly the run. Row 5 of a 7-card column leaves 5 cards.
        columns[at.x].resize(at.y);
    }
    outcome.counted = !(fromCell >= 0 && to.kind == PileRef::Cell);

    switch (to.kind) {
    case PileRef::Foundation:
        foundations[to.index].push_back(code);
        break;
    case PileRef::Cell:
        freeCells[to.index] = code;
        break;
    case PileRef::Column:
        columns[to.index].insert(columns[to.index].end(), run.begin(), run.end());
        break;
    case PileRef::None:
        break;
    }
    if (record) history.push_back(outcome.record);
    return outcome;
}

// The record tells only where the cards came from. Where they lie now is searched for afresh, in
// the order column, free cell, foundation top. The plan changes nothing itself, so a caller can
// read it before undoLastMove carries it out.
UndoPlan TableState::planUndo() const {
    UndoPlan plan;
    if (history.empty()) return plan;
    plan.hasRecord = true;

    bool notCounted = false;
    // A record that cannot be read, names no pile, or would cover another card moves nothing.
    if (const auto record = parseMoveRecord(history.back())) {
        const int code = record->code;
        const int fi = cardInFoundationIndex(code);
        const int ci = cardInCellIndex(code);
        const IntPoint tp = cardInTableauIndex(code);

        if (record->source == MoveRecord::FromCell) {
            const int s = record->cell;
            // The cell may already hold the very card that goes back; only a different card blocks
            // the undo.
            const bool landingFree = inRangeCell(s) && (freeCells[s] == kNoCard || freeCells[s] == code);
            if (landingFree) {
                if (tp.x >= 0) {
                    plan.from = {PileRef::Column, tp.x};
                } else if (ci >= 0) {
                    plan.from = {PileRef::Cell, ci};
                    // Mirrors applyMove, which does not count a move from cell to cell, so its
                    // undo adds nothing to the count either.
                    notCounted = true;
                } else if (fi >= 0) {
                    plan.from = {PileRef::Foundation, fi};
                    plan.fromFoundation = true;
                }
                if (plan.from.valid()) {
                    plan.cards = {code};
                    plan.to = {PileRef::Cell, s};
                }
            }
        } else {
            const int c = record->at.x;
            if (c >= 0 && c < 8) {
                if (tp.x >= 0) {
                    const auto& column = columns[tp.x];
                    // The recorded count is cut to what the column really holds: row 7 of a 9-card
                    // column with count 5 yields two cards. A negative count is taken as 0 and
                    // leaves the plan without cards.
                    const std::size_t end =
                        std::min(column.size(), static_cast<std::size_t>(tp.y) +
                                                    static_cast<std::size_t>(std::max(record->count, 0)));
                    plan.cards.assign(column.begin() + tp.y, column.begin() + end);
                    plan.from = {PileRef::Column, tp.x};
                } else if (ci >= 0) {
                    plan.cards = {code};
                    plan.from = {PileRef::Cell, ci};
                } else if (fi >= 0) {
                    plan.cards = {code};
                    plan.from = {PileRef::Foundation, fi};
                    plan.fromFoundation = true;
                }
                if (!plan.cards.empty()) {
                    plan.to = {PileRef::Column, c};
                    // When the cards lie in the column they return to, they leave it before being
                    // added again. With 7 cards of which 2 leave, the first one lands in row 5,
                    // not 7.
                    const std::size_t leaving = plan.from == plan.to ? plan.cards.size() : 0;
                    plan.firstRow = static_cast<int>(columns[c].size() - leaving);
                } else {
                    plan.from = {};
                }
            }
        }
    }

    // Stays 1 for a record that moves nothing, because the undo is still counted.
    plan.moveDelta = notCounted ? 0 : 1;
    return plan;
}

UndoPlan TableState::undoLastMove() {
    UndoPlan plan = planUndo(); // not const: returned by move
    if (!plan.hasRecord) return plan;
    if (!plan.cards.empty()) {
        switch (plan.from.kind) {
        case PileRef::Column: {
            auto& column = columns[plan.from.index];
            // The plan names only the column, so the row is looked up again. Erasing by position
            // and length leaves cards lying below the group in place.
            const IntPoint at = cardInTableauIndex(plan.cards.front());
            const auto first = column.begin() + at.y;
            column.erase(first, first + static_cast<std::ptrdiff_t>(plan.cards.size()));
            break;
        }
        case PileRef::Cell:
            // The source is emptied before the destination is filled. In the other order, a card
            // going back to the cell it is already in would be wiped out.
            freeCells[plan.from.index] = kNoCard;
            break;
        case PileRef::Foundation:
            // planUndo finds a foundation card only when it is on top, so the popped card is the
            // one in the plan.
            foundations[plan.from.index].pop_back();
            break;
        case PileRef::None:
            break;
        }
        if (plan.to.kind == PileRef::Cell) {
            freeCells[plan.to.index] = plan.cards.front();
        } else {
            auto& column = columns[plan.to.index];
            column.insert(column.end(), plan.cards.begin(), plan.cards.end());
        }
    }
    // The record goes even when no card moved; otherwise an unreadable one would block all the
    // earlier moves from being undone.
    history.pop_back();
    return plan;
}
