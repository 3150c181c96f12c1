// What the director draws its scenes into, as the scene graph sees it: the view, whose window and
// backend belong to the layers above.
#pragma once

#include "Ref.h"
#include "Types.h"

namespace eng {

class Backend;
class Renderer;
class View;

class Display : public Ref {
  public:
    // The view this display is (the layers above know it in full).
    virtual View* asView() = 0;
    virtual Size getVisibleSize() const = 0; // design units
    virtual Rect getWindowRect() const = 0;  // the whole window in design units
    virtual Rect getSceneRect() const = 0;   // where the scene is drawn, in design units
    virtual float getScale() const = 0;      // framebuffer pixels per design unit
    virtual Backend* getBackend() const = 0; // what rasterises the draw list
    // Rasterises what changed in the draw list since the last call; false when nothing was drawn.
    virtual bool render(const Renderer& renderer) = 0;
    // Adds what fills the window outside the visible area to the draw list.
    virtual void addBackdrop(Renderer& renderer) const = 0;

  protected:
    Display() = default;
};

} // namespace eng
