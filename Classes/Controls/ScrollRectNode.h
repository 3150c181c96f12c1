// A node whose children are drawn only inside a fixed rectangle of the window.
#pragma once

#include "Node.h"

class ScrollRectNode : public eng::Node {
  public:
    static ScrollRectNode* create(const eng::Rect& clipRect);
    ScrollRectNode();
    // clipRect is in world coordinates and stays put whatever the node's position and scale.
    explicit ScrollRectNode(const eng::Rect& clipRect);
    ~ScrollRectNode() override;

    void beforeChildren(eng::Renderer& renderer, const eng::Affine& nodeToWorld) override;
    void afterChildren(eng::Renderer& renderer, const eng::Affine& nodeToWorld) override;

    eng::Rect clipRect;
};
