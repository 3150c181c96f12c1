// The clipping container of the paged view: its children are drawn only inside a window that stays put
// while the node itself moves.
#pragma once

#include "Node.h"

class ScrollNode : public eng::Node {
  public:
    ScrollNode();
    explicit ScrollNode(const eng::Size& viewSize);
    ~ScrollNode() override;

    // The clip window in world coordinates: viewSize, scaled as this node is, centred on the parent's
    // origin (so the window does not follow the node's own position).
    eng::Rect getViewRect() const;

    void beforeChildren(eng::Renderer& renderer, const eng::Affine& nodeToWorld) override;
    void afterChildren(eng::Renderer& renderer, const eng::Affine& nodeToWorld) override;

    eng::Size viewSize;
};
