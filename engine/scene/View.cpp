// The rendering view: window or headless backend, the fixed-width design resolution, and the
// translation of window events into touches, keys and the application's lifecycle.
#include "View.h"

#include "Application.h"
#include "Backend.h"
#include "Director.h"
#include "EditBox.h"
#include "EventDispatcher.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "Renderer.h"
#include "Settings.h"
#include "Texture.h"
#include "WindowPlace.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

namespace eng {

// Ties a drawing backend to a fixed design size and turns SDL events into touches, keys and
// lifecycle calls. The factories make the backend and state, then setDesignResolutionSize picks
// the visible area and fit() derives the placement, the scale and offsets that rendering, the
// backdrop and pointer positions share. After a change of pixel size the backend must be updated
// before fit() runs, or the placement describes the old window. pollEvents drains the event queue,
// starting with an event kept by waitForEvent. render asks the damage tracker what changed and
// draws only if something did, with fullRedraw forcing the whole picture.
struct View::State {
    std::string title;
    Size frame;
    float zoom = 1;
    Size design;
    float scale = 1;
    Size visible;
    Placement placement;
    // Not owned. saveScreenshot may draw this renderer again, so it must still exist whenever a
    // screenshot is taken.
    const Renderer* last = nullptr;
    DamageTracker damage;
    // The first holds the areas found by the latest render call, empty when nothing changed, and
    // is what getLastDamage returns. The second holds the areas outlined while showRedraws is on.
    std::vector<PixelRect> rects, outlined;
    unsigned long long drawn = 0, events = 0;
    bool fullRedraw = true, showRedraws = false, acrossWidth = false;
    Texture* backdrop = nullptr; // retained
    Rect backdropSource;
    Size backdropTile;
    bool closeRequested = false;
    // True from a touch's begin to its end or cancel. The handlers test it so that a begin is
    // followed by one end or cancel, and a stray release does nothing.
    bool mouseDown = false;
    // The event that ended the last wait, handled first by the next poll.
    std::optional<SDL_Event> woke;
    bool background = false;
    // The window's last place while neither maximised nor full screen, to open there next time.
    SDL_Rect place{0, 0, 0, 0};
    bool maximized = false;
    bool ctrlDown = false; // from the Ctrl keys' own events, not a per-frame state read
    bool shiftDown = false;
    // What each held key was pressed as, so its release is the same key (Ctrl may be up by then).
    std::array<KeyCode, SDL_NUM_SCANCODES> pressedAs{};
};

namespace {
// Pictures of more than this many pixels a side are refused (no renderer takes them).
constexpr int kMaxSide = 16384;
constexpr const char* kPlaceKey = "window.place";

// Rounds to the nearest whole pixel, halves away from zero: 2.5 gives 3.
int toPixels(float v) {
    return static_cast<int>(std::lround(v));
}

// Where the window was left last time, if that still lies on a screen.
bool rememberedPlace(Backend::WindowPlace& place) {
    const std::optional<WindowPlace> kept =
        WindowPlace::parse(Settings::getInstance()->getStringForKey(kPlaceKey, ""));
    if (!kept) return false;
    // Needs SDL video already started, which createWithRect sees to. If SDL reports no displays,
    // or an error as a negative count, the loop doesn't run and the caller's place is left
    // untouched.
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(i, &usable) == 0 &&
            kept->reachableOn(usable.x, usable.y, usable.w, usable.h)) {
            place = *kept;
            return true;
        }
    }
    return false;
}

// The largest window of the frame's aspect that fits the usable screen, or the first place asked
// for, centred on it.
Backend::WindowPlace fittedPlace(const Size& frame, const View::FirstPlace& first) {
    // Fallback sized without a known screen; it stands when SDL video can't start or the first
    // display's usable bounds can't be read.
    Backend::WindowPlace place = WindowPlace::fitted(frame.width, frame.height, 0, 0);
    SDL_Rect usable;
    // SDL counts subsystem starts, so this one and the quit below leave video running for a caller
    // that had already started it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return place;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        place = WindowPlace::fitted(frame.width, frame.height, usable.w, usable.h);
        // The asked size replaces the fitted one only if both sides are at least kMinSide and no
        // larger than the usable screen; otherwise the fitted one stays.
        if (first) {
            const WindowPlace asked = first(usable.w, usable.h);
            if (asked.width >= WindowPlace::kMinSide && asked.height >= WindowPlace::kMinSide &&
                asked.width <= usable.w && asked.height <= usable.h)
                place = asked;
        }
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Set after the choice, so a position returned by the first-place callback is dropped and only
    // its size counts.
    place.x = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    place.y = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    return place;
}
} // namespace

