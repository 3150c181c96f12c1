// Delivers touches and keys to listeners in front-to-back scene-graph order.
#pragma once

#include "EventListener.h"
#include "Types.h"

#include <cstddef>
#include <memory>

namespace eng {

class Node;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    // The listener takes the node's place in the scene graph: listeners of nodes drawn in front are asked
    // first. Only listeners whose node is running (on stage) receive events. Retains the listener.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForNode(Node* node);
    // Platform and test-driver entry points (locations in design units). Safe to add/remove listeners
    // and nodes from inside handlers.
    void dispatchTouchBegan(int id, const Vec2& location);
    void dispatchTouchMoved(int id, const Vec2& location);
    void dispatchTouchEnded(int id, const Vec2& location);
    void dispatchTouchCancelled(int id, const Vec2& location);
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);
    size_t listenerCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
