// Touch and keyboard listeners, attached to a node's place in the scene graph.
#pragma once

#include "Ref.h"

#include <functional>

namespace eng {

class Node;
class Touch;
struct Vec2;

// Engine key codes delivered to key listeners.
enum class KeyCode : int {
    None = 0,
    Back = 6,  // Android back key; Escape on the desktop
    Undo = 47, // desktop undo (Ctrl+Z)
    Redo = 48, // desktop redo (Ctrl+Y, Ctrl+Shift+Z)
    Enter = 35,
    Backspace = 7,
    // Desktop keyboard keys, for moving around a screen and for shortcuts.
    Left = 100,
    Right = 101,
    Up = 102,
    Down = 103,
    Tab = 104,
    BackTab = 105, // Shift+Tab
    Space = 106,
    F1 = 110,
    F2 = 111,
    F4 = 113,
    New = 120, // desktop new (Ctrl+N)
    A = 124,   // the letter keys alone (no Ctrl, Alt or system key), outside a text box
    B = 125,
    C = 126,
    D = 127,
    H = 131,
    R = 141,
    Quit = 150, // desktop quit (Ctrl+Q)
    Num1 = 151, // the digit keys 1 to 8 (main row or keypad) alone, outside a text box
    Num2 = 152,
    Num3 = 153,
    Num4 = 154,
    Num5 = 155,
    Num6 = 156,
    Num7 = 157,
    Num8 = 158,
};

class EventListener : public Ref {
  public:
    Node* getNode() const { return node_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

  protected:
    EventListener() = default;

  private:
    friend class EventDispatcher;
    Node* node_ = nullptr; // not retained
    bool enabled_ = true;
    bool registered_ = false;
};

// One-finger listener. onTouchBegan returns true to claim the touch; moves, end and cancel of a
// claimed touch go to its claimers only. A swallowing claimer stops the touch reaching listeners below.
class TouchListener : public EventListener {
  public:
    static TouchListener* create();
    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;
    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }

  private:
    bool swallow_ = false;
};

// Every running node's key listener hears each key, front-most first, unless a swallowing listener in
// front of it has handled the key.
class KeyListener : public EventListener {
  public:
    static KeyListener* create();
    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;
    void setSwallowKeys(bool s) { swallow_ = s; }
    bool isSwallowKeys() const { return swallow_; }

  private:
    bool swallow_ = false;
};

// The mouse wheel over a point (design units). `steps` counts notches: positive away from the player
// (show what is above), negative towards. Listeners are asked front-most first; one that returns true
// has used the turn. A swallowing listener stops it reaching listeners below whatever it returned.
class WheelListener : public EventListener {
  public:
    static WheelListener* create();
    std::function<bool(const Vec2& location, float steps)> onWheel;
    void setSwallowWheel(bool s) { swallow_ = s; }
    bool isSwallowWheel() const { return swallow_; }

  private:
    bool swallow_ = false;
};

} // namespace eng
