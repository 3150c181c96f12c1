// The desktop run loop: SDL set-up, frame pacing, and orderly shutdown.
#include "Platform.h"

#include "Application.h"
#include "Audio.h"
#include "DesktopURL.h"
#include "Director.h"
#include "FramePacing.h"
#include "ImageLibrary.h"
#include "Label.h"
#include "Log.h"
#include "MixerAudio.h"
#include "Ref.h"
#include "SpriteFrameCache.h"
#include "Texture.h"
#include "TtfFonts.h"
#include "View.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {
// In the background the loop looks at the window this often.
constexpr double kBackgroundWaitSeconds = 1.0;

double seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

bool g_showRedraws = false;

} // namespace

void setShowRedraws(bool show) {
    g_showRedraws = show;
}

void usePlatformServices() {
    TextureCache::getInstance()->setImageDecoder(ImageLibrary::decode);
    Audio* audio = Audio::getInstance();
    if (!audio->hasSystem()) audio->setSystem(std::make_unique<MixerAudio>());
    if (!Label::hasFontEngine()) Label::setFontEngine(std::make_unique<TtfFonts>());
}

void useDummyDevices() {
    for (const char* hint : {SDL_HINT_VIDEODRIVER, SDL_HINT_AUDIODRIVER}) {
        const char* now = SDL_GetHint(hint);
        if (now == nullptr || std::strcmp(now, "dummy") != 0)
            SDL_SetHintWithPriority(hint, "dummy", SDL_HINT_OVERRIDE);
    }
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
    usePlatformServices();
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
    bool sleptIdle = false; // the last wait had nothing due: it ended on an event
    while (!director->isEnding()) {
        const double interval = std::max(1e-3, director->getAnimationInterval());
        if (!director->isAnimating()) {
            // In the background: nothing steps or draws until the window comes back.
            if (!view->pollEvents()) break;
            if (director->isEnding() || director->isAnimating()) {
                reached = seconds();
                continue;
            }
            view->waitForEvent(kBackgroundWaitSeconds);
            reached = seconds();
            sleptIdle = false;
            continue;
        }
        double now = seconds();
        int ticks = 0;
        const CatchUp plan = planCatchUp(now - reached, interval, sleptIdle);
        reached += plan.dropped;
        if (plan.atOnce > 0) {
            director->tick(static_cast<float>(plan.atOnce));
            reached += plan.atOnce;
            ++ticks;
        }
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
        FrameState state;
        state.interval = interval;
        state.drew = drew;
        state.input = input;
        state.busy = director->isBusy();
        state.touchDown = view->isTouchDown();
        state.secondsUntilUpdate = director->secondsUntilUpdate();
        state.secondsUntilTimer = director->secondsUntilTimer();
        const double wait = secondsToNextStep(state);
        sleptIdle = std::isinf(wait);
        view->waitForEvent(reached + wait - seconds());
    }
    shutdownEngine();
    SDL_Quit();
    return 0;
}

} // namespace eng
