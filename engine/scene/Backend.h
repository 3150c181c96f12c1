// The narrow interface between the view and what rasterises its draw list: an SDL window or an
// offscreen software image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace eng {

class Renderer;

class Backend {
  public:
    virtual ~Backend() = default;
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // A window of the given size in screen coordinates (hidden until the first frame is shown); null
    // when no window can be made.
    static Backend* createWindow(const std::string& title, int width, int height);
    // An XRGB8888 image drawn by SDL's software renderer; needs no display.
    static Backend* createHeadless(int pixelWidth, int pixelHeight);

    virtual bool isHeadless() const = 0;
    // Size of what is drawn, in pixels.
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;

    // Uploads packed 0xRRGGBBAA pixels, rows top to bottom. Null on failure.
    virtual void* createTexture(int width, int height, const uint32_t* rgba, bool linearFilter) = 0;
    virtual void destroyTexture(void* handle) = 0;

    // Draws the list at `scale` pixels per design unit (design origin bottom-left), then presents.
    virtual void render(const Renderer& renderer, float scale) = 0;
    // Draws the list without presenting (for screenshots of a window).
    virtual void draw(const Renderer& renderer, float scale) = 0;
    // What was drawn last, as packed 0x00RRGGBB pixels, rows top to bottom.
    virtual bool readPixels(std::vector<uint32_t>& xrgb, int& width, int& height) = 0;
    // Saves what was drawn last as a PNG (written atomically).
    bool saveScreenshot(const std::string& path);

    // Window only: resize in screen coordinates; the pixel size follows.
    virtual void resizeWindow(int width, int height) {}
    virtual SDL_Window* window() const { return nullptr; }

    // Counters of the last rendered frame, for tests and benchmarks.
    struct Stats {
        unsigned copies = 0, fills = 0, geometryCalls = 0, geometryQuads = 0;
    };
    const Stats& lastStats() const { return stats_; }

  protected:
    Backend() = default;
    Stats stats_;
};

} // namespace eng
