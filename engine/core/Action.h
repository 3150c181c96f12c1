// Base classes of actions: timed changes applied to a node, each reporting when it is done.
#pragma once

#include "Ref.h"

namespace eng {

class Node;

// An action is stepped with the frame's dt. step() uses up as much of dt as the action still needs and
// returns the rest, so a sequence hands the remainder of a frame to its next action and timing stays
// exact whatever the frame rate.
class Action : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    // Returns the part of dt that was not needed (> 0 only once the action is done).
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Called when the action is removed from its target (finished or stopped).
    virtual void stop();
    // A fresh copy, not started.
    virtual Action* clone() const = 0;
    // Total duration in seconds (0 for instant actions, infinite for endless ones).
    virtual float getDuration() const = 0;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Action() = default;
    Node* target_ = nullptr; // not retained: the node owns its actions

  private:
    int tag_ = kInvalidTag;
};

// An action with a duration. Subclasses implement update(t) for t in 0..1.
class ActionInterval : public Action {
  public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return started_ && finished_; }
    float getDuration() const override { return duration_; }
    float getElapsed() const { return elapsed_; }
    // Sets the progress of the action, t in 0..1.
    virtual void update(float t) = 0;

  protected:
    explicit ActionInterval(float duration) : duration_(duration < 0 ? 0 : duration) {}
    float duration_;
    float elapsed_ = 0;
    bool started_ = false;

  private:
    double time_ = 0;       // elapsed time kept in double so long runs of small steps stay exact
    bool finished_ = false; // even a zero-length action is applied by one step
};

// An action that happens at once (show, hide, call a function...).
class ActionInstant : public Action {
  public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    float getDuration() const override { return 0; }
    virtual void execute() = 0;

  protected:
    ActionInstant() = default;
    bool done_ = false;
};

} // namespace eng
