// The concrete actions: moves, scales, fades, rotations, jumps, Bezier paths, blinks, delays,
// instant actions, and the composites sequence, spawn, repeat and repeat-forever.
#pragma once

#include "Action.h"
#include "Types.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace eng {

class MoveTo : public ActionInterval {
  public:
    static MoveTo* create(float duration, const Vec2& to);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;

  private:
    MoveTo(float d, const Vec2& to) : ActionInterval(d), to_(to) {}
    Vec2 from_, to_;
};

class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;

  private:
    MoveBy(float d, const Vec2& delta) : ActionInterval(d), delta_(delta) {}
    Vec2 from_, delta_;
};

class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

  private:
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), toX_(sx), toY_(sy) {}
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

// Fades the node's opacity from its value at the start to the target.
class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

  protected:
    FadeTo(float d, uint8_t to) : ActionInterval(d), to_(to) {}
    uint8_t from_ = 255, to_;
};

class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;

  private:
    explicit FadeIn(float d) : FadeTo(d, 255) {}
};

class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;

  private:
    explicit FadeOut(float d) : FadeTo(d, 0) {}
};

class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;

  private:
    RotateBy(float d, float deg) : ActionInterval(d), delta_(deg) {}
    float from_ = 0, delta_;
};

class RotateTo : public ActionInterval {
  public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

  private:
    RotateTo(float d, float deg) : ActionInterval(d), to_(deg) {}
    float from_ = 0, to_;
};

// Moves by delta while hopping `jumps` times with the given height.
class JumpBy : public ActionInterval {
  public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override;

  private:
    JumpBy(float d, const Vec2& delta, float h, int n)
        : ActionInterval(d), delta_(delta), height_(h), jumps_(n) {}
    Vec2 from_, delta_;
    float height_;
    int jumps_;
};

// Cubic Bezier from the position at the start, through two control points, to the end point.
class BezierTo : public ActionInterval {
  public:
    static BezierTo* create(float duration, const Vec2& control1, const Vec2& control2, const Vec2& end);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierTo* clone() const override;

  private:
    BezierTo(float d, const Vec2& c1, const Vec2& c2, const Vec2& e)
        : ActionInterval(d), c1_(c1), c2_(c2), end_(e) {}
    Vec2 from_, c1_, c2_, end_;
};

// Toggles visibility `times` times within the duration; restores the original visibility at the end.
class Blink : public ActionInterval {
  public:
    static Blink* create(float duration, int times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Blink* clone() const override;

  private:
    Blink(float d, int n) : ActionInterval(d), times_(n) {}
    int times_;
    bool originalVisible_ = true;
};

class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    void update(float t) override {}
    DelayTime* clone() const override;

  private:
    explicit DelayTime(float d) : ActionInterval(d) {}
};

class Show : public ActionInstant {
  public:
    static Show* create();
    void execute() override;
    Show* clone() const override;
};

class Hide : public ActionInstant {
  public:
    static Hide* create();
    void execute() override;
    Hide* clone() const override;
};

// Removes the target from its parent with cleanup. Safe: the node is released after the frame's actions.
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create();
    void execute() override;
    RemoveSelf* clone() const override;
};

// Calls a function. The function may start or stop actions and remove nodes, including its own target.
class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> fn);
    // Variant that receives the target node.
    static CallFunc* create(std::function<void(Node*)> fn);
    void execute() override;
    CallFunc* clone() const override;

  private:
    CallFunc() = default;
    std::function<void()> fn_;
    std::function<void(Node*)> fnNode_;
};

// Runs its actions one after the other, handing on leftover time.
class Sequence : public ActionInterval {
  public:
    static Sequence* create(std::initializer_list<Action*> actions);
    static Sequence* create(const std::vector<Action*>& actions);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override;
    void update(float t) override {}
    void stop() override;
    Sequence* clone() const override;

  private:
    explicit Sequence(const std::vector<Action*>& actions);
    std::vector<Action*> actions_;
    size_t current_ = 0;
};

// Runs its actions at the same time; done when all are done.
class Spawn : public ActionInterval {
  public:
    static Spawn* create(std::initializer_list<Action*> actions);
    static Spawn* create(const std::vector<Action*>& actions);
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override;
    void update(float t) override {}
    void stop() override;
    Spawn* clone() const override;

  private:
    explicit Spawn(const std::vector<Action*>& actions);
    std::vector<Action*> actions_;
};

class Repeat : public ActionInterval {
  public:
    static Repeat* create(Action* action, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override;
    void update(float t) override {}
    void stop() override;
    Repeat* clone() const override;

  private:
    Repeat(Action* a, unsigned times);
    Action* inner_;
    unsigned times_, done_ = 0;
};

class RepeatForever : public Action {
  public:
    static RepeatForever* create(Action* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    float getDuration() const override;
    RepeatForever* clone() const override;

  private:
    explicit RepeatForever(Action* a);
    Action* inner_;
};

} // namespace eng
