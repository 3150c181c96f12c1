// The concrete actions and the composites; composites hand leftover time from one part to the next.
#include "Actions.h"

#include "Node.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {
// Leaves the caller without a reference of its own: whoever keeps the action must retain it, as
// ActionManager::addAction and the composites' constructors do.
template <class T> T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// Extrapolates when t is outside 0..1, so an overshooting t is not cut off here.
Vec2 lerp(const Vec2& a, const Vec2& b, float t) {
    return a + (b - a) * t;
}

// Retains the non-null actions of a list; composites own their parts.
std::vector<Action*> retainedParts(const std::vector<Action*>& actions) {
    std::vector<Action*> parts;
    for (Action* a : actions)
        if (a) {
            // Balanced by releaseAll in the owning composite's destructor.
            a->retain();
            parts.push_back(a);
        }
    return parts;
}

// Expects a list already cleared of nulls by retainedParts, since it calls clone() on every entry.
// The copies are not retained here; the composite built from them does that.
std::vector<Action*> clonedParts(const std::vector<Action*>& actions) {
    std::vector<Action*> parts;
    parts.reserve(actions.size());
    for (Action* a : actions)
        parts.push_back(a->clone());
    return parts;
}

void releaseAll(std::vector<Action*>& actions) {
    for (Action* a : actions)
        a->release();
    actions.clear();
}

// Runs on the caller's raw list, because the base class is initialised before actions_ is
// filtered, so nulls must be skipped here too. Parts of 0.5 s, an instant and 1 s give 1.5; an
// endless part makes the sum infinite.
float sumDurations(const std::vector<Action*>& actions) {
    float total = 0;
    for (Action* a : actions)
        total += a ? a->getDuration() : 0;
    return total;
}

// Like sumDurations, gets the unfiltered list and counts a null as 0. Parts of 0.3 s and 0.5 s
// give 0.5, since they run side by side.
float maxDuration(const std::vector<Action*>& actions) {
    float longest = 0;
    for (Action* a : actions)
        longest = std::max(longest, a ? a->getDuration() : 0);
    return longest;
}
} // namespace

// ---- moves and transforms ----

MoveTo* MoveTo::create(float duration, const Vec2& to) {
    return autoreleased(new MoveTo(duration, to));
}
// The starting point is read here and not in create(), so a move inside a sequence begins where
// the part before it left the node, and a restarted one begins afresh.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getPosition();
}
void MoveTo::update(float t) {
    // From t = 1 on the exact goal is set, so rounding in the interpolation can't leave the node
    // slightly off.
    if (target_) target_->setPosition(t >= 1 ? to_ : lerp(from_, to_, t));
}
MoveTo* MoveTo::clone() const {
    return autoreleased(new MoveTo(duration_, to_));
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return autoreleased(new MoveBy(duration, delta));
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getPosition();
}
void MoveBy::update(float t) {
    // Computed from the starting point each time and not added to the current position, so
    // rounding does not pile up. Other changes to the position during the move are overwritten by
    // the next update.
    if (target_) target_->setPosition(from_ + delta_ * t);
}
MoveBy* MoveBy::clone() const {
    return autoreleased(new MoveBy(duration_, delta_));
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return autoreleased(new ScaleTo(duration, scale, scale));
}
ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    return autoreleased(new ScaleTo(duration, sx, sy));
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (!target_) return;
    // Ends on the exact scales, free of interpolation rounding; the two axes run independently
    // before that.
    if (t >= 1)
        target_->setScale(toX_, toY_);
    else
        target_->setScale(fromX_ + (toX_ - fromX_) * t, fromY_ + (toY_ - fromY_) * t);
}
ScaleTo* ScaleTo::clone() const {
    return autoreleased(new ScaleTo(duration_, toX_, toY_));
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return autoreleased(new FadeTo(duration, opacity));
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (!target_) return;
    // Worked out in float and rounded only when applied: from 255 to 0 at t = 0.5 gives 127.5,
    // which lround turns into 128.
    const float v = static_cast<float>(from_) + (static_cast<float>(to_) - static_cast<float>(from_)) * t;
    // Easings such as bounce may overshoot slightly.
    target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}
