// Where two successive draw lists differ, as pixel rectangles: the part of the window a frame redraws.
#pragma once

#include "Renderer.h"

#include <cstdint>
#include <vector>

namespace eng {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0; // top-left origin, rows downwards
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelRect&) const = default;
};

// How design units land on pixels: px = offsetX + x * scale, py = pixelHeight - (offsetY + y * scale).
struct Placement {
    float scale = 1;
    float offsetX = 0, offsetY = 0;
    int pixelWidth = 0, pixelHeight = 0;
    bool operator==(const Placement&) const = default;
};

class DamageTracker {
  public:
    // Compares `frame` with the list of the previous call and keeps a copy of it. `out` receives the
    // pixel rectangles that differ, merged and clipped to the image; empty when nothing changed.
    // The first call, a new placement or a call after invalidate() damages the whole image.
    void update(const Renderer& frame, const Placement& placement, std::vector<PixelRect>& out);
    // The next update redraws everything (the image was lost or resized).
    void invalidate() { valid_ = false; }

    // One drawn quad as compared between frames: the texture by serial, its clip, its corners.
    struct Item {
        uint64_t texture = 0;
        Rect clip;
        bool clipped = false;
        Vertex v[4];
        bool operator==(const Item& o) const;
    };

  private:
    std::vector<Item> previous_, current_;
    Placement placement_;
    bool valid_ = false;
};

// Joins overlapping or nearly touching rectangles and, past a handful, falls back to their bounds.
void mergeRects(std::vector<PixelRect>& rects);

} // namespace eng
