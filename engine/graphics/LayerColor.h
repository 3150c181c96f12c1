// A layer filled with one colour; its opacity is the colour's alpha.
#pragma once

#include "Layer.h"

namespace eng {

class LayerColor : public Layer {
  public:
    static LayerColor* create(const Color4B& color); // window-sized
    static LayerColor* create(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

  protected:
    LayerColor() = default;
    friend class Node; // for createInitialised
    bool initWithColor(const Color4B& color, float width, float height);
};

} // namespace eng
