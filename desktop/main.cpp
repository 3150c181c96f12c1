// The desktop game, loaded by `freecell` from its library to play: in a window or headless.
#include "PlayGame.h"

#include "AppDelegate.h"
#include "AssetRoot.h"
#include "CommandLine.h"
#include "DataDirLock.h"
#include "DesktopConventions.h"
#include "DesktopPlay.h"
#include "GameFiles.h"
#include "HelloWorld.h"
#include "Statistics.h"
#include "TableHint.h"
#include "TableKeyboard.h"

#include "Device.h"
#include "Director.h"
#include "EventDispatcher.h"
#include "FileUtils.h"
#include "Log.h"
#include "Platform.h"
#include "View.h"

#include <SDL.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Atomic, not just sig_atomic_t: the signal may land on any of the game's threads.
std::atomic<int> g_stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void onStopSignal(int signal) {
    g_stopSignal.store(signal, std::memory_order_relaxed);
}

int usageError(const std::string& what) {
    std::fprintf(stderr, "freecell: %s\n(see freecell --help)\n", what.c_str());
    return 2;
}

// SDL falls back to its offscreen driver when there is no display: a window nobody can see. A real
// display stays open for the window (starting SDL's video again would cost tens of milliseconds).
bool haveDisplay() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool real =
        driver != nullptr && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
    if (!real) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
}

// With no session bus named (or an empty name), libdbus starts one of its own when SDL's video
// starts on X11, and that one outlives the game. Called before any thread starts, as setenv must be.
void keepFromStartingASessionBus() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (bus == nullptr || bus[0] == '\0') setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

int runHeadless(AppDelegate& app, const desktop::Options& o) {
    // Stopped from outside, the run still ends through the exit save.
    struct sigaction stop {};
    stop.sa_handler = onStopSignal;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);

    eng::Director* director = eng::Director::getInstance();
    eng::View* view = eng::View::createHeadless(o.width, o.height);
    if (!view) return usageError("cannot create the headless view");
    director->setView(view);
    if (!app.applicationDidFinishLaunching()) return 1;
    const float dt = 1.0f / 60;
    for (long i = 0;
         i < o.frames && !director->isEnding() && g_stopSignal.load(std::memory_order_relaxed) == 0; ++i)
        director->mainLoop(dt);
    int rc = 0;
    if (!o.screenshot.empty() && !view->saveScreenshot(o.screenshot)) {
        std::fprintf(stderr, "freecell: cannot write %s\n", o.screenshot.c_str());
        rc = 1;
    }
    app.applicationDidEnterBackground();
    eng::shutdownEngine();
    return rc;
}

} // namespace

int freecell_play_game(const desktop::Options* options) {
    const desktop::Options& o = *options;
    if (o.headless) {
        // Never a real display or sound card for a headless run.
        eng::useDummyDevices();
    } else {
        // Only a real display's video asks for the session bus; nothing has started a thread yet.
        keepFromStartingASessionBus();
    }
    const char* logEnv = std::getenv("FREECELL_LOG");
    if (o.verbose || (logEnv && std::string(logEnv) == "1")) eng::Log::setEcho(true);
#ifdef __GLIBC__
    // The few threads (fonts, sound, resampling) share the one heap: an arena each would keep its
    // freed memory resident for the whole game.
    mallopt(M_ARENA_MAX, 1);
#endif
    // The fonts are found while the data folder is set up and the display opens.
    AppDelegate::startEarlyWork();

    AppDelegate::nameDataFolder();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    if (o.dataDir) files->setWritablePath(*o.dataDir);
    if (o.language) eng::Device::setLanguageOverride(*o.language);
    const std::string& dataDir = files->getWritablePath();
    const desktop::DataDirLock lock(dataDir);
    if (lock.state() == desktop::DataDirLock::State::HeldElsewhere) {
        std::fprintf(stderr, "freecell: another copy of the game is using %s\n", dataDir.c_str());
        return 1;
    }
    if (lock.state() == desktop::DataDirLock::State::Refused) {
        std::fprintf(stderr, "freecell: cannot lock %s: %s\n", lock.path().c_str(), lock.reason().c_str());
        return 1;
    }
    // No other copy writes here now: what is left of interrupted saves can go.
    if (lock.state() == desktop::DataDirLock::State::Held)
        eng::FileUtils::removeStaleTempFiles(dataDir, isGameFileName);
    // The game itself stays silent about a failed save; the player at a terminal hears of it.
    files->setWriteFailureHandler([](const std::string& path, const std::string& reason) {
        std::fprintf(stderr, "freecell: cannot save %s: %s\n", path.c_str(), reason.c_str());
    });

    const std::string assets = findAssetRoot(FREECELL_INSTALLED_ASSETS, FREECELL_SOURCE_ASSETS);
    if (assets.empty()) {
        std::fprintf(stderr, "freecell: cannot find the game's assets (looked beside %s and in %s)\n",
                     executableFolder().c_str(), FREECELL_SOURCE_ASSETS);
        return 1;
    }
    files->setResourceRoot(assets);
    eng::log("assets: %s", assets.c_str());
    // The card pictures are decoded while the display opens.
    AppDelegate::startEarlyFileWork();
    if (!o.headless && !haveDisplay()) {
        std::fputs("freecell: there is no display to open a window on (--headless runs without one)\n",
                   stderr);
        return 1;
    }
    // A mouse double-clicks where a finger taps twice.
    eng::Director::getInstance()->getEventDispatcher()->setRepeatPressGuard(
        eng::EventDispatcher::kDoubleClickSeconds, eng::EventDispatcher::kDoubleClickDistance);
    // The keys, the words, the window title and the extras of play are the desktop's: the solver's
    // help, keyboard play, Escape closing just what it is pressed over, the statistics (with the
    // question before a game in progress is left), redo, automatic moves and quick animations are on
    // here only.
    TableHint::setEnabled(true);
    TableKeyboard::setEnabled(true);
    DesktopConventions::setEnabled(true);
    Statistics::setEnabled(true);
    DesktopPlay::setEnabled(true);
    // A window wider than the portrait design gets the landscape table and the sharp card pages.
    HelloWorld::setWideTable(true);
    AppDelegate* app = AppDelegate::nativeStart();
    // The fonts are the platform's: handed to the engine before they are looked for.
    eng::usePlatformServices();
    // Without one every caption and number would be drawn as nothing, with no word why.
    if (!AppDelegate::haveUsableFont())
        std::fputs("freecell: no usable font found (fontconfig offers none): the game's text cannot be "
                   "drawn\n",
                   stderr);
    if (o.headless) return runHeadless(*app, o);
    eng::setShowRedraws(o.showRedraws);
    return eng::runApplication(*app);
}