// Chooses a size and place, opens a window there and falls back to an offscreen backend of the
// same size. Returns null when neither the frame nor the director's design size is usable, or when
// no backend can be made. The view is autoreleased, so a caller that keeps it must retain it.
View* View::createWithRect(const std::string& title, const Rect& frame, float zoom, const FirstPlace& first) {
    if (!std::isfinite(zoom) || zoom <= 0) zoom = 1;
    // Comparisons with NaN are false, so a NaN side is refused here along with zero, negative and
    // oversized ones.
    const auto usable = [](const Size& s) {
        return s.width > 0 && s.height > 0 && s.width <= kMaxSide && s.height <= kMaxSide;
    };
    Size size = frame.size;
    if (!usable(size)) size = Director::getInstance()->getDesignSize();
    if (!usable(size)) return nullptr;
    Backend::WindowPlace place;
    // A zoom other than 1 fixes the window size and skips both the remembered place and the
    // first-place callback: a 640x960 frame at zoom 0.5 opens centred at 320x480.
    if (zoom != 1) {
        place = Backend::WindowPlace{
            static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED),
            std::max(1, toPixels(size.width * zoom)), std::max(1, toPixels(size.height * zoom)), false};
    } else if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        // Video is held open around both calls because the remembered place is checked against the
        // displays SDL knows.
        if (!rememberedPlace(place)) place = fittedPlace(size, first);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    } else {
        place = fittedPlace(size, first);
    }
    Backend* backend = Backend::createWindow(title, place);
    if (!backend) {
        // Keep the app alive without a display; the platform loop notices and ends.
        log("view: no window, drawing offscreen");
        backend = Backend::createHeadless(place.width, place.height);
        if (!backend) return nullptr;
    }
    auto* v = new View();
    v->state_ = std::make_unique<State>();
    v->backend_.reset(backend);
    v->state_->title = title;
    v->state_->frame = size;
    v->state_->zoom = zoom;
    v->state_->design = size;
    if (SDL_Window* w = backend->window()) {
        // Reads back what the window really got, so a window closed without ever being moved or
        // resized still has a place to store.
        SDL_GetWindowPosition(w, &v->state_->place.x, &v->state_->place.y);
        SDL_GetWindowSize(w, &v->state_->place.w, &v->state_->place.h);
        v->state_->maximized = place.maximized;
    }
    // Must come after the state and backend are set, as it reads the backend's pixel size and
    // writes the state.
    v->setDesignResolutionSize(size.width, size.height, ResolutionPolicy::FixedWidth);
    v->autorelease();
    return v;
}

// The design size equals the pixel size, so the scale is 1 and both offsets are 0: one design unit
// is one pixel.
View* View::createHeadless(int pixelWidth, int pixelHeight) {
    Backend* backend = Backend::createHeadless(pixelWidth, pixelHeight);
    if (!backend) return nullptr;
    auto* v = new View();
    v->state_ = std::make_unique<State>();
    v->backend_.reset(backend);
    v->state_->frame = Size(static_cast<float>(pixelWidth), static_cast<float>(pixelHeight));
    v->setDesignResolutionSize(v->state_->frame.width, v->state_->frame.height, ResolutionPolicy::FixedWidth);
    v->autorelease();
    return v;
}

// Balances the retain in setBackdrop. Both factories set the state before anything can release the
// view, so it is there to read.
View::~View() {
    if (state_->backdrop) state_->backdrop->release();
}

// An invalid zoom is ignored and the old one kept, whereas createWithRect replaces it with 1. The
// window size is always worked out from the unzoomed frame, so repeated calls don't multiply up.
void View::setFrameZoomFactor(float zoom) {
    if (!std::isfinite(zoom) || zoom <= 0) return;
    state_->zoom = zoom;
    if (!isHeadless()) {
        backend_->resizeWindow(std::max(1, toPixels(state_->frame.width * zoom)),
                               std::max(1, toPixels(state_->frame.height * zoom)));
    }
    setDesignResolutionSize(state_->design.width, state_->design.height, ResolutionPolicy::FixedWidth);
}

