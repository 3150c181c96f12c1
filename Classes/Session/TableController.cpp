// The table's midend: inputs into moves, moves carried out on the piles and the session, and outcomes.
#include "TableController.h"

#include <algorithm>

namespace {
bool isColumn(const PileRef& pile) {
    return pile.kind == PileRef::Column && pile.index >= 0 && pile.index < 8;
}
} // namespace

// Squeeze counts, redo list and automatic marks all describe the piles and history, so they are
// emptied together with them. Marks left over from an earlier game would be matched against the
// new history.
void TableController::clear() {
    state.clear();
    session.clear();
    carried.clear();
    squeezed.fill(0);
    redo_.clear();
    automatic_.clear();
}

// A geometry held in geometry_ wins. Otherwise the portrait layout is built again from `layout` on
// each call, so a changed layout takes effect at once; the reference returned points to a member
// that the next call overwrites.
const TableGeometry& TableController::geometry() const {
    if (geometry_) return *geometry_;
    portrait_ = PortraitLayout(layout);
    return portrait_;
}

LayoutPoint TableController::columnPlace(int column, int row) const {
    return geometry().cardPosition(state, squeezed, column, row);
}

// Looks in the foundations, then the free cells, then the columns, and gives nothing for a card
// found in none of them. The answer follows the piles and squeeze as they are at the call, so
// callers change those first.
std::optional<LayoutPoint> TableController::placeOf(int code) const {
    for (int f = 0; f < 4; ++f) {
        const auto& pile = state.foundations[static_cast<size_t>(f)];
        if (std::find(pile.begin(), pile.end(), code) != pile.end())
            return geometry().foundationSlotPosition(f);
    }
    if (const int cell = state.cardInCellIndex(code); cell >= 0) return geometry().cellSlotPosition(cell);
    if (const IntPoint at = state.cardInTableauIndex(code); at.x >= 0) return columnPlace(at.x, at.y);
    return std::nullopt;
}

LayoutPoint TableController::landingOn(const PileRef& to) const {
    // A missing pile or a column index outside 0 to 7 gives a default point and never reaches the
    // geometry.
    if (to.kind == PileRef::None || (to.kind == PileRef::Column && !isColumn(to))) return {};
    return geometry().landingPosition(state, squeezed, to);
}

// The result is indexed by card code, not by column. Cards outside the columns keep an empty
// entry, which relayColumns reads as "not in a column then", and codes outside the array are
// skipped.
TableController::ColumnPlaces TableController::columnPlaces() const {
    ColumnPlaces places;
    for (int c = 0; c < 8; ++c) {
        const auto& column = state.columns[static_cast<size_t>(c)];
        for (size_t r = 0; r < column.size(); ++r)
            if (column[r] >= 0 && static_cast<size_t>(column[r]) < places.size())
                places[static_cast<size_t>(column[r])] = columnPlace(c, static_cast<int>(r));
    }
    return places;
}

// Slides the cards that stayed in the columns but whose place changed, for instance when the
// spacing did. `before` must be taken ahead of the change, and the flights of the moved cards must
// already be in `out`, since a card with a flight is passed over here.
void TableController::relayColumns(TableOutcome& out, const ColumnPlaces& before) const {
    const ColumnPlaces after = columnPlaces();
    for (size_t code = 0; code < after.size(); ++code) {
        if (!after[code] || !before[code] || *after[code] == *before[code]) continue;
        const bool flying = std::any_of(out.flights.begin(), out.flights.end(), [&](const CardFlight& f) {
            return f.code == static_cast<int>(code);
        });
        if (!flying)
            out.flights.push_back({static_cast<int>(code), *after[code], CardFlight::Slid, false, false});
    }
}

// The piles are not touched: carried cards stay in `state` until a move is applied, which is why
// putting them back needs no change to it.
const std::vector<int>& TableController::pickUp(int code) {
    carried = state.movableRunFrom(code);
    return carried;
}

