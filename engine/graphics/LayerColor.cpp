// Colour layers: one untextured quad; the node colour and opacity are the layer's colour.
#include "LayerColor.h"

#include "Director.h"
#include "Renderer.h"

namespace eng {

// Makes a rectangle filled with one colour and draws it as a single quad. The colour gets no field
// here: initialisation splits it into the node's colour and opacity, and drawing reads back the
// displayed values. The window-sized variant builds a zero-sized layer first, because it asks that
// layer for the director whose visible size it then takes.
LayerColor* LayerColor::create(const Color4B& color) {
    LayerColor* layer = create(color, 0, 0);
    if (layer) layer->setContentSize(layer->getDirector()->getVisibleSize());
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createInitialised<LayerColor>(&LayerColor::initWithColor, color, width, height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const Affine& nodeToWorld) {
    const uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    const Size& size = getContentSize();
    const Color3B& c = getDisplayedColor();
    const Color4B color(c.r, c.g, c.b, opacity);
    const Vec2 tl = nodeToWorld.apply(Vec2(0, size.height));
    const Vec2 bl = nodeToWorld.apply(Vec2(0, 0));
    const Vec2 tr = nodeToWorld.apply(Vec2(size.width, size.height));
    const Vec2 br = nodeToWorld.apply(Vec2(size.width, 0));
    // The corners go top left, bottom left, top right, bottom right. Node y grows upwards while v
    // runs from 0 at the top edge to 1 at the bottom.
    const Vertex quad[4] = {{tl.x, tl.y, 0, 0, color},
                            {bl.x, bl.y, 0, 1, color},
                            {tr.x, tr.y, 1, 0, color},
                            {br.x, br.y, 1, 1, color}};
    renderer.addQuad(nullptr, quad);
}

} // namespace eng
