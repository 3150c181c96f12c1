// Damage between draw lists: quads compared in order, so a pixel outside every damaged rectangle is
// covered by the same quads in the same order in both frames and needs no redraw.
#include "Damage.h"

#include "Texture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {
// Filtering and anti-aliased edges reach a little past a quad's corners.
constexpr int kMargin = 2;
// More rectangles than this cost more in passes over the list than they save in pixels.
constexpr size_t kMaxRects = 32;
// Past this many, before or after joining those that touch, their bounds are redrawn: choosing which
// to join would cost more than it saves.
constexpr size_t kMaxInputRects = 512;
constexpr size_t kMaxJoinedRects = 128;

bool sameVertex(const Vertex& a, const Vertex& b) {
    return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.color == b.color;
}

void flatten(const Renderer& frame, std::vector<DamageTracker::Item>& items) {
    items.clear();
    const std::vector<Vertex>& verts = frame.vertices();
    Rect clip;
    int depth = 0;
    for (const DrawCommand& cmd : frame.commands()) {
        if (cmd.kind == DrawCommand::Kind::PushScissor) {
            ++depth;
            clip = cmd.scissor;
            continue;
        }
        if (cmd.kind == DrawCommand::Kind::PopScissor) {
            depth = std::max(0, depth - 1);
            clip = depth > 0 ? cmd.scissor : Rect();
            continue;
        }
        const uint64_t serial = cmd.texture ? cmd.texture->getSerial() : 0;
        const size_t end = std::min(verts.size(), static_cast<size_t>(cmd.firstVertex) +
                                                      static_cast<size_t>(cmd.quadCount) * 4);
        for (size_t i = cmd.firstVertex; i + 4 <= end; i += 4) {
            DamageTracker::Item item;
            item.texture = serial;
            item.clipped = depth > 0;
            item.clip = item.clipped ? clip : Rect();
            std::copy_n(&verts[i], 4, item.v);
            items.push_back(item);
        }
    }
}

PixelRect pixelBounds(const DamageTracker::Item& item, const Placement& p) {
    float x0 = item.v[0].x, x1 = x0, y0 = item.v[0].y, y1 = y0;
    for (const Vertex& v : item.v) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    if (item.clipped) {
        x0 = std::max(x0, item.clip.getMinX());
        x1 = std::min(x1, item.clip.getMaxX());
        y0 = std::max(y0, item.clip.getMinY());
        y1 = std::min(y1, item.clip.getMaxY());
        if (x1 <= x0 || y1 <= y0) return {};
    }
    const auto h = static_cast<float>(p.pixelHeight);
    const int px0 = static_cast<int>(std::floor(p.offsetX + x0 * p.scale)) - kMargin;
    const int px1 = static_cast<int>(std::ceil(p.offsetX + x1 * p.scale)) + kMargin;
    const int py0 = static_cast<int>(std::floor(h - (p.offsetY + y1 * p.scale))) - kMargin;
    const int py1 = static_cast<int>(std::ceil(h - (p.offsetY + y0 * p.scale))) + kMargin;
    const int cx0 = std::max(0, px0), cy0 = std::max(0, py0);
    const int cx1 = std::min(p.pixelWidth, px1), cy1 = std::min(p.pixelHeight, py1);
    if (cx1 <= cx0 || cy1 <= cy0) return {};
    return PixelRect{cx0, cy0, cx1 - cx0, cy1 - cy0};
}

