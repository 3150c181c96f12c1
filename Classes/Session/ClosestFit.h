// Picks, among drop targets offered in turn, the first of those that fit a dropped card's box best.
#pragma once

#include "Scoring.h"
#include "TableLayout.h"

// Targets that miss the card are passed over; of those it touches, the one whose union with the card
// scores best by Scoring::dropFit wins, the first on a tie.
class ClosestFit {
  public:
    explicit ClosestFit(const LayoutRect& card) : card_(card) {}
    void offer(int index, const LayoutRect& target) {
        if (!target.intersects(card_)) return;
        const LayoutRect both = target.unionWith(card_);
        const float f = Scoring::dropFit(both.width, both.height);
        if (index_ < 0 || f > fit_) {
            index_ = index;
            fit_ = f;
        }
    }
    // The target chosen, -1 when none touched the card.
    int index() const { return index_; }

  private:
    LayoutRect card_;
    int index_ = -1;
    float fit_ = 0;
};