float View::getFrameZoomFactor() const {
    return state_->zoom;
}

Size View::getFrameSize() const {
    return state_->frame;
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // The negated comparisons catch NaN as well as zero and negatives; a bad size leaves the
    // current design in place.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) return;
    state_->design = Size(width, height);
    // The test below compares aspects by cross-multiplying. For a 640x960 design, a 750x1334
    // window is taller, so the visible area becomes 640 x 1334 * 640 / 750, about 640x1138. A
    // 1600x900 window is wider, so the visible area stays 640x960 and bars are left at the sides.
    const auto pw = static_cast<float>(backend_->pixelWidth());
    const auto ph = static_cast<float>(backend_->pixelHeight());
    // FixedWidth: taller screens show more of the table's height; wider ones show the design itself.
    // (A window a pixel wider than the design's aspect, from rounding, still counts as fixed width.)
    if (pw * height <= ph * width * 1.005f)
        state_->visible = Size(width, ph * width / pw);
    else
        state_->visible = Size(width, height);
    fit();
}

// Scales the visible area to fit the window and centres it.
void View::fit() {
    const auto pw = static_cast<float>(backend_->pixelWidth());
    const auto ph = static_cast<float>(backend_->pixelHeight());
    const Size& v = state_->visible;
    // The smaller ratio lets the whole area fit. For 640x960 in 1600x900 the ratios are 2.5 and
    // 0.9375, so the scale is 0.9375, the picture is 600 pixels wide and offsetX is 500.
    const float scale = std::min(pw / v.width, ph / v.height);
    state_->scale = scale;
    Placement& p = state_->placement;
    p.scale = scale;
    // Whole pixels, so a picture drawn 1:1 stays sharp.
    p.offsetX = std::floor((pw - v.width * scale) / 2);
    p.offsetY = std::floor((ph - v.height * scale) / 2);
    p.pixelWidth = backend_->pixelWidth();
    p.pixelHeight = backend_->pixelHeight();
    // A new placement can move every pixel, so areas worked out for the old one no longer hold.
    state_->fullRedraw = true;
}

Size View::getDesignResolutionSize() const {
    return state_->design;
}

Size View::getVisibleSize() const {
    return state_->visible;
}

float View::getScale() const {
    return state_->scale;
}

// The whole window in design units, bars included, with the visible area's corner at the origin.
// With scale 0.9375 and offsetX 500 in a 1600x900 window, x starts at about -533.3 and the size is
// about 1706.7x960.
Rect View::getWindowRect() const {
    const Placement& p = state_->placement;
    return Rect(-p.offsetX / p.scale, -p.offsetY / p.scale, static_cast<float>(p.pixelWidth) / p.scale,
                static_cast<float>(p.pixelHeight) / p.scale);
}

void View::setSceneAcrossWidth(bool across) {
    if (across == state_->acrossWidth) return;
    state_->acrossWidth = across;
    state_->fullRedraw = true;
}

// Across the width, the scene takes the window's horizontal extent but keeps the visible height,
// so bars above and below stay outside it.
Rect View::getSceneRect() const {
    if (!state_->acrossWidth) return Rect(0, 0, state_->visible.width, state_->visible.height);
    const Rect window = getWindowRect();
    return Rect(window.getMinX(), 0, window.size.width, state_->visible.height);
}

void View::setBackdrop(Texture* texture, const Rect& source, const Size& tile) {
    // Retained before the old one is released, so passing the texture already in use can't drop
    // its last reference. Null removes the backdrop.
    if (texture) texture->retain();
    if (state_->backdrop) state_->backdrop->release();
    state_->backdrop = texture;
    state_->backdropSource = source;
    state_->backdropTile = tile;
    state_->fullRedraw = true;
}

