// Sprite frames: a texture rectangle and its pixels-per-unit scale.
#include "SpriteFrame.h"

#include "Texture.h"

#include <cmath>

namespace eng {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& pixelRect, float scale) {
    if (!texture) return nullptr;
    auto* f = new SpriteFrame();
    texture->retain();
    f->texture_ = texture;
    f->pixelRect_ = pixelRect;
    // A zero or broken scale would make the content size infinite.
    f->scale_ = std::isfinite(scale) && scale > 0 ? scale : 1;
    f->originalSize_ = Size(pixelRect.size.width / f->scale_, pixelRect.size.height / f->scale_);
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& pixelRect, float scale,
                                 const Size& originalSize) {
    SpriteFrame* f = create(texture, pixelRect, scale);
    if (f) f->originalSize_ = originalSize;
    return f;
}

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

} // namespace eng