bool nearOrOverlapping(const PixelRect& a, const PixelRect& b) {
    constexpr int kSlack = 8;
    return a.x <= b.x + b.w + kSlack && b.x <= a.x + a.w + kSlack && a.y <= b.y + b.h + kSlack &&
           b.y <= a.y + a.h + kSlack;
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

long long area(const PixelRect& r) {
    return static_cast<long long>(r.w) * r.h;
}

// Grows rects[i] by every rectangle it overlaps or nearly touches, until it reaches none.
void absorbNear(std::vector<PixelRect>& rects, size_t i) {
    for (size_t j = 0; j < rects.size();) {
        if (j == i || !nearOrOverlapping(rects[i], rects[j])) {
            ++j;
            continue;
        }
        rects[i] = unite(rects[i], rects[j]);
        rects[j] = rects.back();
        rects.pop_back();
        if (i == rects.size()) i = j; // rects[i] was the last one: it moved into j's place
        j = 0;
    }
}

// Joins overlapping or nearly touching rectangles until none are: each one in turn grows by those
// kept before it, which stay apart from each other.
void joinNear(std::vector<PixelRect>& rects) {
    std::vector<PixelRect> kept;
    kept.reserve(rects.size());
    for (const PixelRect& r : rects) {
        kept.push_back(r);
        absorbNear(kept, kept.size() - 1);
    }
    rects = std::move(kept);
}

} // namespace

bool DamageTracker::Item::operator==(const Item& o) const {
    if (texture != o.texture || clipped != o.clipped) return false;
    if (clipped && !(clip.origin.x == o.clip.origin.x && clip.origin.y == o.clip.origin.y &&
                     clip.size.width == o.clip.size.width && clip.size.height == o.clip.size.height))
        return false;
    for (int i = 0; i < 4; ++i)
        if (!sameVertex(v[i], o.v[i])) return false;
    return true;
}

void mergeRects(std::vector<PixelRect>& rects) {
    std::erase_if(rects, [](const PixelRect& r) { return r.empty(); });
    if (rects.size() <= kMaxInputRects) joinNear(rects);
    if (rects.size() > kMaxJoinedRects) {
        PixelRect all = rects.front();
        for (const PixelRect& r : rects)
            all = unite(all, r);
        rects.assign(1, all);
        return;
    }
    // Past the budget, the two whose union adds the fewest pixels become one, so things changing far
    // apart (sparkles over the whole window) are not redrawn with everything between them.
    while (rects.size() > kMaxRects) {
        size_t bi = 0, bj = 1;
        long long best = std::numeric_limits<long long>::max();
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const long long added = area(unite(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
                if (added < best) {
                    best = added;
                    bi = i;
                    bj = j;
                }
            }
        rects[bi] = unite(rects[bi], rects[bj]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
        // The union may reach others: the rectangles stay apart, so no pixel is drawn twice.
        absorbNear(rects, bi);
    }
}

void DamageTracker::update(const Renderer& frame, const Placement& placement, std::vector<PixelRect>& out) {
    out.clear();
    flatten(frame, current_);
    const bool whole = !valid_ || !(placement == placement_);
    valid_ = true;
    placement_ = placement;
    if (whole) {
        if (placement.pixelWidth > 0 && placement.pixelHeight > 0)
            out.push_back(PixelRect{0, 0, placement.pixelWidth, placement.pixelHeight});
        std::swap(previous_, current_);
        return;
    }
    auto damage = [&](const Item& item) {
        const PixelRect r = pixelBounds(item, placement);
        if (!r.empty()) out.push_back(r);
    };
    if (previous_.size() == current_.size()) {
        // The usual case (a card moving, a label changing): pair the quads one to one.
        for (size_t i = 0; i < current_.size(); ++i) {
            if (previous_[i] == current_[i]) continue;
            damage(previous_[i]);
            damage(current_[i]);
        }
    } else {
        // Quads came or went: everything between the common head and tail may have moved.
        size_t head = 0;
        const size_t shorter = std::min(previous_.size(), current_.size());
        while (head < shorter && previous_[head] == current_[head])
            ++head;
        size_t tail = 0;
        while (tail < shorter - head &&
               previous_[previous_.size() - 1 - tail] == current_[current_.size() - 1 - tail])
            ++tail;
        for (size_t i = head; i < previous_.size() - tail; ++i)
            damage(previous_[i]);
        for (size_t i = head; i < current_.size() - tail; ++i)
            damage(current_[i]);
    }
    mergeRects(out);
    std::swap(previous_, current_);
}

} // namespace eng
