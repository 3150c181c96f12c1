// The fixed-rectangle clipping node.
#include "ScrollRectNode.h"

// Clips to a stored world rectangle, passed to the constructor or set by create after
// initialisation succeeds; the node's transform is ignored.
ScrollRectNode* ScrollRectNode::create(const eng::Rect& clipRect) {
    ScrollRectNode* node = createInitialised<ScrollRectNode>();
    if (node) node->clipRect = clipRect;
    return node;
}

ScrollRectNode::ScrollRectNode() = default;

ScrollRectNode::ScrollRectNode(const eng::Rect& rect) : clipRect(rect) {}

ScrollRectNode::~ScrollRectNode() = default;

eng::Rect ScrollRectNode::clipBox(const eng::Affine&) const {
    return clipRect;
}
