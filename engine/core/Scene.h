// A scene: the root of a node tree shown by the director, sized to the visible area.
#pragma once

#include "Node.h"

namespace eng {

class Scene : public Node {
  public:
    static Scene* create();

  protected:
    Scene() = default;
    friend class Node; // for createInitialised
    bool init() override;
};

} // namespace eng
