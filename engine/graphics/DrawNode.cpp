// Draw nodes: lines, rectangles and dots turned into untextured quads.
#include "DrawNode.h"

#include "Renderer.h"

#include <cmath>

namespace eng {

namespace {
// A NaN or infinite coordinate would spread into the corners computed from it, so points are
// tested here before a quad is kept.
bool finite(const Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
} // namespace

DrawNode* DrawNode::create() {
    return createInitialised<DrawNode>();
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4B& color, float width) {
    if (!finite(from) || !finite(to) || !std::isfinite(width) || width <= 0) return;
    const Vec2 d = to - from;
    const float len = d.length();
    if (len <= 0) return;
    // The segment's normal, scaled to half the width. From (0, 0) to (10, 0) at width 2 it is (0,
    // 1), so the corners lie at y = 1 and y = -1. The length test above keeps this from dividing
    // by zero.
    const Vec2 n(-d.y / len * width * 0.5f, d.x / len * width * 0.5f);
    quads_.push_back(Quad{{from + n, from - n, to + n, to - n}, color});
}

void DrawNode::drawRect(const Vec2& a, const Vec2& b, const Color4B& color, float width) {
    const Vec2 c(b.x, a.y), d(a.x, b.y);
    // Sides of no length are dropped by drawLine, so a flat rectangle leaves just its two long
    // sides, one over the other.
    drawLine(a, c, color, width);
    drawLine(c, b, color, width);
    drawLine(b, d, color, width);
    drawLine(d, a, color, width);
}

void DrawNode::drawSolidRect(const Vec2& a, const Vec2& b, const Color4B& color) {
    if (!finite(a) || !finite(b)) return;
    // Sorting the coordinates lets the caller pass either diagonal, in either direction.
    const float x0 = std::fmin(a.x, b.x), x1 = std::fmax(a.x, b.x), y0 = std::fmin(a.y, b.y),
                y1 = std::fmax(a.y, b.y);
    quads_.push_back(Quad{{{x0, y1}, {x0, y0}, {x1, y1}, {x1, y0}}, color});
}

void DrawNode::drawDot(const Vec2& c, float radius, const Color4B& color) {
    if (!finite(c) || !std::isfinite(radius) || radius <= 0) return;
    constexpr int kSlices = 16;
    constexpr float kTau = 6.28318530718f;
    for (int i = 0; i < kSlices; ++i) {
        // Both angles come from the slice number, so slice 3 ends at the very angle where slice 4
        // starts and no gap opens between them.
        const float a0 = kTau * i / kSlices, a1 = kTau * (i + 1) / kSlices;
        const Vec2 p0 = c + Vec2(std::cos(a0), std::sin(a0)) * radius;
        const Vec2 p1 = c + Vec2(std::cos(a1), std::sin(a1)) * radius;
        // A triangle as a quad with two corners at the centre.
        quads_.push_back(Quad{{c, c, p0, p1}, color});
    }
}

void DrawNode::clear() {
    quads_.clear();
}

void DrawNode::draw(Renderer& renderer, const Affine& nodeToWorld) {
    const uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    const Color3B& tint = getDisplayedColor();
    for (const Quad& q : quads_) {
        // The products are computed as int and can't overflow: alpha 128 at opacity 128 gives
        // 16384 / 255 = 64.
        const Color4B c(
            static_cast<uint8_t>(q.color.r * tint.r / 255), static_cast<uint8_t>(q.color.g * tint.g / 255),
            static_cast<uint8_t>(q.color.b * tint.b / 255), static_cast<uint8_t>(q.color.a * opacity / 255));
        if (c.a == 0) continue;
        Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            const Vec2 w = nodeToWorld.apply(q.p[i]);
            v[i] = Vertex{w.x, w.y, 0, 0, c};
        }
        renderer.addQuad(nullptr, v);
    }
}

} // namespace eng
