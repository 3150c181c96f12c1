// The director: the frame loop, the running scene with fade-through-black replacement, and the
// per-frame order: actions, then update callbacks, then timers, then scene changes, then drawing.
//
// Actions step before the scheduler so that a per-frame step sees this frame's finished actions gone
// (getNumberOfRunningActions() already 0 for a node whose last action just ended).
#include "Director.h"

#include "ActionManager.h"
#include "Display.h"
#include "EventDispatcher.h"
#include "Ref.h"
#include "Scene.h"
#include "Scheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace eng {

namespace {
// Fade time is a sum of float steps that can land just short of a mark; this slack counts such a
// frame as having reached it instead of waiting for one more.
constexpr float kTimeEpsilon = 1e-6f;
} // namespace

Director* Director::getInstance() {
    // Allocated once and not deleted, so no destructor runs at exit; purge() does the teardown.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()), actions_(std::make_unique<ActionManager>()),
      events_(std::make_unique<EventDispatcher>(*this)) {}

// Defined here because the unique_ptr members need the full service types, which the header only
// forward-declares.
Director::~Director() = default;

View* Director::getView() const {
    return view_ ? view_->asView() : nullptr;
}

void Director::setView(Display* view) {
    if (view == view_) return;
    // Retains the new view before letting go of the old one; the director holds one reference to
    // whatever view_ points to.
    if (view) view->retain();
    if (view_) view_->release();
    view_ = view;
}

Size Director::getVisibleSize() const {
    return view_ ? view_->getVisibleSize() : designSize_;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_ || transitioning_) {
        replaceScene(scene, 0);
        return;
    }
    // This reference passes to setRunning(), which drops it when the scene is later replaced.
    scene->retain();
    setRunning(scene);
    // Lifecycle callbacks run inside setRunning(), so the scene is told it has finished entering
    // only if it is still the running one.
    if (running_ == scene) scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene, float fadeSeconds) {
    if (!scene) return;
    // With nothing running or queued there is nothing to fade from, so the scene starts at once
    // instead of on the next tick.
    if (!running_ && !transitioning_ && !next_) {
        runWithScene(scene);
        return;
    }
    const float fade = std::isfinite(fadeSeconds) && fadeSeconds > 0 ? fadeSeconds : 0;
    // The last request wins: an earlier queued scene loses its reference. Queuing the same scene
    // again takes no second reference and only updates the fade.
    if (scene != next_) {
        scene->retain();
        if (next_) next_->release();
        next_ = scene;
    }
    nextFade_ = fade;
}

// Takes over one reference to `scene`. The old scene leaves the stage before the new one enters.
void Director::setRunning(Scene* scene) {
    Scene* old = running_;
    if (old) {
        // In a fade, applyPendingScene() already sent this notice when the darkening began, so it
        // is not sent twice.
        if (!transitioning_) old->onExitTransitionDidStart();
        old->onExit();
    }
    running_ = scene;
    if (scene) scene->onEnter();
    if (old) {
        old->cleanup();
        old->release();
    }
}

void Director::applyPendingScene() {
    // A scene requested during a fade stays in next_ until that fade has finished.
    if (!next_ || transitioning_) return;
    Scene* scene = next_;
    // Emptied before any callback runs, so a scene that asks for another replacement from a
    // callback can queue it.
    next_ = nullptr;
    // Replacing the running scene with itself only drops the queued reference; no enter or exit
    // callbacks fire.
    if (scene == running_) {
        scene->release();
        return;
    }
    if (nextFade_ > 0 && running_) {
        incoming_ = scene;
        transitioning_ = true;
        swapped_ = false;
        fadeTotal_ = nextFade_;
        fadeElapsed_ = 0;
        running_->onExitTransitionDidStart();
        return;
    }
    setRunning(scene);
    if (running_ == scene) scene->onEnterTransitionDidFinish();
}

// Swaps scenes at half the fade and finishes at its end. With a fade of 0.6 s the swap comes at
// 0.3 s; a single step of 0.6 s or more does both in one call, in the right order.
void Director::advanceTransition(float dt) {
    fadeElapsed_ += dt;
    const float half = fadeTotal_ * 0.5f;
    if (!swapped_ && fadeElapsed_ + kTimeEpsilon >= half) {
        swapped_ = true;
        Scene* scene = incoming_;
        // The reference in incoming_ moves to setRunning(), so the pointer is cleared first to
        // keep one owner.
        incoming_ = nullptr;
        setRunning(scene);
    }
    if (swapped_ && fadeElapsed_ + kTimeEpsilon >= fadeTotal_) {
        transitioning_ = false;
        if (running_) running_->onEnterTransitionDidFinish();
    }
}

void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    paused_ = false;
}

void Director::mainLoop(float dt) {
    tick(dt);
    drawFrame();
}

