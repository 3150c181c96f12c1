// A layer: a full-window node positioned by its bottom-left corner; screens derive from it.
#pragma once

#include "Node.h"

namespace eng {

// Sizes a node to the visible area and makes its position refer to its bottom-left corner, as layers
// and scenes are.
void fillVisibleArea(Node& node);

class Layer : public Node {
  public:
    static Layer* create();

  protected:
    Layer() = default;
    friend class Node; // for createInitialised
    bool init() override;
};

} // namespace eng
