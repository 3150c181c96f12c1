// The clipping container of the paged view.
#include "ScrollNode.h"

// Supplies a clip window built from the parent's world origin and the scales up the parent chain,
// so the node can slide as a strip behind it.
ScrollNode::ScrollNode() = default;

ScrollNode::ScrollNode(const eng::Size& size) : viewSize(size) {}

ScrollNode::~ScrollNode() = default;

eng::Rect ScrollNode::getViewRect() const {
    eng::Vec2 origin;
    if (const eng::Node* parent = getParent()) origin = parent->convertToWorldSpace(eng::Vec2());
    float sx = 1, sy = 1;
    // Starts at this node, so its own scale counts: 0.5 here under a parent at 2 gives 1.
    for (const eng::Node* n = this; n; n = n->getParent()) {
        sx *= n->getScaleX();
        sy *= n->getScaleY();
    }
    if (sx < 0) {
        origin.x += viewSize.width * sx;
        sx = -sx;
    }
    if (sy < 0) {
        origin.y += viewSize.height * sy;
        sy = -sy;
    }
    return {origin.x - sx * viewSize.width / 2, origin.y - sy * viewSize.height / 2, sx * viewSize.width,
            sy * viewSize.height};
}

eng::Rect ScrollNode::clipBox(const eng::Affine&) const {
    return getViewRect();
}