void Director::tick(float dt) {
    // A NaN, infinite or negative step becomes zero, so time never runs backwards but the frame
    // still completes.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    if (!paused_) {
        actions_->update(dt);
        scheduler_->update(dt);
        if (transitioning_) advanceTransition(dt);
    }
    // Runs even while paused, so scenes can still be changed. Coming after advanceTransition(), a
    // fade begun here is first drawn at elapsed 0 and moves on from the next tick.
    applyPendingScene();
    AutoreleasePool::drain();
    ++frames_;
}

bool Director::drawFrame() {
    buildDrawList();
    const bool drew = renderingEnabled_ && view_ && view_->render(renderer_);
    // Frees what was autoreleased while the draw list was built and rendered.
    AutoreleasePool::drain();
    return drew;
}

bool Director::isBusy() const {
    if (next_ || transitioning_) return true;
    return !paused_ && actions_->hasRunningActions();
}

double Director::secondsUntilTimer() const {
    // A paused tick skips the scheduler, so no timer can come due.
    return paused_ ? std::numeric_limits<double>::infinity() : scheduler_->secondsUntilNextTimer();
}

double Director::secondsUntilUpdate() const {
    return paused_ ? std::numeric_limits<double>::infinity() : scheduler_->secondsUntilUpdateWork();
}

void Director::drawFade() {
    const float half = fadeTotal_ * 0.5f;
    float darkness = 1;
    // Darkness climbs from 0 to 1 in the first half and falls back in the second. With a total of
    // 1 s, both 0.25 s and 0.75 s give 0.5, which becomes alpha 128.
    if (half > 0) darkness = fadeElapsed_ < half ? fadeElapsed_ / half : 1 - (fadeElapsed_ - half) / half;
    darkness = std::clamp(darkness, 0.0f, 1.0f);
    // The whole window darkens, letterbox included.
    const Size size = getVisibleSize();
    const Rect r = view_ ? view_->getWindowRect() : Rect(0, 0, size.width, size.height);
    const float x0 = r.getMinX(), x1 = r.getMaxX(), y0 = r.getMinY(), y1 = r.getMaxY();
    const Color4B black(0, 0, 0, static_cast<uint8_t>(std::lround(darkness * 255)));
    const Vertex quad[4] = {
        {x0, y1, 0, 0, black}, {x0, y0, 0, 1, black}, {x1, y1, 1, 0, black}, {x1, y0, 1, 1, black}};
    renderer_.addQuad(nullptr, quad);
}

void Director::buildDrawList() {
    renderer_.begin();
    // In a window of another shape the scene shows within the visible area only: what it keeps
    // just out of sight (a band below the bottom edge) stays hidden, and the felt goes on around it.
    bool clipped = false;
    if (view_) {
        view_->addBackdrop(renderer_);
        const Rect window = view_->getWindowRect();
        renderer_.setWindow(window);
        const Rect area = view_->getSceneRect();
        // Differences of up to half a design unit count as rounding: a window starting at -0.3
        // against an area at 0 is not clipped, one starting at -20 is.
        constexpr float kSlack = 0.5f;
        clipped = window.getMinX() < area.getMinX() - kSlack || window.getMinY() < area.getMinY() - kSlack ||
                  window.getMaxX() > area.getMaxX() + kSlack || window.getMaxY() > area.getMaxY() + kSlack;
        if (clipped) renderer_.pushScissor(area);
    }
    if (running_) running_->visit(renderer_, Affine::identity());
    // Popped before the fade is drawn, since the fade must cover the whole window.
    if (clipped) renderer_.popScissor();
    if (transitioning_) drawFade();
}

void Director::purge() {
    if (incoming_) {
        incoming_->release();
        incoming_ = nullptr;
    }
    if (next_) {
        next_->release();
        next_ = nullptr;
    }
    if (running_) {
        Scene* old = running_;
        // Cleared before the exit callbacks, so getRunningScene() already returns null inside
        // them.
        running_ = nullptr;
        if (!transitioning_) old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        old->release();
    }
    transitioning_ = swapped_ = false;
    fadeTotal_ = fadeElapsed_ = 0;
    nextFade_ = 0;
    // Drained while the old services are still in place, so pending objects go before the swap
    // below.
    AutoreleasePool::drain();

    // Fresh services first: objects freed while the old ones go still unregister from something valid.
    std::unique_ptr<Scheduler> oldScheduler = std::exchange(scheduler_, std::make_unique<Scheduler>());
    std::unique_ptr<ActionManager> oldActions = std::exchange(actions_, std::make_unique<ActionManager>());
    std::unique_ptr<EventDispatcher> oldEvents =
        std::exchange(events_, std::make_unique<EventDispatcher>(*this));
    oldEvents.reset();
    oldActions.reset();
    oldScheduler.reset();
    AutoreleasePool::drain();

    // The design size is not reset, so getVisibleSize() falls back to it from here on.
    setView(nullptr);
    renderer_.begin();
    interval_ = 1.0 / 60;
    paused_ = false;
    animating_ = true;
    ending_ = false;
    renderingEnabled_ = true;
    frames_ = 0;
}

} // namespace eng
