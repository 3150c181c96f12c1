// The narrow interface between the view and what rasterises its draw list: an SDL window or an
// offscreen software image.
#pragma once

#include "Damage.h"
#include "WindowPlace.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Renderer;

class Backend {
  public:
    virtual ~Backend() = default;
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // Where a window opens, in screen coordinates (kCentered allowed for x and y).
    using WindowPlace = eng::WindowPlace;
    static constexpr int kCentered = 0x2FFF0000;
    // The first window's size for a usable screen area (the app's choice, where it has one).
    using FirstPlace = std::function<WindowPlace(int usableWidth, int usableHeight)>;
    // Where a window of the frame's size opens: `kept` (where it was left) while that still lies on a
    // screen, else what `first` asks for when it fits the usable screen, else the largest window of the
    // frame's aspect that fits it; centred either way.
    static WindowPlace openingPlace(float frameWidth, float frameHeight, const WindowPlace* kept,
                                    const FirstPlace& first = nullptr);
    // A resizable window (hidden until the first frame is shown); null when no window can be made.
    static Backend* createWindow(const std::string& title, const WindowPlace& place);
    // An XRGB8888 image drawn by SDL's software renderer; needs no display.
    static Backend* createHeadless(int pixelWidth, int pixelHeight);
    // Whether software backends made from now on keep pictures as runs of their rows where that is
    // smaller (on by default): they draw the same pixels either way.
    static void packPictures(bool on);

    virtual bool isHeadless() const = 0;
    // Size of what is drawn, in pixels.
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;

    // Uploads packed 0xRRGGBBAA pixels, rows top to bottom. Null on failure.
    virtual void* createTexture(int width, int height, const uint32_t* rgba, bool linearFilter) = 0;
    // Writes a new picture's packed 0xAARRGGBB pixels, rows top to bottom `pitch` pixels apart; false
    // gives the picture up.
    using PixelFill = std::function<bool(uint32_t* argb, int pitch)>;
    // A picture whose pixels `fill` writes in place: in the renderer's own memory where it can be
    // written (software), else in a buffer uploaded afterwards. Null on failure or when `fill` gives up.
    virtual void* createTextureFilled(int width, int height, bool linearFilter, const PixelFill& fill) = 0;
    // The same for a picture whose `fill` can write the same pixels again (read from a file kept open):
    // the backend may let its own copy go while it draws the picture from a copy resampled for the
    // window's scale, and ask for the pixels again when it needs them. Called with null pixels, `fill`
    // says whether it could write them now.
    virtual void* createTextureRefillable(int width, int height, bool linearFilter, const PixelFill& fill) {
        return createTextureFilled(width, height, linearFilter, fill);
    }
    // The bytes the backend keeps for the pictures it was given (with their smaller and resampled
    // copies); 0 when it does not know.
    virtual size_t textureBytes() const { return 0; }
    virtual void destroyTexture(void* handle) = 0;

    // What to draw of a list and where it lands.
    struct Frame {
        Placement placement;
        const std::vector<PixelRect>* damage = nullptr; // null: the whole image
        bool clear = true;                              // black first (off when the list covers every pixel)
        bool outline = false;                           // frame each redrawn rectangle (a debugging aid)
    };
    // Draws the list within the damaged rectangles, then presents them.
    virtual void render(const Renderer& renderer, const Frame& frame) = 0;
    // Draws without presenting (for screenshots of a window).
    virtual void draw(const Renderer& renderer, const Frame& frame) = 0;
    // Shows the last drawn image again (the window was exposed); nothing is drawn.
    virtual void represent() {}
    // True when what was drawn stays in the image between frames, so a frame may redraw only its
    // damaged rectangles; false for a renderer that must redraw the whole window every frame.
    virtual bool keepsImage() const { return true; }
    // What was drawn last, as packed 0x00RRGGBB pixels, rows top to bottom.
    virtual bool readPixels(std::vector<uint32_t>& xrgb, int& width, int& height) = 0;
    // Saves what was drawn last as a PNG (written atomically).
    virtual bool saveScreenshot(const std::string& path) = 0;

    // Resizes a window in screen coordinates (the pixel size follows), or a headless image in pixels.
    virtual void resizeWindow(int width, int height) {}
    // Reads the pixel size again (after the window changed size).
    virtual void updateSize() {}

    // ---- the window, for the view (a headless image has none of it) ----
    // A window event, as the view handles it.
    struct Event {
        enum class Kind {
            Other, // any other: counted, nothing done
            Quit,
            Background, // the app goes to the background / comes back (phones)
            Foreground,
            Close,
            Exposed,
            Moved,
            Maximized,
            Minimized,
            Hidden,
            Restored,
            Shown,
            FocusLost,
            Resized,
            MouseDown, // the left button
            MouseMove,
            MouseUp, // the left button
            Wheel,
            Text,
            KeyDown,
            KeyUp,
        };
        // The keys the view tells apart.
        enum class Key {
            Other,
            Escape,
            AcBack,
            Z,
            N,
            Q,
            Y,
            Left,
            Right,
            Up,
            Down,
            Tab,
            Space,
            F1,
            F2,
            F4,
            F11,
            Return,
            KeypadEnter,
            Backspace,
            Ctrl,
            Shift
        };
        Kind kind = Kind::Other;
        int x = 0, y = 0; // window coordinates: of the mouse event, or where the mouse is (Wheel, FocusLost)
        int notches = 0;  // Wheel: away from the player positive, whatever the system's direction
        std::string text; // Text
        // KeyDown and KeyUp: the key, its physical code (the same for its press and release), whether it
        // repeats, the modifiers held, and the letter or digit the layout writes (lower case; the keypad's
        // digits as the main row's; else 0).
        Key key = Key::Other;
        int code = 0;
        bool repeat = false, ctrl = false, shift = false, altOrGui = false;
        char letter = 0;
    };
    // The next pending event; false when there is none.
    virtual bool pollEvent(Event& event) { return false; }
    // Waits up to `ms` milliseconds (-1: for ever) for an event and takes it; false when none came.
    virtual bool waitEvent(int ms, Event& event) { return false; }
    // The window's size in screen coordinates.
    virtual void windowSize(int& width, int& height) const {
        width = pixelWidth();
        height = pixelHeight();
    }
    // The window's place as it is now: false (nothing set) without a window.
    virtual bool windowPlace(WindowPlace& place) const { return false; }
    // The window's place to open it at next time: false while it is full screen; else whether it is
    // maximised and, when it is not, where it is (its frame's corner, as window managers place it).
    virtual bool plainPlace(WindowPlace& place) const { return false; }
    // Into full screen, or back out of it to the window as it was (maximised again when it was).
    virtual void toggleFullscreen(bool maximizedBefore) { (void)maximizedBefore; }
    // Shows or hides the phone's keyboard; on a desktop, turns text events on or off.
    virtual void setTextInput(bool shown) {}
    virtual void setTitle(const std::string& title) {}

    // Counters of the last rendered frame, for tests and benchmarks.
    struct Stats {
        unsigned copies = 0, fills = 0, geometryCalls = 0, geometryQuads = 0;
        unsigned scaled = 0;    // copies resampled as they are drawn
        unsigned hidden = 0;    // pixels of the redrawn area drawn by the opaque picture over them alone
        unsigned resampled = 0; // pictures resampled to a size of their own for this frame
    };
    const Stats& lastStats() const { return stats_; }

  protected:
    Backend() = default;
    Stats stats_;
};

} // namespace eng
