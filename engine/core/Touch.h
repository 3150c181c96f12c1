// One finger on the screen, in design units.
#pragma once

#include "Ref.h"
#include "Types.h"

namespace eng {

// Remembers where a finger started, was last and is now; each setTouchInfo call shifts these
// along, so getDelta spans only the latest call.
class Touch : public Ref {
  public:
    explicit Touch(int id) : id_(id) {}
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    void setTouchInfo(const Vec2& location) {
        // Must precede overwriting location_. The first call has no earlier point, so its delta is
        // zero; x 10 then 14 gives 4.
        previous_ = started_ ? location_ : location;
        location_ = location;
        if (!started_) {
            start_ = location;
            started_ = true;
        }
    }

  private:
    int id_;
    bool started_ = false;
    Vec2 location_, previous_, start_;
};

} // namespace eng
