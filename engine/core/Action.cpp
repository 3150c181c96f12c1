// Base action stepping: interval actions use up the time they still need and hand on the rest.
#include "Action.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Frame times are floats; an action within this many seconds of its end counts as finished, so that
// e.g. fifty steps of 0.01 s complete a 0.5 s action.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

void Action::startWithTarget(Node* target) {
    target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    time_ = 0;
    finished_ = false;
    started_ = true;
}

float ActionInterval::step(float dt) {
    if (!started_) return dt;
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    if (isDone()) return dt;
    const double remaining = static_cast<double>(duration_) - time_;
    if (dt + kTimeEpsilon >= remaining) {
        time_ = duration_;
        elapsed_ = duration_;
        finished_ = true;
        update(1.0f);
        return static_cast<float>(std::max(0.0, dt - remaining));
    }
    time_ += dt;
    elapsed_ = static_cast<float>(time_);
    update(static_cast<float>(time_ / duration_));
    return 0;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

float ActionInstant::step(float dt) {
    if (!done_) {
        // Marked first: the function may stop or restart this very action.
        done_ = true;
        execute();
    }
    return std::isfinite(dt) && dt > 0 ? dt : 0;
}

} // namespace eng