// The run must have exactly the count asked for: asking for 3 where the run is 4 cards long fails,
// and what was carried before stays as it was.
bool TableController::pickUpRun(int code, int count) {
    std::vector<int> run = state.movableRunFrom(code);
    if (static_cast<int>(run.size()) != count) return false;
    carried = std::move(run);
    return true;
}

void TableController::flyHome(TableOutcome& out, const std::vector<int>& cards, CardFlight::Style style,
                              bool lift) const {
    for (int code : cards)
        if (const std::optional<LayoutPoint> home = placeOf(code))
            out.flights.push_back({code, *home, style, lift, false});
}

TableOutcome TableController::putBack() {
    TableOutcome out;
    if (carried.empty()) return out;
    // The places must be read before `carried` is cleared; as picking up left the piles alone,
    // placeOf still finds where each card came from.
    flyHome(out, carried, CardFlight::Carried, false);
    carried.clear();
    return out;
}

// Only decides: nothing on the table changes until the result goes through execute. The first
// switch takes the inputs that need no carried cards, the second those that send the carried run
// somewhere.
TableMove TableController::interpret(const PlayInput& input) const {
    TableMove move;
    switch (input.kind) {
    case PlayInput::AutoStep:
        move.kind = TableMove::AutoStep;
        return move;
    case PlayInput::Undo:
        move.kind = TableMove::Undo;
        return move;
    case PlayInput::Redo:
        move.kind = TableMove::Redo;
        return move;
    case PlayInput::TouchDown:
        move.kind = TableMove::StartClock;
        return move;
    case PlayInput::Frame:
        move.kind = TableMove::Step;
        move.dt = input.dt;
        return move;
    case PlayInput::Landed:
        move.kind = TableMove::Land;
        return move;
    default:
        break;
    }
    // With nothing in hand, a tap, drop or key yields the move as constructed, with no cards and
    // no destination.
    if (carried.empty()) return move;
    move.kind = TableMove::Carry;
    move.cards = carried;
    const int code = carried.front();
    const int count = static_cast<int>(carried.size());
    switch (input.kind) {
    case PlayInput::Tap:
        move.to = state.chooseTapDestination(code, count);
        move.sound = "flingcard1.wav";
        break;
    case PlayInput::Drop: {
        const DropChoice drop = geometry().chooseDrop(state, squeezed, code, count, input.box);
        move.to = drop.to;
        move.overLimit = drop.overLimit;
        move.sound = "dropcard.wav";
        break;
    }
    case PlayInput::Put:
        move.to = input.to;
        // As for a drop on a column that fits: a run over the limit explains itself.
        move.overLimit = isColumn(input.to) && state.columnAccepts(input.to.index, code) &&
                         count > state.howManyCardsCanMoveInOnceSuperMove(input.to.index);
        move.sound = "dropcard.wav";
        break;
    case PlayInput::PutFitting:
        move.to = input.to;
        // Cannot be empty here, as `carried` is not, so the front() calls below are valid. For an
        // empty column the part is already cut to the limit; for one with cards it is chosen by
        // fit alone and may still be over it.
        move.cards = fittingPart(input.to);
        move.overLimit =
            isColumn(input.to) && state.columnAccepts(input.to.index, move.cards.front()) &&
            static_cast<int>(move.cards.size()) > state.howManyCardsCanMoveInOnceSuperMove(input.to.index);
        move.sound = "dropcard.wav";
        break;
    case PlayInput::Send:
        move.to = input.to;
        move.sound = "dropcard.wav";
        break;
    default:
        break;
    }
    return move;
}

