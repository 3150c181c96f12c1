// A layer: a full-window node positioned by its bottom-left corner.
#include "Layer.h"

#include "Director.h"

namespace eng {

Layer* Layer::create() {
    return createInitialised(new Layer());
}

bool Layer::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

} // namespace eng
