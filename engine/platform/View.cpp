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

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace eng {

namespace {
// Physical key codes a window tells apart (SDL's scan codes), for pairing a key's press and release.
constexpr size_t kKeyCodes = 512;
} // namespace

struct View::State {
    std::string title;
    Size frame;
    float zoom = 1;
    Size design;
    float scale = 1;
    Size visible;
    Placement placement;
    const Renderer* last = nullptr;
    DamageTracker damage;
    std::vector<PixelRect> rects, outlined;
    unsigned long long drawn = 0, events = 0;
    bool fullRedraw = true, showRedraws = false, acrossWidth = false;
    Texture* backdrop = nullptr; // retained
    Rect backdropSource;
    Size backdropTile;
    bool closeRequested = false;
    bool mouseDown = false;
    // The event that ended the last wait, handled first by the next poll.
    std::optional<Backend::Event> woke;
    bool background = false;
    // The window's last place while neither maximised nor full screen, to open there next time.
    WindowPlace place;
    bool maximized = false;
    bool ctrlDown = false; // from the Ctrl keys' own events, not a per-frame state read
    bool shiftDown = false;
    // What each held key was pressed as, so its release is the same key (Ctrl may be up by then).
    std::array<KeyCode, kKeyCodes> pressedAs{};
};

namespace {
// Pictures of more than this many pixels a side are refused (no renderer takes them).
constexpr int kMaxSide = 16384;
constexpr const char* kPlaceKey = "window.place";

int toPixels(float v) {
    return static_cast<int>(std::lround(v));
}

} // namespace

View* View::createWithRect(const std::string& title, const Rect& frame, float zoom, const FirstPlace& first) {
    if (!std::isfinite(zoom) || zoom <= 0) zoom = 1;
    const auto usable = [](const Size& s) {
        return s.width > 0 && s.height > 0 && s.width <= kMaxSide && s.height <= kMaxSide;
    };
    Size size = frame.size;
    if (!usable(size)) size = Director::getInstance()->getDesignSize();
    if (!usable(size)) return nullptr;
    Backend::WindowPlace place;
    if (zoom != 1) {
        place = Backend::WindowPlace{Backend::kCentered, Backend::kCentered,
                                     std::max(1, toPixels(size.width * zoom)),
                                     std::max(1, toPixels(size.height * zoom)), false};
    } else {
        const std::optional<WindowPlace> kept =
            WindowPlace::parse(Settings::getInstance()->getStringForKey(kPlaceKey, ""));
        place = Backend::openingPlace(size.width, size.height, kept ? &*kept : nullptr, first);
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
    if (backend->windowPlace(v->state_->place)) v->state_->maximized = place.maximized;
    v->setDesignResolutionSize(size.width, size.height, ResolutionPolicy::FixedWidth);
    v->autorelease();
    return v;
}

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

View::~View() {
    if (state_->backdrop) state_->backdrop->release();
}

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
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) return;
    state_->design = Size(width, height);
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
    const float scale = std::min(pw / v.width, ph / v.height);
    state_->scale = scale;
    Placement& p = state_->placement;
    p.scale = scale;
    // Whole pixels, so a picture drawn 1:1 stays sharp.
    p.offsetX = std::floor((pw - v.width * scale) / 2);
    p.offsetY = std::floor((ph - v.height * scale) / 2);
    p.pixelWidth = backend_->pixelWidth();
    p.pixelHeight = backend_->pixelHeight();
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

Rect View::getSceneRect() const {
    if (!state_->acrossWidth) return Rect(0, 0, state_->visible.width, state_->visible.height);
    const Rect window = getWindowRect();
    return Rect(window.getMinX(), 0, window.size.width, state_->visible.height);
}

void View::setBackdrop(Texture* texture, const Rect& source, const Size& tile) {
    if (texture) texture->retain();
    if (state_->backdrop) state_->backdrop->release();
    state_->backdrop = texture;
    state_->backdropSource = source;
    state_->backdropTile = tile;
    state_->fullRedraw = true;
}

void View::addBackdrop(Renderer& renderer) const {
    const State& s = *state_;
    if (!s.backdrop || !(s.backdropTile.width > 0) || !(s.backdropTile.height > 0)) return;
    const Rect window = getWindowRect();
    // Tiles of whole pixels, as many as the picture has when that is within a pixel: edges rounded one
    // by one would make every other tile a pixel wider than its picture, leaving a column between two
    // tiles that nothing draws.
    const float scale = s.placement.scale;
    auto pixels = [&](float units, float picture) {
        const float p = std::max(1.0f, std::round(units * scale));
        return (std::fabs(p - picture) <= 1 ? picture : p) / scale;
    };
    const float tw = pixels(s.backdropTile.width, s.backdropSource.size.width);
    const float th = pixels(s.backdropTile.height, s.backdropSource.size.height);
    const float top = s.visible.height;
    const auto texW = static_cast<float>(s.backdrop->getPixelsWide());
    const auto texH = static_cast<float>(s.backdrop->getPixelsHigh());
    const float u0 = s.backdropSource.getMinX() / texW, u1 = s.backdropSource.getMaxX() / texW;
    const float v0 = s.backdropSource.getMinY() / texH, v1 = s.backdropSource.getMaxY() / texH;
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
    if (isHeadless() || state_->woke) return state_->woke.has_value();
    if (!(seconds > 0)) return false;
    // A real event, not a peek: waiting with no event to fill can end with the woken event queued
    // behind the poll's end marker, so the next poll would miss it until one more round.
    int ms = -1;
    if (std::isfinite(seconds))
        ms = std::max(1, static_cast<int>(std::ceil(std::min(seconds, 3600.0) * 1000)));
    Backend::Event e;
    if (!backend_->waitEvent(ms, e)) return false;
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

bool View::render(const Renderer& renderer) {
    State& s = *state_;
    s.last = &renderer;
    const int pw = backend_->pixelWidth(), ph = backend_->pixelHeight();
    backend_->updateSize();
    // A window whose pixel size changed (resized, moved to another screen) fits the same area again.
    if (pw != backend_->pixelWidth() || ph != backend_->pixelHeight()) {
        fit();
        NotificationCenter::getInstance()->postNotification(kResizedNotification);
    }
    if (s.fullRedraw) s.damage.invalidate();
    s.fullRedraw = false;
    s.damage.update(renderer, s.placement, s.rects);
    if (s.rects.empty()) return false;
    const bool keeps = backend_->keepsImage();
    Backend::Frame frame;
    frame.placement = s.placement;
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
    frame.damage = keeps ? &s.rects : nullptr;
    backend_->render(renderer, frame);
    ++s.drawn;
    return true;
}

void View::setTitle(const std::string& title) {
    if (title == state_->title) return;
    state_->title = title;
    if (!isHeadless()) backend_->setTitle(title);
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

using Key = Backend::Event::Key;

KeyCode keyFor(const Backend::Event& key, bool ctrlDown, bool shiftDown) {
    const bool ctrl = ctrlDown || key.ctrl;
    const bool shift = shiftDown || key.shift;
    // Letters by what the layout writes; a text box with the keyboard takes them as text.
    const bool plain = !ctrl && !key.altOrGui;
    if (plain && !EditBox::getFocused()) {
        const char letter = key.letter;
        if (letter >= 'a' && letter <= 'd')
            return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (letter - 'a'));
        if (letter == 'h') return KeyCode::H;
        if (letter == 'r') return KeyCode::R;
        if (letter >= '1' && letter <= '8')
            return static_cast<KeyCode>(static_cast<int>(KeyCode::Num1) + (letter - '1'));
    }
    switch (key.key) {
    case Key::Escape:
    case Key::AcBack:
        return KeyCode::Back;
    case Key::Z:
        if (!ctrl) return KeyCode::None;
        return shift ? KeyCode::Redo : KeyCode::Undo;
    case Key::Y:
        return ctrl ? KeyCode::Redo : KeyCode::None;
    case Key::N:
        return ctrl ? KeyCode::New : KeyCode::None;
    case Key::Q:
        return ctrl ? KeyCode::Quit : KeyCode::None;
    case Key::Left:
        return KeyCode::Left;
    case Key::Right:
        return KeyCode::Right;
    case Key::Up:
        return KeyCode::Up;
    case Key::Down:
        return KeyCode::Down;
    case Key::Tab:
        return shift ? KeyCode::BackTab : KeyCode::Tab;
    case Key::Space:
        return KeyCode::Space;
    case Key::F1:
        return KeyCode::F1;
    case Key::F2:
        return KeyCode::F2;
    case Key::F4:
        return KeyCode::F4;
    case Key::Return:
    case Key::KeypadEnter:
        return KeyCode::Enter;
    case Key::Backspace:
        return KeyCode::Backspace;
    default:
        return KeyCode::None;
    }
}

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

bool View::pollEvents() {
    if (isHeadless()) return !state_->closeRequested;
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    using Kind = Backend::Event::Kind;
    auto toDesign = [&](int wx, int wy) {
        int ww = 1, wh = 1;
        backend_->windowSize(ww, wh);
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
        WindowPlace place;
        if (!backend_->plainPlace(place)) return;
        state_->maximized = place.maximized;
        if (state_->maximized) return;
        state_->place.x = place.x;
        state_->place.y = place.y;
        state_->place.width = place.width;
        state_->place.height = place.height;
    };
    auto close = [&] {
        enterBackground(state_->background);
        state_->closeRequested = true;
        const WindowPlace& r = state_->place;
        if (r.width > 0 && r.height > 0) {
            Settings::getInstance()->setStringForKey(
                kPlaceKey, WindowPlace{r.x, r.y, r.width, r.height, state_->maximized}.format());
            Settings::getInstance()->flush();
        }
    };
    auto next = [&](Backend::Event& e) {
        if (!state_->woke) return backend_->pollEvent(e);
        e = *state_->woke;
        state_->woke.reset();
        return true;
    };
    auto pressed = [&](const Backend::Event& e) -> KeyCode& {
        return state_->pressedAs[static_cast<size_t>(e.code) % kKeyCodes];
    };
    Backend::Event e;
    while (next(e)) {
        ++state_->events;
        switch (e.kind) {
        case Kind::Quit:
        case Kind::Close:
            close();
            break;
        case Kind::Background:
            enterBackground(state_->background);
            break;
        case Kind::Foreground:
            enterForeground(state_->background);
            break;
        case Kind::Exposed:
            // The window's surface still holds the picture; a GPU window draws it again.
            if (backend_->keepsImage())
                backend_->represent();
            else
                invalidate();
            break;
        case Kind::Moved:
        case Kind::Maximized:
            notePlace();
            break;
        case Kind::Minimized:
        case Kind::Hidden:
            if (state_->mouseDown) {
                state_->mouseDown = false;
                events->dispatchTouchCancelled(0, Vec2());
            }
            enterBackground(state_->background);
            break;
        case Kind::Restored:
        case Kind::Shown:
            if (e.kind == Kind::Restored) notePlace();
            invalidate();
            if (!state_->closeRequested) enterForeground(state_->background);
            break;
        case Kind::FocusLost:
            state_->ctrlDown = false;
            state_->shiftDown = false;
            if (state_->mouseDown) {
                state_->mouseDown = false;
                events->dispatchTouchCancelled(0, toDesign(e.x, e.y));
            }
            break;
        case Kind::Resized:
            // The same visible area, fitted to the new size: the table was laid out for it.
            backend_->updateSize();
            fit();
            notePlace();
            NotificationCenter::getInstance()->postNotification(kResizedNotification);
            break;
        case Kind::MouseDown:
            if (!state_->mouseDown && !state_->background) {
                state_->mouseDown = true;
                events->dispatchTouchBegan(0, toDesign(e.x, e.y));
            }
            break;
        case Kind::MouseMove:
            if (state_->mouseDown) events->dispatchTouchMoved(0, toDesign(e.x, e.y));
            break;
        case Kind::MouseUp:
            if (state_->mouseDown) {
                state_->mouseDown = false;
                events->dispatchTouchEnded(0, toDesign(e.x, e.y));
            }
            break;
        case Kind::Wheel:
            if (!state_->background && e.notches != 0)
                events->dispatchWheel(toDesign(e.x, e.y), static_cast<float>(e.notches));
            break;
        case Kind::Text:
            EditBox::insertTextIntoFocused(e.text);
            break;
        case Kind::KeyDown:
            if (e.key == Key::Ctrl) state_->ctrlDown = true;
            if (e.key == Key::Shift) state_->shiftDown = true;
            // A text box with the keyboard takes Backspace (repeating) and Return first.
            if (EditBox::getFocused()) {
                if (e.key == Key::Backspace) EditBox::deleteBackward();
                if (!e.repeat && (e.key == Key::Return || e.key == Key::KeypadEnter))
                    EditBox::returnPressed();
            }
            if (!e.repeat && e.key == Key::F11) {
                // Noted before: the full screen itself notes nothing.
                backend_->toggleFullscreen(state_->maximized);
                break;
            }
            if (!e.repeat) {
                const KeyCode k = keyFor(e, state_->ctrlDown, state_->shiftDown);
                pressed(e) = k;
                if (k != KeyCode::None) events->dispatchKeyPressed(k);
            } else {
                // A held arrow or Tab goes on moving, as in any list; other keys act once per press.
                const KeyCode k = pressed(e);
                if (k == KeyCode::Left || k == KeyCode::Right || k == KeyCode::Up || k == KeyCode::Down ||
                    k == KeyCode::Tab || k == KeyCode::BackTab)
                    events->dispatchKeyPressed(k);
            }
            break;
        case Kind::KeyUp: {
            if (e.key == Key::Ctrl) state_->ctrlDown = false;
            if (e.key == Key::Shift) state_->shiftDown = false;
            KeyCode& held = pressed(e);
            const KeyCode k = held != KeyCode::None ? held : keyFor(e, state_->ctrlDown, state_->shiftDown);
            held = KeyCode::None;
            if (k != KeyCode::None) events->dispatchKeyReleased(k);
            break;
        }
        default:
            break;
        }
        if (state_->closeRequested) break;
    }
    return !state_->closeRequested;
}

} // namespace eng
