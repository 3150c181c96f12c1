// The clipping container of the paged view: its children are drawn only inside a window that stays put
// while the node itself moves.
#pragma once

#include "ClipNode.h"

class ScrollNode : public eng::ClipNode {
  public:
    ScrollNode();
    explicit ScrollNode(const eng::Size& viewSize);
    ~ScrollNode() override;

    // The clip window in world coordinates: viewSize, scaled as this node is, centred on the parent's
    // origin (so the window does not follow the node's own position).
    eng::Rect getViewRect() const;

    eng::Rect clipBox(const eng::Affine& nodeToWorld) const override;

    eng::Size viewSize;
};