// Finds the longest tail of the carried run that suits the pile. Carrying 9 8 7 6 to a column that
// accepts the 8 gives 8 7 6; to an empty column with a limit of 2 it gives 7 6. A cell or
// foundation gets just the last card.
std::vector<int> TableController::fittingPart(const PileRef& to) const {
    if (carried.empty()) return {};
    if (to.kind == PileRef::Cell || to.kind == PileRef::Foundation) return {carried.back()};
    if (!isColumn(to)) return carried;
    const bool empty = state.columns[static_cast<size_t>(to.index)].empty();
    // At least 1, so that a single card always passes the test for an empty column, and so that no
    // negative count is turned into a huge unsigned one.
    const size_t limit = static_cast<size_t>(std::max(1, state.howManyCardsCanMoveInOnceSuperMove(to.index)));
    for (size_t first = 0; first < carried.size(); ++first) {
        const size_t count = carried.size() - first;
        if (empty ? count <= limit : state.columnAccepts(to.index, carried[first]))
            return {carried.begin() + static_cast<std::ptrdiff_t>(first), carried.end()};
    }
    // No card fits the column: the whole run is returned, and the move is left to be refused when
    // it is carried out.
    return carried;
}

TableOutcome TableController::execute(const TableMove& move) {
    switch (move.kind) {
    case TableMove::Carry:
        return carry(move);
    case TableMove::AutoStep:
        return autoStep();
    case TableMove::Undo:
        return undo();
    case TableMove::Redo:
        return redo();
    case TableMove::StartClock:
        session.timerRunning = true;
        return {};
    case TableMove::Step: {
        TableOutcome out = step(move.dt);
        // A carry or an automatic step can report a win too, but in this class the session is
        // marked won, and a save asked for, only on a clock step.
        if (out.won) {
            session.markWon();
            out.save = true;
        }
        return out;
    }
    case TableMove::Land:
        return landed();
    case TableMove::None:
        break;
    }
    return {};
}

// Carries out a move of the player, or one made again by redo. A refused move goes through the
// same path: the session still gets its begin and end, the error sound plays and the cards fly
// back to where they lay.
TableOutcome TableController::carry(const TableMove& move) {
    TableOutcome out;
    if (move.cards.empty()) return out;
    // One mark per history record is needed before the new record's mark is pushed below, or the
    // marks would stand against the wrong records.
    syncMarks();
    out.explainLimit = move.overLimit;
    session.beginMove();
    // Free cells and foundations take one card.
    const bool fits = move.to.valid() && (move.to.kind == PileRef::Column || move.cards.size() == 1);
    // Must be taken before applyMove, as it is what relayColumns compares with.
    const ColumnPlaces before = columnPlaces();
    if (fits) {
        const MoveOutcome done = state.applyMove(move.cards.front(), move.to, true);
        if (done.moved) {
            out.moved = true;
            session.recordMove(move.to, done);
            out.scoreChanged = true;
            out.sounds.push_back({move.sound, 0.8f});
        }
    }
    session.endMove(out.moved);
    out.movesChanged = true;
    if (!out.moved) out.sounds.push_back({"error.wav", 0.18f});

    // Comes before any flight is worked out, because the places in a column depend on its squeeze
    // count.
    if (out.moved) fitSqueeze();
    // One call serves both outcomes: placeOf gives the new pile after a move and the old one after
    // a refusal.
    flyHome(out, move.cards, CardFlight::Carried, false);
    if (out.moved && !out.flights.empty()) {
        out.flights.front().toFoundation = move.to.kind == PileRef::Foundation;
        relayColumns(out, before);
    }
    if (out.moved) {
        automatic_.push_back(false);
        // A new move: what was taken back stays taken back.
        redo_.clear();
    }
    // Carried cards the move left behind (a key sent only the part that fits) go back to their places.
    for (int code : carried)
        if (std::find(move.cards.begin(), move.cards.end(), code) == move.cards.end())
            if (const std::optional<LayoutPoint> at = placeOf(code))
                out.flights.push_back({code, *at, CardFlight::Carried, false, false});
    carried.clear();
    // Runs after the player's own mark is pushed, so a move that sends two cards home leaves the
    // marks false, true, true. Undo relies on that order.
    if (out.moved && options.autoMoves) autoMoves(out);
    out.offer = session.offerAutoComplete(state);
    out.buttonsChanged = true;
    out.won = state.isWon();
    return out;
}

