// Sprites: one textured quad with the frame's texture coordinates, tinted by colour and opacity.
#include "Sprite.h"

#include "Log.h"
#include "Renderer.h"
#include "SpriteFrame.h"
#include "SpriteFrameCache.h"
#include "Texture.h"

#include <utility>

namespace eng {

// Draws a sprite frame as one quad that fills the node's content size, with texture coordinates
// taken from the frame's pixel rectangle. The factories hand their frame to setSpriteFrame, which
// holds one reference to it until another frame replaces it or the destructor runs. Drawing reads
// the frame anew each time, so a new frame shows at the next draw.
Sprite::Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Sprite::~Sprite() {
    if (frame_) frame_->release();
}

Sprite* Sprite::create() {
    return createInitialised<Sprite>();
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("sprite: no frame %s", frameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* s = create();
    if (s) s->setSpriteFrame(frame);
    return s;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Retain comes before release: setting the frame already held could otherwise drop its last
    // reference and leave a dangling pointer.
    if (frame) frame->retain();
    if (frame_) frame_->release();
    frame_ = frame;
    setContentSize(frame ? frame->getOriginalSize() : Size());
}

void Sprite::draw(Renderer& renderer, const Affine& nodeToWorld) {
    if (!frame_ || !frame_->getTexture()) return;
    const uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    Texture* tex = frame_->getTexture();
    const Rect& px = frame_->getPixelRect();
    const float tw = static_cast<float>(tex->getPixelsWide()), th = static_cast<float>(tex->getPixelsHigh());
    // A rectangle at x 10, 20 wide, in a texture 200 wide gives u0 = 0.05 and u1 = 0.15; flipping
    // swaps the two and leaves the corners where they are.
    float u0 = px.origin.x / tw, u1 = (px.origin.x + px.size.width) / tw;
    const float v0 = px.origin.y / th, v1 = (px.origin.y + px.size.height) / th;
    if (flippedX_) std::swap(u0, u1);
    const Size& size = getContentSize();
    const Color3B& c = getDisplayedColor();
    const Color4B color(c.r, c.g, c.b, opacity);
    // Local y grows upwards while v grows down the picture, so the corners at size.height take v0.
    const Vec2 tl = nodeToWorld.apply(Vec2(0, size.height));
    const Vec2 bl = nodeToWorld.apply(Vec2(0, 0));
    const Vec2 tr = nodeToWorld.apply(Vec2(size.width, size.height));
    const Vec2 br = nodeToWorld.apply(Vec2(size.width, 0));
    const Vertex quad[4] = {{tl.x, tl.y, u0, v0, color},
                            {bl.x, bl.y, u0, v1, color},
                            {tr.x, tr.y, u1, v0, color},
                            {br.x, br.y, u1, v1, color}};
    renderer.addQuad(tex, quad);
}

} // namespace eng
