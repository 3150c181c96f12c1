// The animations screens share for recurring effects; each call builds a new action for one node.
#pragma once

#include "Types.h"

namespace eng {
class Action;
}

class AnimationPresets {
  public:
    AnimationPresets() = delete;

    // Moves to (0, 0) of a window of that size over 0.4 s, eased in (rate 0.5).
    static eng::Action* transitionUp(const eng::Size& window);
    // Moves to (0, -height) over 0.4 s, eased out (rate 0.5).
    static eng::Action* transitionDown(const eng::Size& window);
    // Endless: fade in 0.8 s, wait 0.4 s, fade out 0.4 s.
    static eng::Action* fadeForever();
    // Endless: scale to 1.16 in 0.2 s, back to 1.0 in 0.1 s, wait `pause` seconds.
    static eng::Action* heartbeat(float pause);
    // Together: scale to 4.4 eased in (0.5) and fade out eased out (0.4), both over 1.3 s.
    static eng::Action* bomb();
    // Scale to 1.3 over 2.0 s (sine out), then to 1.0 over 1.0 s (sine in).
    static eng::Action* bounce();
    // Scale to 0.1 over 0.2 s (sine out).
    static eng::Action* bounceBack();
};
