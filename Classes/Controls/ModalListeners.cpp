// The input of a modal overlay: swallowed touches, keys heard and passed on.
#include "ModalListeners.h"

#include "Director.h"
#include "EventDispatcher.h"

void listenAsModal(eng::Node* overlay, std::function<bool(eng::Touch*)> onTouchBegan,
                   std::function<void(eng::KeyCode)> onKeyReleased) {
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    eng::TouchListener* touches = eng::TouchListener::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = std::move(onTouchBegan);
    events->addEventListenerWithSceneGraphPriority(touches, overlay);
    eng::KeyListener* keys = eng::KeyListener::create();
    keys->onKeyReleased = std::move(onKeyReleased);
    events->addEventListenerWithSceneGraphPriority(keys, overlay);
}
