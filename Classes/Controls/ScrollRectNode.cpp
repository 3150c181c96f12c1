// The fixed-rectangle clipping node.
#include "ScrollRectNode.h"

#include "Renderer.h"

// Clips its children to clipRect by pushing it as a scissor before they are drawn and popping it
// afterwards; the rectangle is passed on unchanged, without applying the node's transform, so both
// calls must stay paired.
ScrollRectNode* ScrollRectNode::create(const eng::Rect& clipRect) {
    ScrollRectNode* node = createInitialised<ScrollRectNode>();
    if (node) node->clipRect = clipRect;
    return node;
}

ScrollRectNode::ScrollRectNode() = default;

ScrollRectNode::ScrollRectNode(const eng::Rect& rect) : clipRect(rect) {}

ScrollRectNode::~ScrollRectNode() = default;

void ScrollRectNode::beforeChildren(eng::Renderer& renderer, const eng::Affine&) {
    renderer.pushScissor(clipRect);
}

void ScrollRectNode::afterChildren(eng::Renderer& renderer, const eng::Affine&) {
    renderer.popScissor();
}
