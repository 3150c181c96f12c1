// The clip node: a scissor pushed around the node's drawing and its children's.
#include "ClipNode.h"

#include "Renderer.h"

namespace eng {

ClipNode* ClipNode::create() {
    return createInitialised<ClipNode>();
}

Rect ClipNode::clipBox(const Affine& nodeToWorld) const {
    const Size s = getContentSize();
    return nodeToWorld.applyToRect(Rect(0, 0, s.width, s.height));
}

void ClipNode::beforeChildren(Renderer& renderer, const Affine& nodeToWorld) {
    renderer.pushScissor(clipBox(nodeToWorld));
}

void ClipNode::afterChildren(Renderer& renderer, const Affine&) {
    renderer.popScissor();
}

} // namespace eng
