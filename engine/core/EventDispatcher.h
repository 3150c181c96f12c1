// Delivers touches and keys to listeners in front-to-back scene-graph order.
#pragma once

#include "EventListener.h"
#include "Types.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace eng {

class Director;
class Node;

class EventDispatcher {
  public:
    // What desktops take for a double-click: presses this close in time (s) and place (design units).
    static constexpr float kDoubleClickSeconds = 0.4f;
    static constexpr float kDoubleClickDistance = 10.0f;

    // Touches go to the running scene of `stage`, and none while it fades between scenes.
    explicit EventDispatcher(const Director& stage);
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
    // Returns true when a listener used the turn.
    bool dispatchWheel(const Vec2& location, float steps);

    // Double-click guard of mouse-driven hosts: after holdOffRepeatPress(), a press that begins within
    // `seconds` of the last press and within `distance` of where it began is dropped whole (its moves
    // and release too). Off (0 s) by default, as on a touch screen.
    void setRepeatPressGuard(float seconds, float distance);
    // Called by a handler whose press did something a second click must not repeat.
    void holdOffRepeatPress();
    // Seconds for the guard; the default is a monotonic wall clock.
    void setClock(std::function<double()> clock);
    size_t listenerCount() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
