// The rendering view: a desktop window or a headless offscreen image, with the design resolution policy.
#pragma once

#include "Damage.h"
#include "Display.h"
#include "Types.h"
#include "WindowPlace.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Backend;
class Renderer;
class Texture;

enum class ResolutionPolicy { FixedWidth };

class View : public Display {
  public:
    // A resizable window titled `title` with the frame's aspect ratio: where the player left it last
    // time, else the largest that fits the usable screen (at most 90 % of its height). With a zoom
    // other than 1, the frame size times the zoom.
    // `first`, when given, says instead where a window never placed before opens from the screen's
    // usable area in pixels: its size and whether maximised (it is centred on the screen).
    using FirstPlace = std::function<WindowPlace(int usableWidth, int usableHeight)>;
    static View* createWithRect(const std::string& title, const Rect& frame, float zoom,
                                const FirstPlace& first = nullptr);
    // No display: renders in software to an offscreen image of the given pixel size.
    static View* createHeadless(int pixelWidth, int pixelHeight);
    ~View() override;

    void setFrameZoomFactor(float zoom);
    float getFrameZoomFactor() const;
    Size getFrameSize() const; // design frame before zoom
    // FixedWidth: in a screen taller than the design, one scale, screen width / design width, serves
    // both axes and the visible height follows the screen's aspect ratio. In a wider screen the design
    // is scaled to the full height and centred (see setBackdrop for the sides). The visible size is
    // decided here; a window resized later shows the same visible area, scaled to fit and centred.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const;
    View* asView() override { return this; }
    Size getVisibleSize() const override; // design units
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    float getScale() const override; // framebuffer pixels per design unit
    // The whole window in design units (wider or taller than the visible area when it letterboxes).
    Rect getWindowRect() const override;
    // The scene is drawn across the window's whole width (a scene laid out for the window), not within
    // the visible area only; above and below it stays hidden either way. Off by default.
    void setSceneAcrossWidth(bool across);
    // Where the scene is drawn: the visible area, or the window's width over the visible height.
    Rect getSceneRect() const override;
    // What fills the window outside the visible area: the texture's `source` pixels as tiles of
    // `tile` design units, the first one's top-left at the visible area's top-left, mirrored from one
    // tile to the next so the seams meet. The tiles cover the window, so nothing is cleared first.
    void setBackdrop(Texture* texture, const Rect& source, const Size& tile);
    // Frames each redrawn rectangle, kept until the next redraw (a debugging aid).
    void setShowRedraws(bool show);
    // Posted through the notification centre whenever the window's size changed and was fitted.
    static constexpr const char* kResizedNotification = "Notification_WindowResized";
    // Resizes the window (re-centred on its screen), or a headless image to that many pixels: the
    // same visible area, fitted to the new size, as when the player resizes the window.
    void resizeWindow(int width, int height);
    int getPixelWidth() const;
    int getPixelHeight() const;

    // Pumps window events into the director's event dispatcher and the application's lifecycle.
    // Returns false once the window was asked to close.
    bool pollEvents();
    // Events taken by pollEvents so far (input wakes the frame loop up).
    unsigned long long getEventCount() const;
    // Sleeps until an event arrives (kept for the next pollEvents) or the time is up; an infinite
    // time waits for the event. Returns whether an event came.
    bool waitForEvent(double seconds);
    // The mouse button is held in the window (a touch is under way).
    bool isTouchDown() const;
    // Rasterises what changed in the draw list since the last call and presents it. Returns false,
    // drawing nothing, when nothing visible changed.
    bool render(const Renderer& renderer) override;
    // The next render draws everything (as after an expose or a resize).
    void invalidate();
    // Frames that drew something, and their rectangles.
    unsigned long long getDrawnFrames() const;
    const std::vector<PixelRect>& getLastDamage() const;
    // PNG of the last rendered frame.
    bool saveScreenshot(const std::string& path) const;
    // The window's title (kept, but shown nowhere, when headless).
    void setTitle(const std::string& title);
    const std::string& getTitle() const;
    Backend* getBackend() const override { return backend_.get(); }
    bool isHeadless() const;

  private:
    View() = default;
    void fit();
    void addBackdrop(Renderer& renderer) const override;
    struct State;
    std::unique_ptr<State> state_;
    std::unique_ptr<Backend> backend_;
};

} // namespace eng
