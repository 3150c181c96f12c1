// Touch and key delivery in front-to-back scene-graph order, with per-touch claimers.
#include "EventDispatcher.h"

#include "Director.h"
#include "Node.h"
#include "Scene.h"
#include "Touch.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <unordered_map>
#include <vector>

namespace eng {

namespace {
// Keeps a listener and its node alive around a handler call: the handler may remove either. The node
// is let go through the autorelease pool, so code after the removal can still use it this frame.
struct Hold {
    // The node is read now because removing the listener during the handler sets its node to null,
    // and the destructor must still give back the reference taken here.
    explicit Hold(EventListener* l) : listener(l), node(l->getNode()) {
        listener->retain();
        if (node) node->retain();
    }
    ~Hold() {
        if (node) node->autorelease();
        listener->release();
    }
    // A copy would give back the same two references a second time.
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    EventListener* listener;
    Node* node;
};

// Copying this struct copies bare pointers and takes no references. Whoever holds a copy must
// either retain its contents or take over those of the map entry it came from.
struct ActiveTouch {
    Touch* touch = nullptr;               // retained
    std::vector<TouchListener*> claimers; // retained, in the order they claimed
};

// Rank of every node in draw order: later drawn = in front.
void rankNodes(Node* node, std::unordered_map<const Node*, size_t>& rank, size_t& counter) {
    // Children with a negative z are drawn before their parent and so get lower ranks. With
    // children at z -1, 0 and 2 the ranks are 0 for the first, 1 for the node itself, then 2 and
    // 3. The split at the first non-negative z relies on the list being sorted by z.
    const std::vector<Node*>& children = node->getChildrenInDrawOrder();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        rankNodes(children[i], rank, counter);
    rank[node] = counter++;
    for (; i < children.size(); ++i)
        rankNodes(children[i], rank, counter);
}

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

// Holds the dispatcher's state. A press goes through ordered() to find who is asked, and the
// claimers are stored in `touches`; later events for that id go through toClaimers() without
// ranking the scene again.
struct EventDispatcher::Impl {
    explicit Impl(const Director& s) : stage(s) {}
    // A reference, so the Director has to stay valid for as long as events are dispatched.
    const Director& stage;
    std::vector<EventListener*> listeners; // retained, in order of registration
    // Keyed by touch id. A touch gets an entry once at least one listener has claimed it, so an id
    // without an entry has nobody to deliver to.
    std::map<int, ActiveTouch> touches;
    std::function<double()> clock = steadySeconds;
    float guardSeconds = 0, guardDistance = 0;
    double lastPressTime = 0;
    Vec2 lastPressAt;
    bool guardArmed = false;
    double guardTime = 0;
    Vec2 guardAt;

    // True when this press is the second half of a double-click whose first half acted.
    bool repeatsGuardedPress(double now, const Vec2& at) {
        // One armed guard judges one press and is then spent, whether or not that press matches.
        // With 0.4 s and 10 units, a guarded press at 2.0 s on (100, 100) drops one at 2.3 s on
        // (106, 108): 0.3 is within 0.4, and 36 + 64 = 100 does not exceed 10 squared. A third
        // click is let through unless the guard is armed again.
        if (!guardArmed) return false;
        guardArmed = false;
        const float dx = at.x - guardAt.x, dy = at.y - guardAt.y;
        return now - guardTime <= guardSeconds && dx * dx + dy * dy <= guardDistance * guardDistance;
    }

    // Listeners of type L whose node is on stage in the running scene, front-most first.
    template <class L> std::vector<L*> ordered() {
        // The result is a snapshot without references, so callers retain its listeners before
        // running a handler. Neither visibility nor the touch position is considered here;
        // handlers test those themselves.
        std::vector<L*> result;
        Scene* scene = stage.getRunningScene();
        if (!scene) return result;
        std::unordered_map<const Node*, size_t> rank;
        size_t counter = 0;
        rankNodes(scene, rank, counter);
        std::vector<std::pair<size_t, L*>> ranked;
        for (EventListener* l : listeners) {
            auto* typed = dynamic_cast<L*>(l);
            if (!typed || !l->isEnabled() || !l->getNode() || !l->getNode()->isRunning()) continue;
            auto it = rank.find(l->getNode());
            // A node that is running but not reached from the current scene has no rank, and its
            // listener is left out.
            if (it != rank.end()) ranked.emplace_back(it->second, typed);
        }
        // Front-most node first; listeners of one node keep their order of registration.
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        result.reserve(ranked.size());
        for (auto& [r, l] : ranked)
            result.push_back(l);
        return result;
    }

