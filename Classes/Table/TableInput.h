// The table's touch input: one finger at a time picks cards up, drags them, and on release asks the
// table to move them where a tap or the drop sends them.
#pragma once

#include "TableState.h"

#include "Ref.h"
#include "Touch.h"
#include "Types.h"

class HelloWorld;

class TableInput {
  public:
    explicit TableInput(HelloWorld& table) : table_(table) {}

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
    HelloWorld& table_;
};
