// A node that draws lines, rectangles and dots in its own space, kept until cleared.
#pragma once

#include "Node.h"

#include <vector>

namespace eng {

class DrawNode : public Node {
  public:
    static DrawNode* create();
    // A line `width` units thick, centred on the segment. Zero-length lines draw nothing.
    void drawLine(const Vec2& from, const Vec2& to, const Color4B& color, float width = 1);
    // The outline of the rectangle between two corners.
    void drawRect(const Vec2& corner, const Vec2& opposite, const Color4B& color, float width = 1);
    // The rectangle between two corners, filled; upright, so it lands on whole pixels.
    void drawSolidRect(const Vec2& corner, const Vec2& opposite, const Color4B& color);
    // A filled circle approximated by 16 slices.
    void drawDot(const Vec2& center, float radius, const Color4B& color);
    void clear();
    // Quads kept, for tests.
    size_t quadCount() const { return quads_.size(); }
    void draw(Renderer& renderer, const Affine& nodeToWorld) override;

  protected:
    DrawNode() = default;
    friend class Node; // for createInitialised

  private:
    struct Quad {
        Vec2 p[4]; // top-left, bottom-left, top-right, bottom-right (any convex order works)
        Color4B color;
    };
    std::vector<Quad> quads_;
};

} // namespace eng
