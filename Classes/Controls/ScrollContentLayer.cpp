// The scrolling, clipped content layer of the text panel.
#include "ScrollContentLayer.h"

#include "Actions.h"
#include "Director.h"
#include "Easing.h"
#include "Renderer.h"
#include "Touch.h"
#include "TouchHandlers.h"

#include <algorithm>
#include <cmath>

ScrollContentLayer* ScrollContentLayer::create(const eng::Rect& viewport) {
    return createInitialised<ScrollContentLayer>(&ScrollContentLayer::initWithRect, viewport);
}

ScrollContentLayer::~ScrollContentLayer() = default;

bool ScrollContentLayer::initWithRect(const eng::Rect& rect) {
    if (!Layer::init()) return false;
    viewport = rect;
    startPos = eng::Vec2(rect.origin.x + rect.size.width * 0.5f, rect.origin.y + rect.size.height);
    setPosition(startPos);

    eng::listenToTouches(this);
    return true;
}

bool ScrollContentLayer::onTouchBegan(eng::Touch* touch) {
    for (const eng::Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    const eng::Vec2 p = touch->getLocation();
    const bool inside = p.x >= viewport.getMinX() && p.x <= viewport.getMaxX() && p.y >= viewport.getMinY() &&
                        p.y <= viewport.getMaxY();
    if (!inside) return false;
    stopAllActions(); // a new touch catches a glide where it is
    velocity = 0;
    return true;
}

void ScrollContentLayer::onTouchMoved(eng::Touch* touch) {
    float d = touch->getLocation().y - touch->getPreviousLocation().y;
    const float y = getPositionY();
    if (y < startPos.y || y > startPos.y - viewport.size.height + contentHeight) d /= 2; // rubber band
    setPositionY(y + d);
    velocity = d * kVelocityFactor;
}

void ScrollContentLayer::onTouchEnded(eng::Touch*) {
    const float y = getPositionY();
    const float top = startPos.y + contentHeight - viewport.size.height; // highest y of the range
    eng::Vec2 aim = getPosition();
    if (y < startPos.y) {
        aim = startPos;
    } else if (y > top) {
        aim.y = startPos.y + std::max(0.0f, std::trunc(contentHeight - viewport.size.height));
    } else {
        const float e = y + velocity;
        if (e < startPos.y)
            aim = startPos;
        else if (e > top)
            aim.y = top;
        else
            aim.y = e;
    }
    eng::Action* glide = eng::EaseAction::exponentialOut(eng::MoveTo::create(kGlideSeconds, aim));
    glide->setTag(kGlideActionTag);
    runAction(glide);
}

void ScrollContentLayer::onTouchCancelled(eng::Touch*) {}

void ScrollContentLayer::beforeChildren(eng::Renderer& renderer, const eng::Affine&) {
    renderer.pushScissor(viewport);
}

void ScrollContentLayer::afterChildren(eng::Renderer& renderer, const eng::Affine&) {
    renderer.popScissor();
}
