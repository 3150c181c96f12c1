// A layer: a full-window node positioned by its bottom-left corner; screens derive from it.
#pragma once

#include "Node.h"

namespace eng {

class Layer : public Node {
public:
    static Layer* create();

protected:
    Layer() = default;
    bool init() override;
};

} // namespace eng
