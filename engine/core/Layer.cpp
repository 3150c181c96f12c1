// A layer: a full-window node positioned by its bottom-left corner.
#include "Layer.h"

#include "Director.h"

namespace eng {

void fillVisibleArea(Node& node) {
    node.setIgnoreAnchorPointForPosition(true);
    node.setAnchorPoint(Vec2(0.5f, 0.5f));
    node.setContentSize(node.getDirector()->getVisibleSize());
}

Layer* Layer::create() {
    return createInitialised<Layer>();
}

bool Layer::init() {
    if (!Node::init()) return false;
    fillVisibleArea(*this);
    return true;
}

} // namespace eng