void TableController::autoMoves(TableOutcome& out) {
    int made = 0;
    while (const std::optional<AutoMove> pick = state.safeHomePick()) {
        const PileRef to{PileRef::Foundation, pick->foundation};
        const MoveOutcome done = state.applyMove(pick->code, to, true);
        // A refused pick ends the loop; with the piles unchanged the same card would be picked
        // again without end.
        if (!done.moved) break;
        automatic_.push_back(true);
        session.recordMove(to, done);
        session.countAutoMove();
        // Counted before the delay is set, so the first card waits one gap after the player's
        // move, the second two, and so on.
        ++made;
        CardFlight flight{pick->code, geometry().foundationSlotPosition(pick->foundation),
                          CardFlight::Carried, true, true};
        // One after another, as the finish by itself plays them, a little quicker.
        flight.delay = kAutoMoveGap * static_cast<float>(made);
        out.flights.push_back(flight);
        out.scoreChanged = true;
        out.movesChanged = true;
    }
    if (made > 0) fitSqueeze();
}

// Sends one card home per call and works only while the session is completing by itself; the
// caller repeats it until no card can go up.
TableOutcome TableController::autoStep() {
    TableOutcome out;
    if (session.gameState != GameSession::kStateAutoCompleting) return out;
    if (const std::optional<AutoMove> pick = state.autoCompletePick()) {
        const PileRef to{PileRef::Foundation, pick->foundation};
        const ColumnPlaces before = columnPlaces();
        const MoveOutcome done = state.applyMove(pick->code, to, false);
        if (done.moved) {
            out.moved = true;
            redo_.clear();
            session.recordMove(to, done);
            out.scoreChanged = true;
            out.flights.push_back({pick->code, geometry().foundationSlotPosition(pick->foundation),
                                   CardFlight::Carried, true, true});
            session.countAutoMove();
            out.movesChanged = true;
            fitSqueeze();
            relayColumns(out, before);
            out.won = state.isWon();
            return out;
        }
    }
    // Cards left that cannot go up (an undo broke a run): the player carries on by hand. With all 52
    // home the frame step declares the win.
    const bool cardsLeft = !state.isWon();
    session.stopAutoComplete(cardsLeft);
    out.buttonsChanged = cardsLeft;
    out.won = !cardsLeft;
    return out;
}

TableOutcome TableController::undo() {
    TableOutcome out;
    // The guard is raised by both undo and redo and not lowered in either, so a further call does
    // nothing while it stays up.
    if (state.history.empty() || session.gameState != GameSession::kStatePlaying || session.undoGuard)
        return out;
    // Carried cards belong to a move in the making: the piles must not change under them.
    if (!carried.empty()) return out;
    // The loop below calls automatic_.back() whenever history remains, which is valid only when
    // both have the same length.
    syncMarks();

    session.undoGuard = true;
    out.sounds.push_back({"undo.wav", 0.8f});
    const ColumnPlaces before = columnPlaces();
    // The automatic moves a move caused go back with it: one undo, which returns the 10 points of
    // each of their cards and then costs what the player's move costs to undo.
    int autoCards = 0;
    // With marks false, true, true at the end, this takes back two records and stops at the
    // player's, which is undone separately below.
    while (!state.history.empty() && automatic_.back()) {
        if (undoRecord(out).fromFoundation) ++autoCards;
        automatic_.pop_back();
    }
    // Stands in when the automatic records used up the whole history: the session is still told of
    // one undo.
    UndoPlan done;
    done.hasRecord = true;
    done.moveDelta = 1;
    if (!state.history.empty()) {
        done = undoRecord(out);
        automatic_.pop_back();
        // The pile the undo took the cards from is where the move had put them, so `from` becomes
        // the destination for redo. Automatic moves are not listed, since carry makes them afresh
        // when that option is on.
        if (options.redo && !done.cards.empty()) redo_.push_back({done.cards.front(), done.from});
    }
    out.moved = true;
    fitSqueeze();
    // The cards fly to where they lie once every record is taken back and the columns are fitted.
    for (CardFlight& f : out.flights)
        if (const std::optional<LayoutPoint> at = placeOf(f.code)) f.to = *at;
    relayColumns(out, before);

    session.takeBackAutoMoves(autoCards);
    session.recordUndo(done);
    out.movesChanged = true;
    out.scoreChanged = true;
    out.buttonsChanged = true;
    return out;
}