    // Asked again right before each handler, since an earlier handler may have removed or disabled
    // this listener or taken its node off the stage. The caller must hold a reference to the
    // listener for this check to be valid.
    static bool deliverable(const EventListener* l) {
        return l->registered_ && l->isEnabled() && l->getNode() && l->getNode()->isRunning();
    }

    // Gives up one reference to the touch and one to each claimer. The touch must not be null.
    void release(ActiveTouch& t) {
        for (TouchListener* l : t.claimers)
            l->release();
        t.claimers.clear();
        t.touch->release();
        t.touch = nullptr;
    }

    // Delivers a move, end or cancel to the claimers of touch `id`; end and cancel retire the touch.
    template <class Pick> void toClaimers(int id, const Vec2& location, bool finish, Pick pick) {
        auto it = touches.find(id);
        // Reached for touches nobody claimed and for presses dropped by the guard.
        if (it == touches.end()) return;
        // Works on a copy because a handler may dispatch further events and change the map while
        // the loop runs.
        ActiveTouch active = it->second;
        // Erasing first hands the entry's references to `active`, and the release at the end gives
        // them back. It also means a handler that dispatches an end for the same id finds no
        // entry, so the end is not delivered twice.
        if (finish)
            touches.erase(it);
        else {
            // Another copy of the claimer list is held for this delivery.
            for (TouchListener* l : active.claimers)
                l->retain();
            active.touch->retain();
        }
        active.touch->setTouchInfo(location);
        for (TouchListener* l : active.claimers) {
            // A skipped claimer still has its reference given back by the release below.
            if (!deliverable(l)) continue;
            auto& handler = pick(*l);
            if (!handler) continue;
            Hold hold(l);
            handler(active.touch);
        }
        release(active);
    }
};

EventDispatcher::EventDispatcher(const Director& stage) : impl_(std::make_unique<Impl>(stage)) {}

EventDispatcher::~EventDispatcher() {
    // Touches still down are let go without a cancel being delivered.
    for (auto& [id, t] : impl_->touches)
        impl_->release(t);
    for (EventListener* l : impl_->listeners) {
        // Listeners may outlive the dispatcher if others retain them, so they are left
        // unregistered and without a node pointer.
        l->registered_ = false;
        l->node_ = nullptr;
        l->release();
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener has one place at a time: adding it again is ignored, even with another node,
    // until it has been removed.
    if (!listener || !node || listener->registered_) return;
    listener->retain();
    // The node is not retained, so its listeners must be removed before it is destroyed; ordered()
    // calls into it.
    listener->node_ = node;
    listener->registered_ = true;
    impl_->listeners.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    auto it = std::find(impl_->listeners.begin(), impl_->listeners.end(), listener);
    if (it == impl_->listeners.end()) return;
    impl_->listeners.erase(it);
    listener->registered_ = false;
    listener->node_ = nullptr;
    // Comes last, as this may free the listener.
    listener->release();
}

void EventDispatcher::removeEventListenersForNode(Node* node) {
    if (!node) return;
    // Listeners are collected first and released after the list is consistent again, so a
    // destructor run by release() cannot disturb the erase.
    std::vector<EventListener*> gone;
    std::erase_if(impl_->listeners, [&](EventListener* l) {
        if (l->node_ != node) return false;
        gone.push_back(l);
        return true;
    });
    for (EventListener* l : gone) {
        l->registered_ = false;
        l->node_ = nullptr;
        l->release();
    }
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& location) {
    // A repeated down for a finger still down: the old touch is cancelled first.
    if (impl_->touches.count(id)) dispatchTouchCancelled(id, location);
    // Comes after the cancel above, so an old touch is still finished during a transition.
    if (impl_->stage.isTransitioning()) return;
    const double now = impl_->clock ? impl_->clock() : 0;
    const bool repeat = impl_->repeatsGuardedPress(now, location);
    // Recorded before any handler runs, because holdOffRepeatPress() called from one arms the
    // guard with these values. A dropped press is recorded too.
    impl_->lastPressTime = now;
    impl_->lastPressAt = location;
    if (repeat) return;

    auto* touch = new Touch(id);
    touch->setTouchInfo(location);
    std::vector<TouchListener*> order = impl_->ordered<TouchListener>();
    for (TouchListener* l : order)
        l->retain();
    std::vector<TouchListener*> claimers;
    for (TouchListener* l : order) {
        if (!Impl::deliverable(l) || !l->onTouchBegan) continue;
        Hold hold(l);
        if (!l->onTouchBegan(touch)) continue;
        // A second reference, held for the claim; the one taken for `order` is given back after
        // the loop.
        l->retain();
        claimers.push_back(l);
        if (l->isSwallowTouches()) break;
    }
    for (TouchListener* l : order)
        l->release();

    if (claimers.empty()) {
        touch->release();
        return;
    }
    // A handler may have started another touch with the same id meanwhile; this one wins.
    if (impl_->touches.count(id)) {
        impl_->release(impl_->touches[id]);
        impl_->touches.erase(id);
    }
    // The reference from creating the touch moves into the map and is released when the touch ends
    // or is cancelled.
    impl_->touches[id] = ActiveTouch{touch, std::move(claimers)};
}

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& location) {
    impl_->toClaimers(
        id, location, false, [](TouchListener & l) -> auto& { return l.onTouchMoved; });
}

void EventDispatcher::dispatchTouchEnded(int id, const Vec2& location) {
    impl_->toClaimers(
        id, location, true, [](TouchListener & l) -> auto& { return l.onTouchEnded; });
}

void EventDispatcher::dispatchTouchCancelled(int id, const Vec2& location) {
    impl_->toClaimers(
        id, location, true, [](TouchListener & l) -> auto& { return l.onTouchCancelled; });
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) {
    std::vector<KeyListener*> order = impl_->ordered<KeyListener>();
    for (KeyListener* l : order)
        l->retain();
    for (KeyListener* l : order)
        if (Impl::deliverable(l) && l->onKeyPressed) {
            Hold hold(l);
            l->onKeyPressed(key);
            // Reached after a handler has run, so a swallowing listener without onKeyPressed lets
            // the key pass.
            if (l->isSwallowKeys()) break;
        }
    for (KeyListener* l : order)
        l->release();
}

void EventDispatcher::dispatchKeyReleased(KeyCode key) {
    // Keys have no claimers: the order is worked out afresh, so a release may reach other
    // listeners than its press did.
    std::vector<KeyListener*> order = impl_->ordered<KeyListener>();
    for (KeyListener* l : order)
        l->retain();
    for (KeyListener* l : order)
        if (Impl::deliverable(l) && l->onKeyReleased) {
            Hold hold(l);
            l->onKeyReleased(key);
            if (l->isSwallowKeys()) break;
        }
    for (KeyListener* l : order)
        l->release();
}

bool EventDispatcher::dispatchWheel(const Vec2& location, float steps) {
    if (impl_->stage.isTransitioning() || steps == 0) return false;
    std::vector<WheelListener*> order = impl_->ordered<WheelListener>();
    for (WheelListener* l : order)
        l->retain();
    bool used = false;
    for (WheelListener* l : order) {
        if (!Impl::deliverable(l)) continue;
        if (l->onWheel) {
            Hold hold(l);
            used = l->onWheel(location, steps);
        }
        // Unlike with keys, a swallowing listener stops the wheel even when it has no onWheel
        // handler.
        if (used || l->isSwallowWheel()) break;
    }
    for (WheelListener* l : order)
        l->release();
    return used;
}

void EventDispatcher::setRepeatPressGuard(float seconds, float distance) {
    // Negative values count as 0, and 0 seconds turns the guard off, including one already armed.
    impl_->guardSeconds = std::max(0.0f, seconds);
    impl_->guardDistance = std::max(0.0f, distance);
    if (impl_->guardSeconds == 0) impl_->guardArmed = false;
}

void EventDispatcher::holdOffRepeatPress() {
    if (impl_->guardSeconds <= 0) return;
    impl_->guardArmed = true;
    // Measured from the start of the press, not from this call, so a handler acting on release
    // does not lengthen the window.
    impl_->guardTime = impl_->lastPressTime;
    impl_->guardAt = impl_->lastPressAt;
}

void EventDispatcher::setClock(std::function<double()> clock) {
    // Passing an empty function restores the steady clock.
    impl_->clock = clock ? std::move(clock) : std::function<double()>(steadySeconds);
}

size_t EventDispatcher::listenerCount() const {
    return impl_->listeners.size();
}

} // namespace eng
