// The desktop run loop: SDL set-up, frame pacing, and orderly shutdown.
#include "Platform.h"

#include "Application.h"
#include "Audio.h"
#include "DesktopURL.h"
#include "Director.h"
#include "Label.h"
#include "Log.h"
#include "Ref.h"
#include "SpriteFrameCache.h"
#include "Texture.h"
#include "View.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// After a stall (a debugger, a suspended laptop) at most this much time is caught up, so timers
// never leap ahead.
constexpr double kMaxStallSeconds = 0.25;
// With nothing moving, per-frame logic (a running clock) is stepped in batches this far apart: its
// 1/60 s steps stay exact, only their visible result may come this much later.
constexpr double kIdleBatchSeconds = 0.1;
// The longest sleep with nothing due at all; the loop then just checks again.
constexpr double kMaxWaitSeconds = 1.0;

double seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

bool g_showRedraws = false;

// Sleeps until an event arrives or the time is up.
void waitFor(double secondsToWait) {
    if (secondsToWait <= 0) return;
    const int ms = static_cast<int>(std::ceil(std::min(secondsToWait, kMaxWaitSeconds) * 1000));
    SDL_WaitEventTimeout(nullptr, std::max(1, ms));
}
} // namespace

void setShowRedraws(bool show) {
    g_showRedraws = show;
}

void shutdownEngine() {
    Director::getInstance()->purge();
    SpriteFrameCache::getInstance()->removeAll();
    TextureCache::getInstance()->removeAllTextures();
    Label::clearFontCache();
    Audio::getInstance()->close();
    AutoreleasePool::drain();
}

int runApplication(Application& app) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("platform: can't start SDL: %s", SDL_GetError());
        return 1;
    }
    Audio::getInstance()->open();
    useDesktopURLOpener();
    Director* director = Director::getInstance();
    if (!app.applicationDidFinishLaunching()) {
        log("platform: launch failed");
        shutdownEngine();
        SDL_Quit();
        return 1;
    }
    View* view = director->getView();
    if (!view || view->isHeadless()) {
        log("platform: no window to show the game in");
        shutdownEngine();
        SDL_Quit();
        return 1;
    }
    view->setShowRedraws(g_showRedraws);
    // Logic runs in fixed steps of the frame interval up to the wall clock; drawing happens only when
    // something visible changed, and with nothing due the loop sleeps until an event or a timer.
    double reached = seconds(); // the time the logic has been stepped to
    bool first = true;
    while (!director->isEnding()) {
        const double interval = std::max(1e-3, director->getAnimationInterval());
        if (!director->isAnimating()) {
            // In the background: nothing steps or draws until the window comes back.
            if (!view->pollEvents()) break;
            if (director->isEnding() || director->isAnimating()) {
                reached = seconds();
                continue;
            }
            waitFor(kMaxWaitSeconds);
            reached = seconds();
            continue;
        }
        double now = seconds();
        if (now - reached > kMaxWaitSeconds + kMaxStallSeconds) reached = now - kMaxStallSeconds;
        int ticks = 0;
        while (reached + interval <= now && !director->isEnding()) {
            director->tick(static_cast<float>(interval));
            reached += interval;
            ++ticks;
        }
        const unsigned long long events = view->getEventCount();
        if (!view->pollEvents()) break; // closed: the app already went to the background
        if (director->isEnding()) break;
        const bool input = view->getEventCount() != events;
        const bool drew = (ticks > 0 || first) && director->drawFrame();
        first = false;
        // Something moved or a finger is at work: step again at the next frame boundary.
        double next = reached + interval;
        if (!drew && !input && !director->isBusy()) {
            const double timer = director->secondsUntilTimer();
            double idle = std::min(timer, kMaxWaitSeconds);
            if (director->hasFrameUpdates()) idle = std::min(idle, kIdleBatchSeconds);
            next = reached + std::max(interval, idle);
        }
        waitFor(next - seconds());
    }
    shutdownEngine();
    SDL_Quit();
    return 0;
}

} // namespace eng
