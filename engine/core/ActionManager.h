// Runs the actions of every node; safe against actions added, stopped or removed during a step.
#pragma once

#include <cstddef>
#include <memory>

namespace eng {

class Action;
class Node;

class ActionManager {
  public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    // Steps every unpaused action by dt; finished actions are removed and released.
    void update(float dt);
    size_t totalActions() const;
    // Whether any action would step on the next update (a paused target's do not).
    bool hasRunningActions() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