FadeTo* FadeTo::clone() const {
    return autoreleased(new FadeTo(duration_, to_));
}

FadeIn* FadeIn::create(float duration) {
    return autoreleased(new FadeIn(duration));
}
FadeIn* FadeIn::clone() const {
    return autoreleased(new FadeIn(duration_));
}

FadeOut* FadeOut::create(float duration) {
    return autoreleased(new FadeOut(duration));
}
FadeOut* FadeOut::clone() const {
    return autoreleased(new FadeOut(duration_));
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(new RotateBy(duration, degrees));
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getRotation();
}
void RotateBy::update(float t) {
    if (target_) target_->setRotation(from_ + delta_ * t);
}
RotateBy* RotateBy::clone() const {
    return autoreleased(new RotateBy(duration_, delta_));
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return autoreleased(new RotateTo(duration, degrees));
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getRotation();
}
void RotateTo::update(float t) {
    // Follows the plain difference and does not look for the shorter way round: from 350 to 10 it
    // turns back through 340 degrees.
    if (target_) target_->setRotation(t >= 1 ? to_ : from_ + (to_ - from_) * t);
}
RotateTo* RotateTo::clone() const {
    return autoreleased(new RotateTo(duration_, to_));
}

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return autoreleased(new JumpBy(duration, delta, height, jumps));
}
void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getPosition();
}
void JumpBy::update(float t) {
    if (!target_) return;
    // Without jumps the node glides in a straight line. The min holds a t beyond 1 at the landing
    // point.
    if (t >= 1 || jumps_ <= 0) {
        target_->setPosition(from_ + delta_ * std::min(t, 1.0f));
        return;
    }
    // Each hop is a parabola reaching `height` at its middle.
    const float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    // The factor 4 scales frac * (1 - frac), which peaks at 0.25, up to 1. With 2 jumps and height
    // 40, t = 0.125 gives frac 0.25 and a hop of 30; t = 0.25 gives frac 0.5 and the full 40.
    const float hop = height_ * 4 * frac * (1 - frac);
    target_->setPosition(from_ + delta_ * t + Vec2(0, hop));
}
JumpBy* JumpBy::clone() const {
    return autoreleased(new JumpBy(duration_, delta_, height_, jumps_));
}

BezierTo* BezierTo::create(float duration, const Vec2& control1, const Vec2& control2, const Vec2& end) {
    return autoreleased(new BezierTo(duration, control1, control2, end));
}
void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getPosition();
}
void BezierTo::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setPosition(end_);
        return;
    }
    const float u = 1 - t;
    // Cubic Bezier with absolute control points. The weights add up to 1 for any t; at t = 0.5
    // they are 0.125, 0.375, 0.375 and 0.125.
    const Vec2 p = from_ * (u * u * u) + c1_ * (3 * u * u * t) + c2_ * (3 * u * t * t) + end_ * (t * t * t);
    target_->setPosition(p);
}
BezierTo* BezierTo::clone() const {
    return autoreleased(new BezierTo(duration_, c1_, c2_, end_));
}