// Covers the window outside the visible area with tiles. Columns count from x = 0 and rows count
// downwards from the visible top, so bars to the left or above get negative indices. A tile lying
// only partly over the visible area is added whole, so the app's own drawing has to come after it.
void View::addBackdrop(Renderer& renderer) const {
    const State& s = *state_;
    if (!s.backdrop || !(s.backdropTile.width > 0) || !(s.backdropTile.height > 0)) return;
    const Rect window = getWindowRect();
    const float tw = s.backdropTile.width, th = s.backdropTile.height;
    const float top = s.visible.height;
    const auto texW = static_cast<float>(s.backdrop->getPixelsWide());
    const auto texH = static_cast<float>(s.backdrop->getPixelsHigh());
    // Turns the source rectangle from texture pixels into 0..1 texture coordinates.
    const float u0 = s.backdropSource.getMinX() / texW, u1 = s.backdropSource.getMaxX() / texW;
    const float v0 = s.backdropSource.getMinY() / texH, v1 = s.backdropSource.getMaxY() / texH;
    // Floor and ceiling widen the range to whole tiles. With 200-unit tiles and a window from
    // -533.3 to 1173.3, i runs from -3 to 5.
    const int i0 = static_cast<int>(std::floor(window.getMinX() / tw));
    const int i1 = static_cast<int>(std::ceil(window.getMaxX() / tw));
    const int j0 = static_cast<int>(std::floor((top - window.getMaxY()) / th));
    const int j1 = static_cast<int>(std::ceil((top - window.getMinY()) / th));
    const Color4B white = Color4B::white();
    for (int j = j0; j < j1; ++j) {
        for (int i = i0; i < i1; ++i) {
            const float x0 = static_cast<float>(i) * tw, x1 = x0 + tw;
            const float y1 = top - static_cast<float>(j) * th, y0 = y1 - th;
            // The app draws the visible area itself.
            if (x0 >= 0 && x1 <= s.visible.width && y0 >= 0 && y1 <= s.visible.height) continue;
            // Every other column and row is mirrored, so neighbouring tiles meet on the same edge
            // of the picture and show no seam. Comparing with 0 rather than 1 matters for negative
            // indices, since -1 % 2 is -1.
            const bool mx = (i % 2) != 0, my = (j % 2) != 0;
            const float ul = mx ? u1 : u0, ur = mx ? u0 : u1, vt = my ? v1 : v0, vb = my ? v0 : v1;
            const Vertex quad[4] = {{x0, y1, ul, vt, white},
                                    {x0, y0, ul, vb, white},
                                    {x1, y1, ur, vt, white},
                                    {x1, y0, ur, vb, white}};
            renderer.addQuad(s.backdrop, quad);
        }
    }
}

void View::setShowRedraws(bool show) {
    state_->showRedraws = show;
    state_->fullRedraw = true;
}

// The order matters: fit() reads the updated pixel size, and observers are told last so they see
// the new placement.
void View::resizeWindow(int width, int height) {
    backend_->resizeWindow(width, height);
    backend_->updateSize();
    fit();
    NotificationCenter::getInstance()->postNotification(kResizedNotification);
}

int View::getPixelWidth() const {
    return backend_->pixelWidth();
}

int View::getPixelHeight() const {
    return backend_->pixelHeight();
}

bool View::isHeadless() const {
    return backend_->isHeadless();
}

unsigned long long View::getEventCount() const {
    return state_->events;
}

bool View::waitForEvent(double seconds) {
    // An event already held is reported at once and not overwritten by another wait. A headless
    // view never holds one, so it returns false without waiting.
    if (isHeadless() || state_->woke) return state_->woke.has_value();
    // Zero, negative and NaN all mean no wait.
    if (!(seconds > 0)) return false;
    // A real event, not a peek: waiting with no event to fill can end with the woken event queued
    // behind the poll's end marker, so the next poll would miss it until one more round.
    int ms = -1;
    // Infinity leaves -1, which SDL takes as waiting without limit. Finite waits round up to at
    // least 1 ms and are capped at an hour: 0.0004 s gives 1 ms and 7200 s gives 3600000 ms.
    if (std::isfinite(seconds))
        ms = std::max(1, static_cast<int>(std::ceil(std::min(seconds, 3600.0) * 1000)));
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, ms) == 0) return false;
    state_->woke = e;
    return true;
}

bool View::isTouchDown() const {
    return state_->mouseDown;
}

unsigned long long View::getDrawnFrames() const {
    return state_->drawn;
}

const std::vector<PixelRect>& View::getLastDamage() const {
    return state_->rects;
}

void View::invalidate() {
    state_->fullRedraw = true;
}

