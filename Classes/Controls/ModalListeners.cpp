// The input of a modal overlay: touches and wheel turns that reach it stop there; keys are heard
// and passed on.
#include "ModalListeners.h"

#include "Director.h"
#include "EventDispatcher.h"
#include "LayerColor.h"
#include "View.h"

// Gives an overlay its own touch, key and wheel listeners, and builds the coloured veil laid
// behind it. The touch callback decides which touches are claimed, and just those are swallowed.
// The two functions share no state.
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

eng::LayerColor* sceneVeil(const eng::Color4B& color, float heights, bool besideOnly) {
    eng::Director* director = eng::Director::getInstance();
    const eng::Size win = director->getVisibleSize();
    const eng::View* view = director->getView();
    // Without a view the veil falls back to the visible size at 0, 0.
    const eng::Rect area = view ? view->getSceneRect() : eng::Rect(0, 0, win.width, win.height);
    // The half point absorbs rounding: against a width of 960, a scene of 960.4 gives null and one
    // of 961 gets a veil. Callers passing besideOnly must expect null.
    if (besideOnly && area.size.width <= win.width + 0.5f) return nullptr;
    eng::LayerColor* veil = eng::LayerColor::create(color, area.size.width, area.size.height * heights);
    veil->setPosition(area.origin.x, area.origin.y);
    return veil;
}
