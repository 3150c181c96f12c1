// The rendering view: a desktop window or a headless offscreen image, with the design resolution policy.
#pragma once

#include "Ref.h"
#include "Types.h"

#include <memory>
#include <string>

namespace eng {

class Backend;
class Renderer;

enum class ResolutionPolicy { FixedWidth };

class View : public Ref {
public:
    // A window titled `title` whose size is the frame size times the zoom factor.
    static View* createWithRect(const std::string& title, const Rect& frame, float zoom);
    // No display: renders in software to an offscreen image of the given pixel size.
    static View* createHeadless(int pixelWidth, int pixelHeight);
    ~View() override;

    void setFrameZoomFactor(float zoom);
    float getFrameZoomFactor() const;
    Size getFrameSize() const; // design frame before zoom
    // FixedWidth: one scale, screen width / design width, serves both axes; the visible height follows
    // the screen's aspect ratio.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const;
    Size getVisibleSize() const;  // design units
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    float getScale() const;       // framebuffer pixels per design unit
    int getPixelWidth() const;
    int getPixelHeight() const;

    // Pumps window events into the director's event dispatcher and the application's lifecycle.
    // Returns false once the window was asked to close.
    bool pollEvents();
    // Rasterises the draw list and presents it.
    void render(const Renderer& renderer);
    // PNG of the last rendered frame.
    bool saveScreenshot(const std::string& path) const;
    // The window's title (kept, but shown nowhere, when headless).
    void setTitle(const std::string& title);
    const std::string& getTitle() const;
    Backend* getBackend() const { return backend_.get(); }
    bool isHeadless() const;

private:
    View() = default;
    struct State;
    std::unique_ptr<State> state_;
    std::unique_ptr<Backend> backend_;
};

} // namespace eng
