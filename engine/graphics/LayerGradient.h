// A layer shaded from a start colour to an end colour along a direction vector.
#pragma once

#include "LayerColor.h"

namespace eng {

class LayerGradient : public LayerColor {
  public:
    // direction points from the start colour towards the end colour, e.g. (0, -1) shades top to bottom.
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& direction);
    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

  private:
    LayerGradient() = default;
    friend class Node; // for createInitialised
    Color4B start_, end_;
    Vec2 direction_{0, -1};
};

} // namespace eng
