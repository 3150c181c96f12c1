// A node whose drawing, and its children's, is cut to a rectangle of the window.
#pragma once

#include "Node.h"

namespace eng {

class ClipNode : public Node {
  public:
    static ClipNode* create();

    // The rectangle what is drawn is cut to, in world coordinates: by default the node's own box (its
    // content size through its transform); a node may choose a fixed one instead.
    virtual Rect clipBox(const Affine& nodeToWorld) const;

    void beforeChildren(Renderer& renderer, const Affine& nodeToWorld) final;
    void afterChildren(Renderer& renderer, const Affine& nodeToWorld) final;

  protected:
    ClipNode() = default;
    friend class Node; // for createInitialised
};

} // namespace eng
