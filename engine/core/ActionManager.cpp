// Runs the actions of every node in a fixed order (targets by first action, actions by start).
#include "ActionManager.h"

#include "Action.h"
#include "Node.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace eng {

namespace {
struct Target {
    Node* node = nullptr;       // not retained; the node removes its actions when destroyed
    std::vector<Action*> slots; // retained; null where an action was removed during an update
    bool paused = false;
    bool dead = false; // all actions gone; dropped at the next compaction
};
} // namespace

struct ActionManager::Impl {
    std::vector<std::unique_ptr<Target>> targets; // stepping order
    std::unordered_map<const Node*, Target*> index;
    int updating = 0; // > 0 while stepping: removals leave holes, compacted afterwards

    Target* find(const Node* node) const {
        auto it = index.find(node);
        return it == index.end() ? nullptr : it->second;
    }

    // Takes the action out of its slot; the caller releases it.
    static void clearSlot(Action*& slot) {
        Action* a = slot;
        slot = nullptr;
        a->stop();
        a->release();
    }

    void retire(Target* t) {
        index.erase(t->node);
        t->dead = true;
        if (!updating) compact();
    }

    void compact() {
        for (auto& t : targets)
            t->slots.erase(std::remove(t->slots.begin(), t->slots.end(), nullptr), t->slots.end());
        for (auto& t : targets)
            if (!t->dead && t->slots.empty()) {
                index.erase(t->node);
                t->dead = true;
            }
        targets.erase(std::remove_if(targets.begin(), targets.end(), [](const auto& t) { return t->dead; }),
                      targets.end());
    }
};

ActionManager::ActionManager() : impl_(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() {
    for (auto& t : impl_->targets)
        for (Action*& slot : t->slots)
            if (slot) Impl::clearSlot(slot);
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Target* t = impl_->find(target);
    if (!t) {
        auto fresh = std::make_unique<Target>();
        fresh->node = target;
        fresh->paused = paused;
        t = fresh.get();
        impl_->targets.push_back(std::move(fresh));
        impl_->index[target] = t;
    } else if (std::find(t->slots.begin(), t->slots.end(), action) != t->slots.end()) {
        return; // already running here
    }
    t->paused = paused;
    action->retain();
    t->slots.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    auto removeFrom = [&](Target* t) {
        auto it = std::find(t->slots.begin(), t->slots.end(), action);
        if (it == t->slots.end()) return false;
        Impl::clearSlot(*it);
        if (!impl_->updating) impl_->compact();
        return true;
    };
    if (Target* t = impl_->find(action->getTarget()); t && removeFrom(t)) return;
    for (auto& t : impl_->targets)
        if (!t->dead && removeFrom(t.get())) return;
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Target* t = impl_->find(target);
    if (!t) return;
    for (Action*& slot : t->slots)
        if (slot && slot->getTag() == tag) {
            Impl::clearSlot(slot);
            break;
        }
    if (!impl_->updating) impl_->compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Target* t = impl_->find(target);
    if (!t) return;
    // Stopping may run code that adds actions to this target again; those stay.
    const size_t n = t->slots.size();
    for (size_t i = 0; i < n && i < t->slots.size(); ++i)
        if (t->slots[i]) Impl::clearSlot(t->slots[i]);
    if (std::all_of(t->slots.begin(), t->slots.end(), [](Action* a) { return a == nullptr; }))
        impl_->retire(t);
    else if (!impl_->updating)
        impl_->compact();
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    if (Target* t = impl_->find(target))
        for (Action* a : t->slots)
            if (a && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    size_t count = 0;
    if (Target* t = impl_->find(target))
        for (Action* a : t->slots)
            if (a && !a->isDone()) ++count;
    return count;
}

void ActionManager::pauseTarget(Node* target) {
    if (Target* t = impl_->find(target)) t->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Target* t = impl_->find(target)) t->paused = false;
}

void ActionManager::update(float dt) {
    ++impl_->updating;
    // Targets and actions added during this update start stepping next frame.
    const size_t targetCount = impl_->targets.size();
    for (size_t ti = 0; ti < targetCount; ++ti) {
        Target* t = impl_->targets[ti].get();
        if (t->dead || t->paused) continue;
        Node* node = t->node;
        // Keep the node alive while its actions run, even if one of them removes it.
        node->retain();
        const size_t actionCount = t->slots.size();
        for (size_t ai = 0; ai < actionCount && !t->dead && !t->paused; ++ai) {
            Action* a = t->slots[ai];
            if (!a) continue;
            a->retain();
            a->step(dt);
            // The step may have stopped it (slot cleared) or removed the whole target.
            if (!t->dead && ai < t->slots.size() && t->slots[ai] == a && a->isDone())
                Impl::clearSlot(t->slots[ai]);
            a->release();
        }
        node->autorelease();
    }
    --impl_->updating;
    if (!impl_->updating) impl_->compact();
}

bool ActionManager::hasRunningActions() const {
    for (auto& t : impl_->targets)
        if (!t->dead && !t->paused)
            for (Action* a : t->slots)
                if (a) return true;
    return false;
}

size_t ActionManager::totalActions() const {
    size_t count = 0;
    for (auto& t : impl_->targets)
        if (!t->dead)
            for (Action* a : t->slots)
                if (a) ++count;
    return count;
}

} // namespace eng
