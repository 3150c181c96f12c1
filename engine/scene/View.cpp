// The rendering view: window or headless backend, the fixed-width design resolution, and the
// translation of window events into touches, keys and the application's lifecycle.
#include "View.h"

#include "Application.h"
#include "Backend.h"
#include "Director.h"
#include "EditBox.h"
#include "EventDispatcher.h"
#include "Log.h"
#include "Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace eng {

struct View::State {
    std::string title;
    Size frame{640, 1136};
    float zoom = 1;
    Size design{640, 1136};
    float scale = 1;
    Size visible{640, 1136};
    const Renderer* last = nullptr;
    bool closeRequested = false;
    bool mouseDown = false;
    bool background = false;
    bool ctrlDown = false; // from the Ctrl keys' own events, not a per-frame state read
    bool shiftDown = false;
    // What each held key was pressed as, so its release is the same key (Ctrl may be up by then).
    std::array<KeyCode, SDL_NUM_SCANCODES> pressedAs{};
};

namespace {
// Pictures of more than this many pixels a side are refused (no renderer takes them).
constexpr int kMaxSide = 16384;

int toPixels(float v) {
    return static_cast<int>(std::lround(v));
}
} // namespace

View* View::createWithRect(const std::string& title, const Rect& frame, float zoom) {
    if (!std::isfinite(zoom) || zoom <= 0) zoom = 1;
    Size size = frame.size;
    if (!(size.width > 0) || !(size.height > 0) || size.width > kMaxSide || size.height > kMaxSide)
        size = Size(640, 1136);
    const int w = std::max(1, toPixels(size.width * zoom)), h = std::max(1, toPixels(size.height * zoom));
    Backend* backend = Backend::createWindow(title, w, h);
    if (!backend) {
        // Keep the app alive without a display; the platform loop notices and ends.
        log("view: no window, drawing offscreen");
        backend = Backend::createHeadless(w, h);
        if (!backend) return nullptr;
    }
    auto* v = new View();
    v->state_ = new State;
    v->backend_ = backend;
    v->state_->title = title;
    v->state_->frame = size;
    v->state_->zoom = zoom;
    v->state_->design = size;
    v->setDesignResolutionSize(size.width, size.height, ResolutionPolicy::FixedWidth);
    v->autorelease();
    return v;
}

View* View::createHeadless(int pixelWidth, int pixelHeight) {
    Backend* backend = Backend::createHeadless(pixelWidth, pixelHeight);
    if (!backend) return nullptr;
    auto* v = new View();
    v->state_ = new State;
    v->backend_ = backend;
    v->state_->frame = Size(static_cast<float>(pixelWidth), static_cast<float>(pixelHeight));
    v->setDesignResolutionSize(v->state_->frame.width, v->state_->frame.height, ResolutionPolicy::FixedWidth);
    v->autorelease();
    return v;
}

View::~View() {
    delete backend_;
    delete state_;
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
    const float pw = static_cast<float>(backend_->pixelWidth());
    const float ph = static_cast<float>(backend_->pixelHeight());
    // FixedWidth: the width decides the scale, the visible height follows the aspect ratio.
    state_->scale = pw / width;
    state_->visible = Size(width, ph / state_->scale);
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

int View::getPixelWidth() const {
    return backend_->pixelWidth();
}

int View::getPixelHeight() const {
    return backend_->pixelHeight();
}

bool View::isHeadless() const {
    return backend_->isHeadless();
}

void View::render(const Renderer& renderer) {
    const int pw = backend_->pixelWidth(), ph = backend_->pixelHeight();
    backend_->render(renderer, state_->scale);
    // A window whose pixel size changed (moved to another screen) keeps the fixed width.
    if (pw != backend_->pixelWidth() || ph != backend_->pixelHeight()) {
        setDesignResolutionSize(state_->design.width, state_->design.height, ResolutionPolicy::FixedWidth);
    }
    state_->last = &renderer;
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
    // A window's back buffer is gone after presenting: draw the last list again to read it.
    if (!isHeadless() && state_->last) backend_->draw(*state_->last, state_->scale);
    return backend_->saveScreenshot(path);
}

namespace {

KeyCode keyFor(const SDL_KeyboardEvent& key, bool ctrlDown, bool shiftDown) {
    const bool ctrl = ctrlDown || (key.keysym.mod & KMOD_CTRL);
    const bool shift = shiftDown || (key.keysym.mod & KMOD_SHIFT);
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
    SDL_Window* window = backend_->window();
    auto toDesign = [&](int wx, int wy) {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        const float px = static_cast<float>(wx) * static_cast<float>(backend_->pixelWidth()) /
                         static_cast<float>(std::max(1, ww));
        const float py = static_cast<float>(wy) * static_cast<float>(backend_->pixelHeight()) /
                         static_cast<float>(std::max(1, wh));
        return Vec2(px / state_->scale, state_->visible.height - py / state_->scale);
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            enterBackground(state_->background);
            state_->closeRequested = true;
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
                enterBackground(state_->background);
                state_->closeRequested = true;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                if (state_->mouseDown) {
                    state_->mouseDown = false;
                    events->dispatchTouchCancelled(0, Vec2());
                }
                enterBackground(state_->background);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                if (!state_->closeRequested) enterForeground(state_->background);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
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
                setDesignResolutionSize(state_->design.width, state_->design.height,
                                        ResolutionPolicy::FixedWidth);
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
                if (e.key.keysym.scancode == SDL_SCANCODE_BACKSPACE) EditBox::deleteBackward();
                if (!e.key.repeat && (e.key.keysym.scancode == SDL_SCANCODE_RETURN ||
                                      e.key.keysym.scancode == SDL_SCANCODE_KP_ENTER))
                    EditBox::returnPressed();
            }
            if (!e.key.repeat) {
                const KeyCode k = keyFor(e.key, state_->ctrlDown, state_->shiftDown);
                state_->pressedAs[static_cast<size_t>(e.key.keysym.scancode) % SDL_NUM_SCANCODES] = k;
                if (k != KeyCode::None) events->dispatchKeyPressed(k);
            }
            break;
        case SDL_KEYUP: {
            if (e.key.keysym.scancode == SDL_SCANCODE_LCTRL || e.key.keysym.scancode == SDL_SCANCODE_RCTRL)
                state_->ctrlDown = false;
            if (e.key.keysym.scancode == SDL_SCANCODE_LSHIFT || e.key.keysym.scancode == SDL_SCANCODE_RSHIFT)
                state_->shiftDown = false;
            KeyCode& held = state_->pressedAs[static_cast<size_t>(e.key.keysym.scancode) % SDL_NUM_SCANCODES];
            const KeyCode k =
                held != KeyCode::None ? held : keyFor(e.key, state_->ctrlDown, state_->shiftDown);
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
