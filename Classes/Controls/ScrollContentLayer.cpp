// The scrolling, clipped content layer of the text panel.
#include "ScrollContentLayer.h"

#include "Actions.h"
#include "Director.h"
#include "Easing.h"
#include "Scroller.h"
#include "Touch.h"
#include "TouchHandlers.h"

#include <algorithm>
#include <cmath>

// Scrolls its content by moving the whole layer up and down behind a fixed clipping window.
// startPos is the resting place, and a higher y shows what lies further down. A touch stops any
// glide, moves the layer by what the scroller allows and leaves a velocity, from which
// onTouchEnded works out the closing glide. The wheel moves the layer directly, without a glide.
ScrollContentLayer* ScrollContentLayer::create(const eng::Rect& viewport) {
    return createInitialised<ScrollContentLayer>(&ScrollContentLayer::initWithRect, viewport);
}

ScrollContentLayer::~ScrollContentLayer() = default;

bool ScrollContentLayer::initWithRect(const eng::Rect& rect) {
    if (!ClipNode::init()) return false;
    eng::fillVisibleArea(*this);
    viewport = rect;
    // The middle of the viewport's top edge: a viewport at (20, 30) sized 200 by 300 starts the
    // layer at (120, 330), so content is laid out downwards from y 0.
    startPos = eng::Vec2(rect.origin.x + rect.size.width * 0.5f, rect.origin.y + rect.size.height);
    setPosition(startPos);

    eng::listenToTouches(this);
    eng::WheelListener* wheel = eng::WheelListener::create();
    wheel->onWheel = [this](const eng::Vec2& p, float steps) { return onWheel(p, steps); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(wheel, this);
    return true;
}

bool ScrollContentLayer::accepts(const eng::Vec2& p) const {
    for (const eng::Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return p.x >= viewport.getMinX() && p.x <= viewport.getMaxX() && p.y >= viewport.getMinY() &&
           p.y <= viewport.getMaxY();
}

bool ScrollContentLayer::onTouchBegan(eng::Touch* touch) {
    if (!accepts(touch->getLocation())) return false;
    stopAllActions(); // a new touch catches a glide where it is
    velocity = 0;
    return true;
}

eng::Scroller ScrollContentLayer::scroller() const {
    // With startPos.y 330 and a viewport 300 high, content of 500 gives a top of 530. Content of
    // 200 gives 230, below the start, while the third value stays at 330.
    const float top = startPos.y + contentHeight - viewport.size.height; // highest y of the range
    return {startPos.y, top, startPos.y + std::max(0.0f, std::trunc(contentHeight - viewport.size.height))};
}

void ScrollContentLayer::onTouchMoved(eng::Touch* touch) {
    const float y = getPositionY();
    const float d = scroller().step(y, touch->getLocation().y - touch->getPreviousLocation().y);
    setPositionY(y + d);
    // Overwritten at each move, so the last step alone sets the speed of the glide.
    velocity = d * kVelocityFactor;
}

void ScrollContentLayer::onTouchEnded(eng::Touch*) {
    const eng::Scroller::Glide end = scroller().release(getPositionY(), velocity);
    eng::Vec2 aim = getPosition();
    // Home restores x as well as y; otherwise just y changes.
    if (end.home)
        aim = startPos;
    else
        aim.y = end.to;
    eng::Action* glide = eng::EaseAction::exponentialOut(eng::MoveTo::create(kGlideSeconds, aim));
    glide->setTag(kGlideActionTag);
    runAction(glide);
}

void ScrollContentLayer::onTouchCancelled(eng::Touch*) {}

bool ScrollContentLayer::onWheel(const eng::Vec2& location, float steps) {
    if (!accepts(location)) return false;
    turn(steps);
    return true;
}

void ScrollContentLayer::turn(float steps) {
    stopAllActions(); // a turn during a glide takes over from where the glide is
    velocity = 0;
    // Turning towards the player shows what lies further down, as dragging the text up does.
    const float top = startPos.y + std::max(0.0f, contentHeight - viewport.size.height);
    setPositionY(std::clamp(getPositionY() - steps * kWheelStep, startPos.y, top));
}

// The transform is ignored on purpose of position: the viewport is compared with touch locations
// as it stands, and the window must not move along with the layer.
eng::Rect ScrollContentLayer::clipBox(const eng::Affine&) const {
    return viewport;
}
