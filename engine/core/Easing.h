// Easing curves as plain functions of normalised time t in 0..1, and the action that applies one.
#pragma once

#include "Action.h"

namespace eng::ease {

float linear(float t);
float sineIn(float t);    // 1 - cos(t*pi/2)
float sineOut(float t);   // sin(t*pi/2)
float sineInOut(float t); // -(cos(pi*t) - 1)/2
float exponentialOut(float t);
float bounceOut(float t);
float in(float t, float rate);  // t^rate
float out(float t, float rate); // t^(1/rate)
float inOut(float t, float rate);

} // namespace eng::ease

namespace eng {

// An easing curve: a plain function, with a rate for the rated curves.
struct Easing {
    float (*plain)(float) = nullptr;
    float (*rated)(float, float) = nullptr;
    float rate = 1;
    float operator()(float t) const { return plain ? plain(t) : rated ? rated(t, rate) : t; }
    static Easing of(float (*f)(float)) { return Easing{f, nullptr, 1}; }
    static Easing withRate(float (*f)(float, float), float r) { return Easing{nullptr, f, r}; }
};

// Runs an inner interval action with its time warped by an easing curve.
class EaseAction : public ActionInterval {
  public:
    static EaseAction* create(ActionInterval* inner, Easing easing);
    ~EaseAction() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    EaseAction* clone() const override;

    // Shorthands for the curves the game uses.
    static EaseAction* sineIn(ActionInterval* a) { return create(a, Easing::of(ease::sineIn)); }
    static EaseAction* sineOut(ActionInterval* a) { return create(a, Easing::of(ease::sineOut)); }
    static EaseAction* sineInOut(ActionInterval* a) { return create(a, Easing::of(ease::sineInOut)); }
    static EaseAction* exponentialOut(ActionInterval* a) {
        return create(a, Easing::of(ease::exponentialOut));
    }
    static EaseAction* bounceOut(ActionInterval* a) { return create(a, Easing::of(ease::bounceOut)); }
    static EaseAction* easeIn(ActionInterval* a, float rate) {
        return create(a, Easing::withRate(ease::in, rate));
    }
    static EaseAction* easeOut(ActionInterval* a, float rate) {
        return create(a, Easing::withRate(ease::out, rate));
    }

  private:
    EaseAction(ActionInterval* inner, Easing easing);
    ActionInterval* inner_;
    Easing easing_;
};

} // namespace eng
