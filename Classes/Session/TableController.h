// The table's midend: holds the piles, the session and what the table shows of them (the carried
// cards, the squeezed columns), turns inputs into moves and carries them out, and says what changed.
#pragma once

#include "GameSession.h"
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

    // ---- moves ----
    TableMove interpret(const PlayInput& input) const;
    TableOutcome execute(const TableMove& move);
    // A tap on a covered card squeezes its column's covered cards together, or spreads them again.
    TableOutcome squeezeOrSpread(int column, int row);
    // One frame of a game in play: the clock and the combo run, and `won` says every card is home (the
    // game stays in play until the session marks it won).
    TableOutcome step(float dt);
    // A card flown to a foundation landed: the next chime of the combo.
    TableOutcome landed();

    TableState state;
    GameSession session;
    TableLayout layout;
    // The carried cards, top to bottom.
    std::vector<int> carried;
    // Per column: rows 1 to n are drawn squeezed together (0: spread).
    std::array<int, 8> squeezed{};

  private:
    // Where every card of the columns lies now, by code (none for a card in no column).
    using ColumnPlaces = std::array<std::optional<LayoutPoint>, 64>;
    ColumnPlaces columnPlaces() const;
    // The cards of the columns that lie elsewhere than `before` says (a column that grew or shrank
    // tightens or spreads) slide to their places; cards already flying in `out` keep their flight.
    void relayColumns(TableOutcome& out, const ColumnPlaces& before) const;
    TableOutcome carry(const TableMove& move);
    TableOutcome autoStep();
    TableOutcome undo();
    // A column that lost cards keeps its squeeze only over cards it still has.
    void fitSqueeze();
    // The cards flying to where they lie now.
    void flyHome(TableOutcome& out, const std::vector<int>& cards, CardFlight::Style style, bool lift) const;

    std::shared_ptr<const TableGeometry> geometry_;
    mutable PortraitLayout portrait_;
};
