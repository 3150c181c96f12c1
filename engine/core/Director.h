// The director: owns the view, the running scene, the scheduler, actions and input dispatch, and runs
// one frame at a time.
#pragma once

#include "Renderer.h"
#include "Types.h"

#include <memory>

namespace eng {

class ActionManager;
class Display;
class EventDispatcher;
class Scene;
class Scheduler;
class View;

class Director {
  public:
    static Director* getInstance();

    View* getView() const; // null without one
    Display* getDisplay() const { return view_; }
    void setView(Display* view); // retains
    Size getVisibleSize() const; // design units; the design size when there is no view
    // The app's design size, in design units; the visible size before a view is set.
    void setDesignSize(const Size& size) { designSize_ = size; }
    const Size& getDesignSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    Size getWinSize() const { return getVisibleSize(); }

    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }

    void runWithScene(Scene* scene);
    // Replaces the running scene at the start of the next frame; with fadeSeconds > 0 through black.
    void replaceScene(Scene* scene, float fadeSeconds = 0);
    Scene* getRunningScene() const { return running_; }
    // True while a fade between scenes is under way; new touches are ignored meanwhile.
    bool isTransitioning() const { return transitioning_; }

    // Pauses the scheduler and actions (the loop keeps drawing).
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Stops and restarts the frame loop (the platform stops calling mainLoop).
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Asks the platform to end the app after this frame.
    void end() { ending_ = true; }
    bool isEnding() const { return ending_; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actions_.get(); }
    EventDispatcher* getEventDispatcher() const { return events_.get(); }
    Renderer& getRenderer() { return renderer_; }

    // One frame: tick(dt), then drawFrame().
    void mainLoop(float dt);
    // The logic of a frame: actions, then update callbacks, then timers, all by dt (actions first, so
    // a per-frame step sees this frame's finished actions gone); pending scene change; autorelease pool.
    void tick(float dt);
    // Visits the scene into the draw list and, when rendering is enabled and a view exists, draws
    // what changed since the last drawn frame. Returns whether anything was drawn.
    bool drawFrame();
    // Something moves by itself on the next tick: a running action, a fade, a scene about to change.
    bool isBusy() const;
    // Seconds until a timer is due (infinity: none); per-frame update callbacks are reported apart.
    double secondsUntilTimer() const;
    double secondsUntilUpdate() const;
    // Visit only (build the draw list); used by mainLoop and benchmarks.
    void buildDrawList();
    void setRenderingEnabled(bool enabled) { renderingEnabled_ = enabled; }
    unsigned long long getTotalFrames() const { return frames_; }

    // Tears down scenes, timers, actions, listeners and the view (between tests; at exit).
    void purge();

  private:
    Director();
    ~Director();
    void setRunning(Scene* scene);
    void advanceTransition(float dt);
    void applyPendingScene();
    void drawFade();
    Display* view_ = nullptr;
    Size designSize_;
    Scene* running_ = nullptr;
    Scene* next_ = nullptr;
    float nextFade_ = 0;
    // Fade through black: the outgoing scene darkens over the first half, the incoming one lightens
    // over the second; the swap happens at the midpoint.
    bool transitioning_ = false, swapped_ = false;
    Scene* incoming_ = nullptr; // retained until it becomes the running scene
    float fadeTotal_ = 0, fadeElapsed_ = 0;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<EventDispatcher> events_;
    Renderer renderer_;
    double interval_ = 1.0 / 60;
    bool paused_ = false, animating_ = true, ending_ = false, renderingEnabled_ = true;
    unsigned long long frames_ = 0;
};

} // namespace eng
