// The table's midend: holds the piles, the session and what the table shows of them (the carried
// cards, the squeezed columns), turns inputs into moves and carries them out, and says what changed.
#pragma once

#include "GameSession.h"
#include "PlayOptions.h"
#include "PortraitLayout.h"
#include "TableGeometry.h"
#include "TableLayout.h"
#include "TableMove.h"
#include "TableState.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

class TableController {
  public:
    // A new deal or the wipe: no piles, a fresh session, nothing carried or squeezed.
    void clear();

    // ---- where cards rest ----
    // The layout every card is placed by: the one given, else the portrait table of `layout`.
    void useGeometry(std::shared_ptr<const TableGeometry> geometry) { geometry_ = std::move(geometry); }
    const TableGeometry& geometry() const;
    // Top-left corner of row `row` of the column as it is drawn now (squeezed or spread).
    LayoutPoint columnPlace(int column, int row) const;
    // Where the card rests in its pile; nullopt for a card in no pile.
    std::optional<LayoutPoint> placeOf(int code) const;
    // Where a card put on the pile now comes to rest: the slot, or a column's next row.
    LayoutPoint landingOn(const PileRef& to) const;

    // ---- carrying ----
    // A finger on the card picks up what it may carry: the free cell's card or the run it heads.
    // Returns the cards now carried (none for any other card).
    const std::vector<int>& pickUp(int code);
    // The keys pick up exactly `count` cards headed by code; false, carrying nothing, otherwise.
    bool pickUpRun(int code, int count);
    // The carried cards go back where they were picked up.
    TableOutcome putBack();
    // Of the carried cards, those a put on the pile moves: the bottom card for a free cell or a
    // foundation; for a column the run from the card that fits on its top card, or on an empty column
    // the longest run the limit allows (all of them when none fits: the move is then refused).
    std::vector<int> fittingPart(const PileRef& to) const;

    // ---- moves ----
    // Every input of the table comes this way: a touch or key, the frame's step, a card's landing.
    TableMove interpret(const PlayInput& input) const;
    TableOutcome execute(const TableMove& move);
    // A tap on a covered card squeezes its column's covered cards together, or spreads them again.
    TableOutcome squeezeOrSpread(int column, int row);
    // One frame of a game in play: the clock and the combo run, and `won` says every card is home (the
    // game stays in play until the session marks it won; a Step move marks it and asks for the save).
    TableOutcome step(float dt);
    // A card flown to a foundation landed: the next chime of the combo (what a Land move does).
    TableOutcome landed();

    // A move taken back that a redo can make again.
    bool canRedo() const { return options.redo && !redo_.empty(); }

    // What the desktop adds; all off, as on the phone, unless its program switches them on.
    PlayOptions options;
    TableState state;
    GameSession session;
    TableLayout layout;
    // The carried cards, top to bottom.
    std::vector<int> carried;
    // Per column: rows 1 to n are drawn squeezed together (0: spread).
    std::array<int, 8> squeezed{};

    // Seconds between one automatic move home and the next, at the normal pace.
    static constexpr float kAutoMoveGap = 0.1f;

  private:
    // A move a redo makes again: the card heading it, and where it went.
    struct Undone {
        int code = kNoCard;
        PileRef to;
    };

    // Where every card of the columns lies now, by code (none for a card in no column).
    using ColumnPlaces = std::array<std::optional<LayoutPoint>, 64>;
    ColumnPlaces columnPlaces() const;
    // The cards of the columns that lie elsewhere than `before` says (a column that grew or shrank
    // tightens or spreads) slide to their places; cards already flying in `out` keep their flight.
    void relayColumns(TableOutcome& out, const ColumnPlaces& before) const;
    TableOutcome carry(const TableMove& move);
    // With automatic moves on: after a move, every card safe to go home goes, one after another.
    void autoMoves(TableOutcome& out);
    TableOutcome autoStep();
    TableOutcome undo();
    // Takes the last record back on the piles, its cards flying home; the session is not charged.
    UndoPlan undoRecord(TableOutcome& out);
    TableOutcome redo();
    // The marks of which records the automatic moves made, one per history record (records the
    // controller did not make, e.g. a restored game's, count as the player's).
    void syncMarks();
    // A column that lost cards keeps its squeeze only over cards it still has.
    void fitSqueeze();
    // The cards flying to where they lie now.
    void flyHome(TableOutcome& out, const std::vector<int>& cards, CardFlight::Style style, bool lift) const;

    std::shared_ptr<const TableGeometry> geometry_;
    mutable PortraitLayout portrait_;

    std::vector<Undone> redo_;
    std::vector<bool> automatic_;
};
