// The table's touch input: one finger at a time picks cards up, drags them, and on release asks the
// table to move them where a tap or the drop sends them.
#pragma once

#include "CardView.h"
#include "TableController.h"

#include "Ref.h"
#include "Touch.h"
#include "Types.h"

#include <functional>
#include <utility>

class TableInput {
  public:
    // A finger moving further than this (squared) drags instead of tapping.
    static constexpr float kDragThresholdSquared = 81.0f;

    // What the table does for the input.
    struct Actions {
        // The input made into a move, carried out and shown; true when the piles changed.
        std::function<bool(const PlayInput&)> play;
        std::function<void(const TableOutcome&)> show;
        // A tap on the bare table.
        std::function<void()> toggleStatus;
        // A tap on the won table.
        std::function<void()> winTap;
    };

    TableInput(TableController& table, CardView& cards) : table_(table), cards_(cards) {}
    void setActions(Actions actions) { actions_ = std::move(actions); }

    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);
    void onTouchCancelled(eng::Touch* touch);
    // Lets go of the followed touch; carried cards fly back to where they were picked up.
    void releaseTrackedTouch();

    eng::RefPtr<eng::Touch> trackedTouch;
    eng::Vec2 touchStart;
    bool dragged = false;

  private:
    TableController& table_;
    CardView& cards_;
    Actions actions_;
};
