// The frame's draw list: textured or coloured quads in world (design) units, batched by texture,
// with scissor commands. Built by visiting the scene; rasterised by the view's backend.
#pragma once

#include "Types.h"

#include <cstdint>
#include <vector>

namespace eng {

class Texture;

struct Vertex {
    float x, y;    // design units, origin bottom-left
    float u, v;    // normalised texture coordinates (v = 0 at the top row of the image)
    Color4B color; // modulation (premultiplied by nothing: straight alpha)
};

struct DrawCommand {
    enum class Kind : uint8_t { Quads, PushScissor, PopScissor };
    Kind kind = Kind::Quads;
    Texture* texture = nullptr; // null: untextured (solid or gradient colour)
    uint32_t firstVertex = 0;   // 4 vertices per quad: top-left, bottom-left, top-right, bottom-right
    uint32_t quadCount = 0;
    Rect scissor; // world rectangle for PushScissor (intersected with the enclosing one)
};

class Renderer {
  public:
    // Forget the previous frame; capacity is kept so steady frames allocate nothing.
    void begin();
    // Appends one quad; merged into the previous command when the texture is the same.
    void addQuad(Texture* texture, const Vertex quad[4]);
    void pushScissor(const Rect& worldRect);
    // A clip of the whole window (see setWindow) in place of the enclosing ones, closed by popScissor:
    // for what may show anywhere in the window, past the clip of the area it lies in.
    void pushWindowScissor();
    // The window in world units for this frame; begin() forgets it (no window: pushWindowScissor
    // keeps the enclosing clip).
    void setWindow(const Rect& worldRect) {
        window_ = worldRect;
        hasWindow_ = true;
    }
    // Closes the innermost clip; the command's rectangle is the clip that applies again (if any).
    void popScissor();
    // Clips still open while building (the backend closes whatever is left at the end of a frame).
    size_t scissorDepth() const { return scissors_.size(); }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<DrawCommand>& commands() const { return commands_; }
    size_t quadCount() const { return vertices_.size() / 4; }

  private:
    std::vector<Vertex> vertices_;
    std::vector<DrawCommand> commands_;
    std::vector<Rect> scissors_; // open clips while building, innermost last
    Rect window_;
    bool hasWindow_ = false;
};

} // namespace eng
