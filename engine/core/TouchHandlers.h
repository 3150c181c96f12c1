// A node's own four touch handlers behind one swallowing listener at the node's place in the scene.
#pragma once

#include "Director.h"
#include "EventDispatcher.h"
#include "EventListener.h"

namespace eng {

// Hands each touch phase to owner's onTouchBegan, onTouchMoved, onTouchEnded and onTouchCancelled; the
// dispatcher holds the listener and drops it with the owner.
template <class T> TouchListener* listenToTouches(T* owner) {
    TouchListener* touches = TouchListener::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [owner](Touch* t) { return owner->onTouchBegan(t); };
    touches->onTouchMoved = [owner](Touch* t) { owner->onTouchMoved(t); };
    touches->onTouchEnded = [owner](Touch* t) { owner->onTouchEnded(t); };
    touches->onTouchCancelled = [owner](Touch* t) { owner->onTouchCancelled(t); };
    owner->getDirector()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, owner);
    return touches;
}

} // namespace eng
