// The desktop run loop: SDL set-up, frame pacing, and orderly shutdown.
#include "Platform.h"

#include "Application.h"
#include "Audio.h"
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
// A longer frame (a stall, a debugger) counts as this much, so timers never leap ahead.
constexpr double kMaxFrameSeconds = 0.25;

double seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}
} // namespace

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
    double last = seconds();
    while (!director->isEnding()) {
        if (!view->pollEvents()) break; // closed: the app already went to the background
        if (director->isEnding()) break;
        if (!director->isAnimating()) {
            // In the background: wait for events without spinning.
            SDL_WaitEventTimeout(nullptr, 100);
            last = seconds();
            continue;
        }
        const double start = seconds();
        const double dt = std::min(kMaxFrameSeconds, std::max(0.0, start - last));
        last = start;
        director->mainLoop(static_cast<float>(dt));
        // Present may already have waited for vsync; sleep off what is left of the interval.
        const double interval = director->getAnimationInterval();
        const double left = interval - (seconds() - start);
        if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000));
    }
    shutdownEngine();
    SDL_Quit();
    return 0;
}

} // namespace eng
