// Gradient layers: one untextured quad whose corner colours follow the gradient direction.
#include "LayerGradient.h"

#include "Director.h"
#include "Renderer.h"

#include <cmath>

namespace eng {

// Builds a window-sized layer shaded between two colours and draws it as one quad with a colour
// per corner. The inherited initialiser runs with white, so the node colour starts as a neutral
// tint, and the size, both colours and the direction are set afterwards. Drawing normalises the
// direction, places each corner along it and blends the colours there.
LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& direction) {
    auto* layer =
        createInitialised<LayerGradient>(&LayerGradient::initWithColor, Color4B::white(), 0.0f, 0.0f);
    if (!layer) return nullptr;
    layer->setContentSize(layer->getDirector()->getVisibleSize());
    layer->start_ = start;
    layer->end_ = end;
    layer->direction_ = direction;
    return layer;
}

namespace {
// Interpolates from a to b by t, then scales by k: a = 100, b = 200, t = 0.5, k = 0.5 gives 75.
// The clamp comes before the cast so the result fits a byte.
uint8_t mix(uint8_t a, uint8_t b, float t, float k) {
    const float v = (static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t) * k;
    return static_cast<uint8_t>(std::lround(std::fmin(255.0f, std::fmax(0.0f, v))));
}
} // namespace

void LayerGradient::draw(Renderer& renderer, const Affine& nodeToWorld) {
    const uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    const Size& size = getContentSize();
    Vec2 n = direction_;
    float len = n.length();
    // Written as a negated test so that a NaN length is caught as well as zero; such directions
    // fall back to top to bottom.
    if (!(len > 0) || !std::isfinite(len)) {
        n = Vec2(0, -1);
        len = 1;
    }
    n = n * (1.0f / len);
    // Project the corners on the direction: the farthest back corner gets the start colour, the
    // farthest ahead the end colour. Linear in position, so four corner colours shade it exactly.
    const float reach = std::fabs(size.width * n.x) + std::fabs(size.height * n.y);
    const Color3B& c = getDisplayedColor();
    const float kr = c.r / 255.0f, kg = c.g / 255.0f, kb = c.b / 255.0f, ka = opacity / 255.0f;
    auto colorAt = [&](float x, float y) {
        const float proj = (x - size.width * 0.5f) * n.x + (y - size.height * 0.5f) * n.y;
        // For a 200 by 100 layer and n = (0, -1), reach is 100; a top corner projects to -50,
        // giving t = 0, and a bottom corner to 50, giving t = 1. A layer without extent along n
        // takes the start colour, which avoids dividing by zero.
        const float t = reach > 0 ? proj / reach + 0.5f : 0.0f;
        return Color4B(mix(start_.r, end_.r, t, kr), mix(start_.g, end_.g, t, kg),
                       mix(start_.b, end_.b, t, kb), mix(start_.a, end_.a, t, ka));
    };
    const Vec2 tl = nodeToWorld.apply(Vec2(0, size.height));
    const Vec2 bl = nodeToWorld.apply(Vec2(0, 0));
    const Vec2 tr = nodeToWorld.apply(Vec2(size.width, size.height));
    const Vec2 br = nodeToWorld.apply(Vec2(size.width, 0));
    const Vertex quad[4] = {{tl.x, tl.y, 0, 0, colorAt(0, size.height)},
                            {bl.x, bl.y, 0, 1, colorAt(0, 0)},
                            {tr.x, tr.y, 1, 0, colorAt(size.width, size.height)},
                            {br.x, br.y, 1, 1, colorAt(size.width, 0)}};
    renderer.addQuad(nullptr, quad);
}

} // namespace eng
