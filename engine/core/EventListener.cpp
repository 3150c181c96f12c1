// Factories of the touch and key listeners.
#include "EventListener.h"

namespace eng {

TouchListener* TouchListener::create() {
    auto* l = new TouchListener();
    l->autorelease();
    return l;
}

KeyListener* KeyListener::create() {
    auto* l = new KeyListener();
    l->autorelease();
    return l;
}

WheelListener* WheelListener::create() {
    auto* l = new WheelListener();
    l->autorelease();
    return l;
}

} // namespace eng
