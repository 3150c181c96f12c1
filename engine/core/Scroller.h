// Drag, rubber band and glide along one axis, the model the scroll controls share.
#pragma once

#include <algorithm>

namespace eng {

// Content that rests between `low` and `high` (positions along the axis, in design units). Dragged
// beyond them it follows the finger at half speed (the rubber band); let go, it glides back to the
// nearer end or on by its velocity, held inside the range.
class Scroller {
  public:
    // Let go beyond `high`, the content comes to rest at `highRest`.
    Scroller(float low, float high, float highRest) : low_(low), high_(high), highRest_(highRest) {}
    // By default at the larger of the ends (the low end when the content is shorter than its view).
    Scroller(float low, float high) : Scroller(low, high, std::max(low, high)) {}

    // The step the content takes at `pos` for the finger's step `d`: all of it inside the range, half
    // of it outside.
    float step(float pos, float d) const { return outside(pos) ? d / 2 : d; }
    bool outside(float pos) const { return pos < low_ || pos > high_; }

    // Where the content glides when let go at `pos` moving on by `velocity`; `home` when it goes back to
    // the low end, where it started.
    struct Glide {
        float to = 0;
        bool home = false;
    };
    Glide release(float pos, float velocity) const {
        if (pos < low_) return {low_, true};
        if (pos > high_) return {highRest_, false};
        const float end = pos + velocity;
        if (end < low_) return {low_, true};
        return {end > high_ ? high_ : end, false};
    }

  private:
    float low_, high_, highRest_;
};

} // namespace eng