UndoPlan TableController::undoRecord(TableOutcome& out) {
    UndoPlan done = state.undoLastMove();
    flyHome(out, done.cards, CardFlight::Returned, true);
    return done;
}

TableOutcome TableController::redo() {
    if (!canRedo() || session.gameState != GameSession::kStatePlaying || session.undoGuard ||
        !carried.empty())
        return {};
    session.undoGuard = true;
    const Undone next = redo_.back();
    redo_.pop_back();
    // carry treats this as a new move and empties the redo list, so the remaining entries are held
    // aside and put back only if the move succeeds. After a refusal the list stays empty.
    std::vector<Undone> rest = std::move(redo_);
    TableMove move;
    move.kind = TableMove::Carry;
    // Only the first card was stored; the rest of the run is read from the piles as they are now.
    move.cards = state.movableRunFrom(next.code);
    move.to = next.to;
    move.sound = "dropcard.wav";
    // The piles changed in a way the list did not follow: nothing is made again.
    if (move.cards.empty()) return {};
    TableOutcome out = carry(move);
    if (out.moved) redo_ = std::move(rest);
    return out;
}

// Records without a mark are taken as the player's own, and marks beyond the end of the history
// are cut off.
void TableController::syncMarks() {
    automatic_.resize(state.history.size(), false);
}

// Toggles one column: a squeezed one is spread fully, a spread one is squeezed. Columns of fewer
// than two cards are left alone.
TableOutcome TableController::squeezeOrSpread(int column, int row) {
    TableOutcome out;
    if (column < 0 || column >= 8) return out;
    const auto& cards = state.columns[static_cast<size_t>(column)];
    const int length = static_cast<int>(cards.size());
    if (length < 2) return out;
    int& rows = squeezed[static_cast<size_t>(column)];
    if (rows > 0) {
        rows = 0;
    } else {
        // The covered cards down to the run at the bottom.
        int k = row + 1;
        // Moves down from the card below `row` to the start of the ordered run. In a column of 8
        // whose run starts at row 5, a call with row 1 tries 2, 3 and 4 and squeezes 5 rows.
        while (k < length && !state.isCardInTableauInSeq(IntPoint(column, k)))
            ++k;
        // Capped so that at least the last card stays outside the squeezed rows.
        rows = std::min(k, length - 1);
    }
    // Starts at 1: the column's first card gets no flight. The places are read after the count has
    // changed, so they are the new ones.
    for (int l = 1; l < length; ++l)
        out.flights.push_back(
            {cards[static_cast<size_t>(l)], columnPlace(column, l), CardFlight::Slid, false, false});
    return out;
}

TableOutcome TableController::step(float dt) {
    TableOutcome out;
    // Outside play neither the clock nor the check for a win runs.
    if (!session.inPlay()) return out;
    session.step(dt);
    out.clockChanged = session.timerRunning;
    out.won = state.isWon();
    return out;
}

TableOutcome TableController::landed() {
    TableOutcome out;
    out.sounds.push_back({session.landOnFoundation(), 0.8f});
    return out;
}

void TableController::fitSqueeze() {
    // Only ever lowers a count: a column squeezed by 5 that shrinks to 4 cards drops to 3, and one
    // with a single card or none drops to 0.
    for (size_t c = 0; c < 8; ++c)
        squeezed[c] = std::min(squeezed[c], std::max(0, static_cast<int>(state.columns[c].size()) - 1));
}
