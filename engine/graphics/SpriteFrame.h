// A named rectangle of an atlas texture, with its size in design units.
#pragma once

#include "Ref.h"
#include "Types.h"

namespace eng {

class Texture;

class SpriteFrame : public Ref {
  public:
    // pixelRect is in texture pixels (origin top-left); scale is pixels per design unit.
    static SpriteFrame* create(Texture* texture, const Rect& pixelRect, float scale);
    // A frame whose pixels were resampled: its size in design units stays that of the original picture.
    static SpriteFrame* create(Texture* texture, const Rect& pixelRect, float scale,
                               const Size& originalSize);
    ~SpriteFrame() override;
    Texture* getTexture() const { return texture_; }
    const Rect& getPixelRect() const { return pixelRect_; }
    const Size& getOriginalSize() const { return originalSize_; }
    float getScale() const { return scale_; }

  private:
    SpriteFrame() = default;
    Texture* texture_ = nullptr; // retained
    Rect pixelRect_;
    float scale_ = 1;
    Size originalSize_;
};

} // namespace eng