Blink* Blink::create(float duration, int times) {
    return autoreleased(new Blink(duration, times));
}
void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Remembered so that both the last update and an early stop() can put it back.
    originalVisible_ = target->isVisible();
}
void Blink::update(float t) {
    if (!target_) return;
    if (t >= 1 || times_ <= 0) {
        target_->setVisible(originalVisible_);
        return;
    }
    // Each of the `times` slices shows the opposite visibility for its first half.
    const float slice = 1.0f / static_cast<float>(times_);
    const float within = std::fmod(std::max(t, 0.0f), slice);
    // With 2 times a slice is 0.5: a visible node is hidden for t in 0..0.25, shown up to 0.5,
    // then hidden again up to 0.75.
    target_->setVisible(within >= slice * 0.5f ? originalVisible_ : !originalVisible_);
}
void Blink::stop() {
    // Must come before the base stop(), which clears target_; otherwise a blink stopped halfway
    // could leave the node hidden.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}
Blink* Blink::clone() const {
    return autoreleased(new Blink(duration_, times_));
}

DelayTime* DelayTime::create(float duration) {
    return autoreleased(new DelayTime(duration));
}
DelayTime* DelayTime::clone() const {
    return autoreleased(new DelayTime(duration_));
}

// ---- instants ----

Show* Show::create() {
    return autoreleased(new Show());
}
void Show::execute() {
    if (target_) target_->setVisible(true);
}
Show* Show::clone() const {
    return create();
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}
void Hide::execute() {
    if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const {
    return create();
}

RemoveSelf* RemoveSelf::create() {
    return autoreleased(new RemoveSelf());
}
void RemoveSelf::execute() {
    // The action manager holds the node until the end of the frame.
    if (target_) target_->removeFromParentAndCleanup(true);
}
RemoveSelf* RemoveSelf::clone() const {
    return create();
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->fn_ = std::move(fn);
    return autoreleased(a);
}
CallFunc* CallFunc::create(std::function<void(Node*)> fn) {
    auto* a = new CallFunc();
    a->fnNode_ = std::move(fn);
    return autoreleased(a);
}
void CallFunc::execute() {
    // Keep this action (and so the function) alive if the call stops it.
    retain();
    // An empty function is passed over, as calling an empty std::function would throw.
    if (fn_)
        fn_();
    else if (fnNode_)
        fnNode_(target_);
    release();
}
CallFunc* CallFunc::clone() const {
    auto* a = new CallFunc();
    // Copies the function object, so state it captured by value is duplicated, while captured
    // pointers and references still lead to the same objects.
    a->fn_ = fn_;
    a->fnNode_ = fnNode_;
    return autoreleased(a);
}

// ---- Sequence ----

Sequence* Sequence::create(std::initializer_list<Action*> actions) {
    return create(std::vector<Action*>(actions));
}
Sequence* Sequence::create(const std::vector<Action*>& actions) {
    return autoreleased(new Sequence(actions));
}
Sequence::Sequence(const std::vector<Action*>& actions)
    : ActionInterval(sumDurations(actions)), actions_(retainedParts(actions)) {}
Sequence::~Sequence() {
    releaseAll(actions_);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    // Only the first part starts now; step() starts each later one when its predecessor is done,
    // so it reads the node's state of that moment. An empty sequence counts as done as soon as it
    // is started.
    if (!actions_.empty()) actions_[0]->startWithTarget(target);
}

float Sequence::step(float dt) {
    if (!started_ || !target_) return dt;
    Node* target = target_;
    while (current_ < actions_.size()) {
        Action* a = actions_[current_];
        dt = a->step(dt);
        // A part may have stopped the whole sequence (e.g. a function that stops all actions).
        if (!target_) return 0;
        if (!a->isDone()) return 0;
        // The finished part is stopped before the next one starts, so its clean-up (Blink
        // restoring visibility, for one) can't undo what the next part does.
        a->stop();
        ++current_;
        if (current_ < actions_.size()) actions_[current_]->startWithTarget(target);
    }
    // The base class's step(), which would keep this up to date, is not called by this override.
    elapsed_ = duration_;
    return dt;
}

bool Sequence::isDone() const {
    return started_ && current_ >= actions_.size();
}

void Sequence::stop() {
    // Earlier parts were stopped by step() and later ones never started, so only the current one
    // may need it. The target check skips a part that is already stopped.
    if (started_ && current_ < actions_.size() && actions_[current_]->getTarget()) actions_[current_]->stop();
    ActionInterval::stop();
}

Sequence* Sequence::clone() const {
    std::vector<Action*> parts = clonedParts(actions_);
    return create(parts);
}

// ---- Spawn ----

Spawn* Spawn::create(std::initializer_list<Action*> actions) {
    return create(std::vector<Action*>(actions));
}
Spawn* Spawn::create(const std::vector<Action*>& actions) {
    return autoreleased(new Spawn(actions));
}
Spawn::Spawn(const std::vector<Action*>& actions)
    : ActionInterval(maxDuration(actions)), actions_(retainedParts(actions)) {}
Spawn::~Spawn() {
    releaseAll(actions_);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // All parts start before any is stepped, so each records the node's state from before the
    // spawn changed it.
    for (Action* a : actions_)
        a->startWithTarget(target);
}

float Spawn::step(float dt) {
    if (!started_ || !target_) return dt;
    // The part that needs the most time this frame decides what is left over.
    float leftover = dt;
    bool allDone = true;
    for (Action* a : actions_) {
        // Finished parts were already stopped and have no target; they are not stepped again while
        // the longer ones run on.
        if (a->isDone()) continue;
        const float rest = a->step(dt);
        if (!target_) return 0;
        if (a->isDone()) {
            // With parts of 0.1 s and 0.3 s, a single step of 0.5 leaves 0.4 and 0.2; the smaller,
            // 0.2, is handed on.
            leftover = std::min(leftover, rest);
            a->stop();
        } else {
            allDone = false;
        }
    }
    if (!allDone) return 0;
    elapsed_ = duration_;
    return leftover;
}

bool Spawn::isDone() const {
    if (!started_) return false;
    // Relies on a part still reporting done after its stop(), which clears the target but not the
    // progress. With no parts this is true once started.
    return std::all_of(actions_.begin(), actions_.end(), [](Action* a) { return a->isDone(); });
}

void Spawn::stop() {
    for (Action* a : actions_)
        if (a->getTarget()) a->stop();
    ActionInterval::stop();
}

Spawn* Spawn::clone() const {
    std::vector<Action*> parts = clonedParts(actions_);
    return create(parts);
}

// ---- Repeat ----

Repeat* Repeat::create(Action* action, unsigned times) {
    if (!action) return nullptr;
    return autoreleased(new Repeat(action, times));
}
Repeat::Repeat(Action* a, unsigned times)
    : ActionInterval(a->getDuration() * static_cast<float>(times)), inner_(a), times_(times) {
    inner_->retain();
}
Repeat::~Repeat() {
    inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    // With 0 times the inner action is never started: isDone() holds at once and step() returns
    // the whole dt.
    if (times_ > 0) inner_->startWithTarget(target);
}

float Repeat::step(float dt) {
    if (!started_ || !target_) return dt;
    Node* target = target_;
    while (done_ < times_) {
        dt = inner_->step(dt);
        if (!target_) return 0;
        if (!inner_->isDone()) return 0;
        inner_->stop();
        ++done_;
        // The same object is started again for each round and rereads its starting values: a
        // MoveBy of 10 repeated 3 times moves the node by 30.
        if (done_ < times_) inner_->startWithTarget(target);
    }
    elapsed_ = duration_;
    return dt;
}

bool Repeat::isDone() const {
    return started_ && done_ >= times_;
}

void Repeat::stop() {
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

Repeat* Repeat::clone() const {
    // The inner action is cloned too, because it holds one target and one progress and can't serve
    // two running repeats.
    return create(inner_->clone(), times_);
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(Action* action) {
    if (!action) return nullptr;
    return autoreleased(new RepeatForever(action));
}
RepeatForever::RepeatForever(Action* a) : inner_(a) {
    inner_->retain();
}
RepeatForever::~RepeatForever() {
    inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

// Returns 0 on every path, as an endless action has no time to hand on. With an inner action of
// 0.3 s, a step of 0.7 completes two rounds and carries 0.1 into the third.
float RepeatForever::step(float dt) {
    if (!target_) return 0;
    Node* target = target_;
    // A loop that takes no time runs once per frame instead of forever.
    const bool instantLoop = !(inner_->getDuration() > 0);
    for (;;) {
        dt = inner_->step(dt);
        if (!target_) return 0;
        if (!inner_->isDone()) return 0;
        inner_->stop();
        inner_->startWithTarget(target);
        // An instant returns its dt unused, so without this exit the loop would go round without
        // end.
        if (instantLoop) return 0;
        if (!(dt > 0)) {
            // The next loop starts now: its leading instants run in this frame.
            inner_->step(0);
            return 0;
        }
    }
}

void RepeatForever::stop() {
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}

float RepeatForever::getDuration() const {
    // Makes a sequence or spawn that contains this action report an infinite duration as well.
    return std::numeric_limits<float>::infinity();
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_->clone());
}

} // namespace eng
