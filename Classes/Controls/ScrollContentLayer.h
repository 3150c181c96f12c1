// A layer that clips its children to a viewport and scrolls them vertically: drag, rubber band beyond
// the ends, an inertial glide and a snap back into range; the mouse wheel moves it as a short drag.
#pragma once

#include "ClipNode.h"
#include "Layer.h"

namespace eng {
class Scroller;
class Touch;
} // namespace eng

class ScrollContentLayer : public eng::ClipNode {
  public:
    static constexpr float kVelocityFactor = 24.0f; // glide distance per point of the last drag step
    static constexpr float kGlideSeconds = 1.2f;
    static constexpr int kGlideActionTag = 0x5C01;
    static constexpr float kWheelStep = 90.0f; // design units per wheel notch

    // viewport is in world coordinates; null when initialisation fails.
    static ScrollContentLayer* create(const eng::Rect& viewport);
    ~ScrollContentLayer() override;

    bool initWithRect(const eng::Rect& viewport);

    // The content hangs below the layer's origin; the layer's y runs from startPos.y (top of the
    // content at the top of the viewport) to startPos.y + contentHeight - viewport height.
    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);
    void onTouchCancelled(eng::Touch* touch);
    // A wheel turn over the viewport: turn(steps), and true; elsewhere false.
    bool onWheel(const eng::Vec2& location, float steps);
    // Moves the content kWheelStep per notch, held inside its range; stops a glide.
    void turn(float steps);

    // Everything the layer and its children draw is cut to the viewport.
    eng::Rect clipBox(const eng::Affine& nodeToWorld) const override;

    eng::Rect viewport;
    float velocity = 0;
    float contentHeight = 0; // set by the owner once the content is in
    eng::Vec2 startPos;

  protected:
    ScrollContentLayer() = default;
    friend class eng::Node; // for createInitialised

  private:
    bool accepts(const eng::Vec2& p) const; // shown and over the viewport
    eng::Scroller scroller() const;         // the range the layer's y rests in
};