// Returns false, with nothing drawn and the frame count unchanged, when no area needs drawing.
bool View::render(const Renderer& renderer) {
    State& s = *state_;
    s.last = &renderer;
    // The size before the update, kept so that a change made by updateSize can be seen below.
    const int pw = backend_->pixelWidth(), ph = backend_->pixelHeight();
    backend_->updateSize();
    // A window whose pixel size changed (resized, moved to another screen) fits the same area again.
    if (pw != backend_->pixelWidth() || ph != backend_->pixelHeight()) {
        fit();
        NotificationCenter::getInstance()->postNotification(kResizedNotification);
    }
    // Runs after the size check, so a refit, or an invalidate() from an observer of the resize,
    // already takes effect in this frame. The flag is then cleared so the next frame can be
    // partial again.
    if (s.fullRedraw) s.damage.invalidate();
    s.fullRedraw = false;
    s.damage.update(renderer, s.placement, s.rects);
    if (s.rects.empty()) return false;
    const bool keeps = backend_->keepsImage();
    Backend::Frame frame;
    frame.placement = s.placement;
    // With a backdrop no clear is asked for: its tiles are there to cover what the app's area
    // leaves free.
    frame.clear = s.backdrop == nullptr;
    if (keeps && s.showRedraws) {
        // Last frame's outlines go with this redraw; this frame's stay until the next.
        std::vector<PixelRect> areas = s.rects;
        areas.insert(areas.end(), s.outlined.begin(), s.outlined.end());
        mergeRects(areas);
        s.outlined = areas;
        s.rects = std::move(areas);
        frame.outline = true;
    }
    // Null for a backend that keeps no image, since a partial redraw needs the previous picture
    // underneath. Otherwise it points into the state, so the list must not change while the
    // backend renders.
    frame.damage = keeps ? &s.rects : nullptr;
    backend_->render(renderer, frame);
    ++s.drawn;
    return true;
}

void View::setTitle(const std::string& title) {
    if (title == state_->title) return;
    state_->title = title;
    if (!isHeadless() && backend_->window()) SDL_SetWindowTitle(backend_->window(), title.c_str());
}

const std::string& View::getTitle() const {
    return state_->title;
}

bool View::saveScreenshot(const std::string& path) const {
    // A GPU window's back buffer is gone after presenting: draw the last list again to read it.
    if (!backend_->keepsImage() && state_->last) {
        Backend::Frame frame;
        frame.placement = state_->placement;
        backend_->draw(*state_->last, frame);
    }
    return backend_->saveScreenshot(path);
}

namespace {

// Maps H and R by the letter the layout writes and the other keys by scancode, their position on
// the keyboard. Z and N count only with Ctrl, so Ctrl+Z gives Undo and Z alone gives None.
KeyCode keyFor(const SDL_KeyboardEvent& key, bool ctrlDown, bool shiftDown) {
    // Ctrl and Shift count as held if either the tracked flag or the event's own modifiers say so.
    const bool ctrl = ctrlDown || (key.keysym.mod & KMOD_CTRL);
    const bool shift = shiftDown || (key.keysym.mod & KMOD_SHIFT);
    // Letters by what the layout writes; a text box with the keyboard takes them as text.
    const bool plain = !ctrl && !(key.keysym.mod & (KMOD_ALT | KMOD_GUI));
    if (plain && !EditBox::getFocused()) {
        if (key.keysym.sym == SDLK_h) return KeyCode::H;
        if (key.keysym.sym == SDLK_r) return KeyCode::R;
    }
    switch (key.keysym.scancode) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
        return KeyCode::Back;
    case SDL_SCANCODE_Z:
        return ctrl ? KeyCode::Undo : KeyCode::None;
    case SDL_SCANCODE_N:
        return ctrl ? KeyCode::New : KeyCode::None;
    case SDL_SCANCODE_LEFT:
        return KeyCode::Left;
    case SDL_SCANCODE_RIGHT:
        return KeyCode::Right;
    case SDL_SCANCODE_UP:
        return KeyCode::Up;
    case SDL_SCANCODE_DOWN:
        return KeyCode::Down;
    case SDL_SCANCODE_TAB:
        return shift ? KeyCode::BackTab : KeyCode::Tab;
    case SDL_SCANCODE_SPACE:
        return KeyCode::Space;
    case SDL_SCANCODE_F1:
        return KeyCode::F1;
    case SDL_SCANCODE_F2:
        return KeyCode::F2;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return KeyCode::Enter;
    case SDL_SCANCODE_BACKSPACE:
        return KeyCode::Backspace;
    default:
        return KeyCode::None;
    }
}

