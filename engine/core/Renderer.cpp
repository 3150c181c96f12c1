// The frame's draw list: quads appended during the visit, merged into runs that share a texture.
#include "Renderer.h"

#include <algorithm>

namespace eng {

void Renderer::begin() {
    vertices_.clear();
    commands_.clear();
    scissors_.clear();
    hasWindow_ = false;
}

void Renderer::addQuad(Texture* texture, const Vertex quad[4]) {
    const auto first = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), quad, quad + 4);
    if (!commands_.empty()) {
        DrawCommand& last = commands_.back();
        if (last.kind == DrawCommand::Kind::Quads && last.texture == texture) {
            ++last.quadCount;
            return;
        }
    }
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Quads;
    cmd.texture = texture;
    cmd.firstVertex = first;
    cmd.quadCount = 1;
    commands_.push_back(cmd);
}

void Renderer::pushScissor(const Rect& worldRect) {
    Rect r = worldRect;
    if (r.size.width < 0) r.size.width = 0;
    if (r.size.height < 0) r.size.height = 0;
    if (!scissors_.empty()) {
        // Nested clips only ever shrink.
        const Rect& outer = scissors_.back();
        const float x0 = std::max(r.getMinX(), outer.getMinX());
        const float y0 = std::max(r.getMinY(), outer.getMinY());
        const float x1 = std::min(r.getMaxX(), outer.getMaxX());
        const float y1 = std::min(r.getMaxY(), outer.getMaxY());
        r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    scissors_.push_back(r);
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::PushScissor;
    cmd.firstVertex = static_cast<uint32_t>(vertices_.size());
    cmd.scissor = r;
    commands_.push_back(cmd);
}

void Renderer::pushWindowScissor() {
    // Without a window the enclosing clip stays (with none, one as large as anything drawn).
    constexpr float kFar = 1e6f;
    const Rect r = hasWindow_           ? window_
                   : !scissors_.empty() ? scissors_.back()
                                        : Rect(-kFar, -kFar, 2 * kFar, 2 * kFar);
    scissors_.push_back(r);
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::PushScissor;
    cmd.firstVertex = static_cast<uint32_t>(vertices_.size());
    cmd.scissor = r;
    commands_.push_back(cmd);
}

void Renderer::popScissor() {
    // An unbalanced pop is ignored rather than corrupting the enclosing clip.
    if (scissors_.empty()) return;
    scissors_.pop_back();
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::PopScissor;
    cmd.firstVertex = static_cast<uint32_t>(vertices_.size());
    if (!scissors_.empty()) cmd.scissor = scissors_.back();
    commands_.push_back(cmd);
}

} // namespace eng
