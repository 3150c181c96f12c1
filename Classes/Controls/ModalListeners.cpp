// The input of a modal overlay: touches and wheel turns that reach it stop there; keys are heard
// and passed on.
#include "ModalListeners.h"

#include "Director.h"
#include "EventDispatcher.h"

void listenAsModal(eng::Node* overlay, std::function<bool(eng::Touch*)> onTouchBegan,
                   std::function<void(eng::KeyCode)> onKeyReleased,
                   std::function<bool(const eng::Vec2&, float)> onWheel) {
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    eng::TouchListener* touches = eng::TouchListener::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = std::move(onTouchBegan);
    events->addEventListenerWithSceneGraphPriority(touches, overlay);
    eng::KeyListener* keys = eng::KeyListener::create();
    keys->onKeyReleased = std::move(onKeyReleased);
    events->addEventListenerWithSceneGraphPriority(keys, overlay);
    eng::WheelListener* wheel = eng::WheelListener::create();
    wheel->setSwallowWheel(true);
    wheel->onWheel = std::move(onWheel);
    events->addEventListenerWithSceneGraphPriority(wheel, overlay);
}
