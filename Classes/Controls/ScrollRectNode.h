// A node whose children are drawn only inside a fixed rectangle of the window.
#pragma once

#include "ClipNode.h"

class ScrollRectNode : public eng::ClipNode {
  public:
    static ScrollRectNode* create(const eng::Rect& clipRect);
    ScrollRectNode();
    // clipRect is in world coordinates and stays put whatever the node's position and scale.
    explicit ScrollRectNode(const eng::Rect& clipRect);
    ~ScrollRectNode() override;

    eng::Rect clipBox(const eng::Affine& nodeToWorld) const override;

    eng::Rect clipRect;
};
