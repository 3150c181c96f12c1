// The table's inputs as its controller reads them, the moves they become, and what a move changed.
#pragma once

#include "TableLayout.h"
#include "TableState.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// One input of the player or of the table's own timer, about the carried cards or the whole table.
struct PlayInput {
    enum Kind { Tap, Drop, Put, PutFitting, Send, AutoStep, Undo, Redo, TouchDown, Frame, Landed };

    static PlayInput tap() { return PlayInput(Tap); }
    static PlayInput put(const PileRef& to) {
        PlayInput in(Put);
        in.to = to;
        return in;
    }
    // A key named the pile: of the carried cards, the part that fits there goes (the bottom card for
    // a free cell or a foundation, the run from the card that fits a column).
    static PlayInput putFitting(const PileRef& to) {
        PlayInput in(PutFitting);
        in.to = to;
        return in;
    }
    // The table's own calls name the pile: all the carried cards go, with no word about the limit.
    static PlayInput send(const PileRef& to) {
        PlayInput in(Send);
        in.to = to;
        return in;
    }
    static PlayInput autoStep() { return PlayInput(AutoStep); }
    static PlayInput undo() { return PlayInput(Undo); }
    static PlayInput redo() { return PlayInput(Redo); }
    // A finger or a key takes hold of the table: the clock starts with the first.
    static PlayInput touchDown() { return PlayInput(TouchDown); }
    // One frame of the table's timer, dt seconds after the last.
    static PlayInput frame(float dt) {
        PlayInput in(Frame);
        in.dt = dt;
        return in;
    }
    // A card the table sent to a foundation ended its flight there.
    static PlayInput landed() { return PlayInput(Landed); }
    static PlayInput drop(const LayoutRect& box, float cardWidth, float cardHeight,
                          const std::array<std::optional<LayoutRect>, 8>& columnTops) {
        PlayInput in(Drop);
        in.box = box;
        in.cardWidth = cardWidth;
        in.cardHeight = cardHeight;
        in.columnTops = columnTops;
        return in;
    }

    Kind kind = Tap;
    // Put, PutFitting, Send: the pile the keys or the call chose.
    PileRef to;
    // Frame: seconds since the last frame.
    float dt = 0;
    // Drop: the first carried card's bounding box as shown, its unscaled size, and the shown box of
    // each non-empty column's top card (nullopt: not shown).
    LayoutRect box;
    float cardWidth = 0, cardHeight = 0;
    std::array<std::optional<LayoutRect>, 8> columnTops;

  private:
    explicit PlayInput(Kind k) : kind(k) {}
};

// What an input asks of the piles. A carry with no pile (to.kind None) is refused: the cards go back.
struct TableMove {
    enum Kind {
        None,
        Carry,
        AutoStep,
        Undo,
        Redo,
        StartClock, // the clock runs from now on
        Step,       // the clock and the combo run for dt; a finished game is won
        Land,       // the next chime of the combo
    };

    Kind kind = None;
    std::vector<int> cards; // Carry: the carried cards, top to bottom
    PileRef to;
    std::string sound;      // Carry: played when the move is made
    bool overLimit = false; // a column takes the card but the run is longer than the limit
    float dt = 0;           // Step: seconds
};

struct SoundCue {
    std::string name;
    float gain = 0.8f;
    bool operator==(const SoundCue&) const = default;
};

// A card going to its place: where, and how it goes there.
struct CardFlight {
    enum Style {
        Carried,  // a move or a put-back: the lift ends on the way
        Returned, // an undo
        Slid,     // a column squeezed or spread
    };

    int code = kNoCard;
    LayoutPoint to;
    Style style = Carried;
    bool lift = false;         // drawn above the others on the way
    bool toFoundation = false; // chimes and sparkles when it lands
    float delay = 0;           // seconds before it sets off, at the table's normal pace
    bool operator==(const CardFlight&) const = default;
};

struct TableOutcome {
    bool moved = false; // the piles changed
    std::vector<CardFlight> flights;
    std::vector<SoundCue> sounds;
    bool scoreChanged = false;
    bool movesChanged = false;
    bool buttonsChanged = false;
    bool explainLimit = false; // say that the run is over the limit
    bool offer = false;        // offer to finish by itself
    bool won = false;          // every card is home
    // Write the game now: a step just won it, and the file is to hold the finished game.
    bool save = false;
    bool clockChanged = false; // the clock ran
};
