// The celebration of a won game on the table: sparkle rain, title, circling cards, the tap to the win
// screen and the jump runs behind it. It changes no pile.
#pragma once

#include "CardView.h"
#include "TableController.h"

#include "Types.h"

#include <functional>
#include <vector>

namespace eng {
class Node;
class Sprite;
} // namespace eng

class WinCelebration {
  public:
    static constexpr int kTapToContinueTag = 2032;

    WinCelebration(const TableController& table, CardView& cards) : table_(table), cards_(cards) {}

    // Opens the win screen with the score, the play time in whole seconds and the move count.
    using WinScreenOpener = std::function<void(int score, int seconds, int moves)>;

    // The node that runs the timers, the sparkles' layer, the sizes, and what the tap past the
    // celebration opens.
    void attach(eng::Node* host, eng::Node* effectLayer, const eng::Size& winSize, const eng::Size& cardSize,
                WinScreenOpener openWinScreen);
    // The window and card sizes, in the effect layer's units, after the table was laid out again.
    void resize(const eng::Size& winSize, const eng::Size& cardSize) {
        winSize_ = winSize;
        cardSize_ = cardSize;
    }
    // The game was just won: the rain starts and the timed sequence from zero.
    void begin();
    // A frame's outcome: the celebration begins with the win.
    void show(const TableOutcome& outcome) {
        if (outcome.won) begin();
    }
    // One frame of the sequence (the table is in the won state).
    void step(float dt);
    // A tap while won: opens the win screen once the tap-to-continue text is up.
    void tap();
    // A new deal or the wipe: the circling ends and the next win starts afresh.
    void clear();
    // One pass of the sparkle rain; the pass's last sparkle starts the next.
    void goDesktopEffect();
    // One step of the circling cards; then again, 4 % faster.
    void cardsRotationEt();
    // End of one jump run: the next frame starts another.
    void winJumpOverCB();

    int celebrationSuit = 0;
    float winElapsed = 0;
    eng::Vec2 winCentre;
    bool winPhaseFlag = false;
    bool jumpDirection = false;
    bool winLayerShown = false;
    std::vector<eng::Sprite*> rotatingCards;
    float rotationStep = 0;

  private:
    const TableController& table_;
    CardView& cards_;
    eng::Node* host_ = nullptr;
    eng::Node* effectLayer_ = nullptr;
    eng::Size winSize_;
    eng::Size cardSize_;
    WinScreenOpener openWinScreen_;
};
