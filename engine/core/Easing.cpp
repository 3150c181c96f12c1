// Easing curves and the action that warps an inner action's time with one.
#include "Easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng::ease {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

float clamp01(float t) {
    // Infinity and NaN both map to 0, the start of the curve, not to its end.
    return std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
}

// A rate that is not a positive number would give infinities; such curves fall back to linear.
bool usableRate(float rate) {
    return std::isfinite(rate) && rate > 0;
}
} // namespace

float linear(float t) {
    return clamp01(t);
}

float sineIn(float t) {
    return 1 - std::cos(clamp01(t) * kPi / 2);
}

float sineOut(float t) {
    return std::sin(clamp01(t) * kPi / 2);
}

float sineInOut(float t) {
    return -(std::cos(kPi * clamp01(t)) - 1) / 2;
}

float exponentialOut(float t) {
    t = clamp01(t);
    // The formula alone gives 1 - 2^-10, about 0.999, at t = 1, so the end is returned exactly.
    return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
}

// Four parabolas that meet at 1. As 7.5625 is 2.75 squared, the first reaches 1 at t = 1/2.75; the
// later ones dip to 0.75, 0.9375 and 0.984375 before returning to 1.
float bounceOut(float t) {
    t = clamp01(t);
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float in(float t, float rate) {
    return usableRate(rate) ? std::pow(clamp01(t), rate) : clamp01(t);
}

float out(float t, float rate) {
    return usableRate(rate) ? std::pow(clamp01(t), 1 / rate) : clamp01(t);
}

// Joins two mirrored halves at 0.5. With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
float inOut(float t, float rate) {
    t = clamp01(t);
    if (!usableRate(rate)) return t;
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1 - 0.5f * std::pow(2 - t, rate);
}

} // namespace eng::ease

namespace eng {

EaseAction* EaseAction::create(ActionInterval* inner, Easing easing) {
    if (!inner) return nullptr;
    auto* a = new EaseAction(inner, easing);
    a->autorelease();
    return a;
}

EaseAction::EaseAction(ActionInterval* inner, Easing easing)
    : ActionInterval(inner->getDuration()), inner_(inner), easing_(easing) {
    // Held until the destructor, as update() drives the inner action directly.
    inner_->retain();
}

EaseAction::~EaseAction() {
    inner_->release();
}

void EaseAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseAction::update(float t) {
    // The end bypasses the curve, so its rounding cannot leave the inner action short of its final
    // value.
    inner_->update(t >= 1 ? 1.0f : easing_(t));
}

void EaseAction::stop() {
    // An inner action without a target has nothing to stop.
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

EaseAction* EaseAction::clone() const {
    // The inner action is cloned too, so the copies do not share start values. The cast relies on
    // an interval action cloning to an interval action.
    return create(static_cast<ActionInterval*>(inner_->clone()), easing_);
}

} // namespace eng