// Several events can lead here, such as a minimise followed by a close. The flag makes the app
// hear of it once, until enterForeground clears it.
void enterBackground(bool& background) {
    if (background) return;
    background = true;
    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
}

void enterForeground(bool& background) {
    if (!background) return;
    background = false;
    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
}

} // namespace

// Handles queued events until none are left or a close is asked for. Returns false once closing,
// and goes on doing so, as nothing here resets the request.
bool View::pollEvents() {
    if (isHeadless()) return !state_->closeRequested;
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    SDL_Window* window = backend_->window();
    // Converts a mouse position from window units with y down to design units with y up. On a
    // high-density screen the two sizes differ: in an 800x450 window of 1600x900 pixels, with
    // scale 0.9375 and offsetX 500, the point (400, 225) becomes pixel (800, 450), then design
    // point (320, 480).
    auto toDesign = [&](int wx, int wy) {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        const float px = static_cast<float>(wx) * static_cast<float>(backend_->pixelWidth()) /
                         static_cast<float>(std::max(1, ww));
        const float py = static_cast<float>(wy) * static_cast<float>(backend_->pixelHeight()) /
                         static_cast<float>(std::max(1, wh));
        const Placement& p = state_->placement;
        return Vec2((px - p.offsetX) / p.scale,
                    (static_cast<float>(p.pixelHeight) - p.offsetY - py) / p.scale);
    };
    // Only a plain window's place is remembered: a maximised one goes back to its plain place.
    auto notePlace = [&] {
        const Uint32 flags = SDL_GetWindowFlags(window);
        // Full screen leaves both the place and the maximised flag as they were before it.
        if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) return;
        state_->maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
        if (state_->maximized) return;
        SDL_GetWindowPosition(window, &state_->place.x, &state_->place.y);
        SDL_GetWindowSize(window, &state_->place.w, &state_->place.h);
        // An X window manager puts a new window's frame, not its inside, where it is asked to: keep
        // the frame's corner, or the window opens a title bar lower each time.
        int top = 0, left = 0;
        const char* driver = SDL_GetCurrentVideoDriver();
        // With a left border of 4 and a title bar of 30, an inside corner at (100, 130) is kept as
        // (96, 100).
        if (driver && std::strcmp(driver, "x11") == 0 &&
            SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) == 0) {
            state_->place.x -= left;
            state_->place.y -= top;
        }
    };
    auto close = [&] {
        // The app gets its background call before the loop ends, unless it is in the background
        // already.
        enterBackground(state_->background);
        state_->closeRequested = true;
        const SDL_Rect& r = state_->place;
        if (r.w > 0 && r.h > 0) {
            Settings::getInstance()->setStringForKey(
                kPlaceKey, WindowPlace{r.x, r.y, r.w, r.h, state_->maximized}.format());
            Settings::getInstance()->flush();
        }
    };
    // The event held by waitForEvent came off the queue first, so handing it out first keeps the
    // order of arrival.
    auto next = [&](SDL_Event& e) {
        if (!state_->woke) return SDL_PollEvent(&e) != 0;
        e = *state_->woke;
        state_->woke.reset();
        return true;
    };
    SDL_Event e;
    while (next(e)) {
        ++state_->events;
        switch (e.type) {
        case SDL_QUIT:
            close();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground(state_->background);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground(state_->background);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                close();
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                // The window's surface still holds the picture; a GPU window draws it again.
                if (backend_->keepsImage())
                    backend_->represent();
                else
                    invalidate();
                break;
            case SDL_WINDOWEVENT_MOVED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                notePlace();
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                if (state_->mouseDown) {
                    // Cleared before the dispatch, so a handler that asks isTouchDown gets false,
                    // and the later button release isn't sent as a second ending.
                    state_->mouseDown = false;
                    events->dispatchTouchCancelled(0, Vec2());
                }
                enterBackground(state_->background);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) notePlace();
                invalidate();
                // Once a close is asked for, the app stays in the background even if the window
                // shows again.
                if (!state_->closeRequested) enterForeground(state_->background);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // The key releases may go to another window once focus is lost, which would leave
                // Ctrl or Shift stuck down.
                state_->ctrlDown = false;
                state_->shiftDown = false;
                if (state_->mouseDown) {
                    state_->mouseDown = false;
                    int x = 0, y = 0;
                    SDL_GetMouseState(&x, &y);
                    events->dispatchTouchCancelled(0, toDesign(x, y));
                }
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // The same visible area, fitted to the new size: the table was laid out for it.
                backend_->updateSize();
                // With the size updated and fitted here, the next render finds no difference and
                // doesn't post the resize a second time.
                fit();
                notePlace();
                NotificationCenter::getInstance()->postNotification(kResizedNotification);
                break;
            default:
                break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !state_->mouseDown && !state_->background) {
                state_->mouseDown = true;
                events->dispatchTouchBegan(0, toDesign(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (state_->mouseDown) events->dispatchTouchMoved(0, toDesign(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && state_->mouseDown) {
                state_->mouseDown = false;
                events->dispatchTouchEnded(0, toDesign(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEWHEEL:
            if (!state_->background && e.wheel.y != 0) {
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                // A flipped wheel reports the opposite sign, so it is negated: -1 flipped is
                // passed on as 1.
                const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                events->dispatchWheel(toDesign(x, y), static_cast<float>(notches));
            }
            break;
        case SDL_TEXTINPUT:
            EditBox::insertTextIntoFocused(e.text.text);
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.scancode == SDL_SCANCODE_LCTRL || e.key.keysym.scancode == SDL_SCANCODE_RCTRL)
                state_->ctrlDown = true;
            if (e.key.keysym.scancode == SDL_SCANCODE_LSHIFT || e.key.keysym.scancode == SDL_SCANCODE_RSHIFT)
                state_->shiftDown = true;
            // A text box with the keyboard takes Backspace (repeating) and Return first.
            if (EditBox::getFocused()) {
                // Neither of these ends the case, so the same first press is still dispatched
                // below as Backspace or Enter.
                if (e.key.keysym.scancode == SDL_SCANCODE_BACKSPACE) EditBox::deleteBackward();
                if (!e.key.repeat && (e.key.keysym.scancode == SDL_SCANCODE_RETURN ||
                                      e.key.keysym.scancode == SDL_SCANCODE_KP_ENTER))
                    EditBox::returnPressed();
            }
            // F11 toggles full screen and leaves the case early, so it is neither recorded in
            // pressedAs nor dispatched.
            if (!e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) {
                const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                break;
            }
            if (!e.key.repeat) {
                const KeyCode k = keyFor(e.key, state_->ctrlDown, state_->shiftDown);
                // Stored even when None, so an older entry can't be repeated or released by
                // mistake. The modulo keeps the index inside the array.
                state_->pressedAs[static_cast<size_t>(e.key.keysym.scancode) % SDL_NUM_SCANCODES] = k;
                if (k != KeyCode::None) events->dispatchKeyPressed(k);
            } else {
                // A held arrow or Tab goes on moving, as in any list; other keys act once per press.
                const KeyCode k =
                    state_->pressedAs[static_cast<size_t>(e.key.keysym.scancode) % SDL_NUM_SCANCODES];
                // Uses the key as first pressed, so a held Shift+Tab goes on as BackTab after
                // Shift is let go.
                if (k == KeyCode::Left || k == KeyCode::Right || k == KeyCode::Up || k == KeyCode::Down ||
                    k == KeyCode::Tab || k == KeyCode::BackTab)
                    events->dispatchKeyPressed(k);
            }
            break;
        case SDL_KEYUP: {
            if (e.key.keysym.scancode == SDL_SCANCODE_LCTRL || e.key.keysym.scancode == SDL_SCANCODE_RCTRL)
                state_->ctrlDown = false;
            if (e.key.keysym.scancode == SDL_SCANCODE_LSHIFT || e.key.keysym.scancode == SDL_SCANCODE_RSHIFT)
                state_->shiftDown = false;
            KeyCode& held = state_->pressedAs[static_cast<size_t>(e.key.keysym.scancode) % SDL_NUM_SCANCODES];
            // If Ctrl is released before Z, the entry still says Undo, so the release matches the
            // press. Only a key with no recorded press is mapped afresh.
            const KeyCode k =
                held != KeyCode::None ? held : keyFor(e.key, state_->ctrlDown, state_->shiftDown);
            held = KeyCode::None;
            if (k != KeyCode::None) events->dispatchKeyReleased(k);
            break;
        }
        default:
            break;
        }
        // Events after a close stay in the queue, so the app gets no touches or keys once it has
        // been told to end.
        if (state_->closeRequested) break;
    }
    return !state_->closeRequested;
}

} // namespace eng
