// A layout aid: a faint grid every 100 points around the window's centre, and touched coordinates.
#pragma once

#include "Layer.h"

namespace eng {
class Touch;
}

class Scaffolding : public eng::Layer {
  public:
    static constexpr int kTag = 10019; // also its z-order in the running scene
    static constexpr float kShowDelay = 3.1f;
    static constexpr float kTouchLabelSeconds = 5.0f; // shown, then faded over as long again

    // Shows a new overlay in the running scene after kShowDelay (so after a scene transition),
    // replacing any overlay shown or still waiting.
    static void addToCurrentScene();
    static void removeFromCurrentScene();

    Scaffolding();
    ~Scaffolding() override;

    void addSelfSch(float dt);
    bool onTouchBegan(eng::Touch* touch);
};
