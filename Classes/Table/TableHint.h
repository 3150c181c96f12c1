// The solver's help at the table on the desktop: the hint of the H key (the card and its destination
// blink), the winnable line of the window title with a toast when a move loses the win, and the R key's
// rewind to the last winnable position through the normal undo.
#pragma once

#include "SolverWatch.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace eng {
class Node;
}
class CardView;
class TableController;

class TableHint {
  public:
    // The solver's share of a frame, by default.
    static constexpr std::chrono::milliseconds kFrameBudget{2};
    static constexpr float kBlinkSeconds = 1.6f;
    static constexpr int kBlinks = 4;
    static constexpr float kToastSeconds = 4.0f;

    // What the table does for the hints.
    struct Actions {
        // One undo, as the undo key makes it (the rewind's steps back).
        std::function<void()> undo;
        // True for a node of the running scene that is a screen of its own over the table.
        std::function<bool(const eng::Node* node)> covers;
    };

    TableHint(const TableController& table, const CardView& cards) : table_(table), cards_(cards) {}

    // On in the desktop program; off (the default) the table plays as on the phone.
    static void setEnabled(bool on);
    static bool enabled();
    // The solver's share of a frame (0: a few positions a frame, so an answer takes a while).
    static void setFrameBudget(std::chrono::nanoseconds budget);
    // How much the solver may keep, for the tables made from now on.
    static void setSearchLimits(const SolverWatch::Limits& limits);
    static const SolverWatch::Limits& searchLimits();

    // The layer the hints blink on, at the current end of the host's children (above the cards, below
    // the status bar).
    void build(eng::Node* host, Actions actions);
    // One frame: follows the position, searches within the frame budget, and carries out what waits
    // for an answer (a hint, a rewind) and the next undo of a rewind.
    void step();
    // A search, a rewind or a hint waiting for its answer: step() has work in every frame.
    bool wantsFrames() const;
    // The H key: the next move of a winning line blinks; a toast when there is none.
    void showHint();
    // The R key: undoes, one a frame, back to the last winnable position; a toast when there is none,
    // the position now is winnable, or it has no verdict.
    void rewind();

    // The text of "Hint_Winnable", "Hint_NotWinnable", "Hint_Checking" or "Hint_Undecided" (the search
    // stopped at its limits), or empty: off, or no game in play.
    std::string titleLine() const;
    // The move the last hint showed, until the position changes.
    const std::optional<SolverMove>& shown() const { return shown_; }
    // Highlights blinking now (the card's and the destination's).
    eng::Node* blinkLayer() const { return layer_; }
    bool rewinding() const { return undosLeft_ > 0; }

    SolverWatch watch{searchLimits()};

  private:
    // A game in play that the keys may act on: no sheet, dialog or screen over the table.
    bool playing() const;
    bool covered() const;
    // Tells the watch the position now; a new one ends the hint on show and what waited.
    void follow();
    // False when there is nothing to light yet (no card sprites).
    bool blink(const SolverMove& move);
    void clearBlink();
    void continueRewind();

    const TableController& table_;
    const CardView& cards_;
    eng::Node* host_ = nullptr;
    Actions actions_;
    eng::Node* layer_ = nullptr;
    std::optional<SolverMove> shown_;
    bool hintWaits_ = false;
    bool rewindWaits_ = false;
    int undosLeft_ = 0;
    std::size_t historyBeforeUndo_ = 0;
};
