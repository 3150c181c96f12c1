// The game driven through the host activity's native entry points.
#include "NativeApp.h"

#include "AppDelegate.h"
#include "Global.h"

#include "Audio.h"
#include "Backend.h"
#include "Director.h"
#include "EventDispatcher.h"
#include "FileUtils.h"
#include "Platform.h"
#include "View.h"

namespace {

// Starts, steps and ends a run of the game and turns the host's touches, back key and pauses into
// engine calls. A NativeApp holds no data of its own: the state lives in the engine's singletons,
// so only one may exist at a time. start sets the folders, then the view, then launches the app,
// and a failure in the last two shuts the engine down and returns null. step then advances frames
// until the director is ending.
bool g_ranBefore = false;

eng::EventDispatcher* events() {
    return eng::Director::getInstance()->getEventDispatcher();
}

} // namespace

NativeApp* NativeApp::start(int width, int height, const std::string& assetRoot, const std::string& dataDir) {
    // The activity made again in a process that ran the game before (the engine was put back at its
    // end): the game loads everything again, as in a new process.
    if (g_ranBefore) Global::destroyForTests();
    // Set ahead of the steps that can fail, so a start after a failed one also clears first.
    g_ranBefore = true;
    // The fonts are found while the files are set up.
    AppDelegate::startEarlyWork();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    AppDelegate::nameDataFolder();
    // Must precede the clean-up, which works on the path read back from here.
    files->setWritablePath(dataDir);
    // One process of the app at a time writes there: what interrupted saves left can go.
    eng::FileUtils::removeStaleTempFiles(files->getWritablePath());
    files->setResourceRoot(assetRoot);
    AppDelegate::startEarlyFileWork();

    eng::View* view = eng::View::createHeadless(width, height);
    if (!view) {
        eng::shutdownEngine();
        return nullptr;
    }
    eng::Director::getInstance()->setView(view);
    eng::Audio::getInstance()->open();
    AppDelegate* app = AppDelegate::nativeStart();
    if (!app->applicationDidFinishLaunching()) {
        eng::shutdownEngine();
        return nullptr;
    }
    return new NativeApp();
}

// Has to run before the next start; later, it would shut the engine down under the new run.
NativeApp::~NativeApp() {
    eng::shutdownEngine();
}

bool NativeApp::step(float seconds) {
    eng::Director* director = eng::Director::getInstance();
    if (director->isEnding()) return false;
    if (director->isAnimating()) director->mainLoop(seconds);
    // Asked again because the frame just run may have requested the end. While paused no frame
    // runs, yet the result stays true.
    return !director->isEnding();
}

void NativeApp::touch(TouchPhase phase, int id, float x, float y) {
    const eng::Vec2 at = toDesign(x, y);
    switch (phase) {
    case TouchPhase::Began:
        events()->dispatchTouchBegan(id, at);
        break;
    case TouchPhase::Moved:
        events()->dispatchTouchMoved(id, at);
        break;
    case TouchPhase::Ended:
        events()->dispatchTouchEnded(id, at);
        break;
    case TouchPhase::Cancelled:
        events()->dispatchTouchCancelled(id, at);
        break;
    }
}

void NativeApp::backKey() {
    events()->dispatchKeyPressed(eng::KeyCode::Back);
    events()->dispatchKeyReleased(eng::KeyCode::Back);
}

void NativeApp::pause() {
    if (eng::Application* app = eng::Application::getInstance()) app->applicationDidEnterBackground();
}

void NativeApp::resume() {
    if (eng::Application* app = eng::Application::getInstance()) app->applicationWillEnterForeground();
}

bool NativeApp::readPixels(std::vector<uint32_t>& argb, int& width, int& height) const {
    eng::View* view = eng::Director::getInstance()->getView();
    if (!view || !view->getBackend()->readPixels(argb, width, height)) return false;
    // Forces full alpha: 0x00123456 becomes 0xff123456.
    for (uint32_t& pixel : argb)
        pixel |= 0xff000000u;
    return true;
}

// Surface y counts down from the top, design y up from the bottom. With 1920 pixels of height,
// scale 2 and window origin (0, -40), pixel (300, 120) gives (150, -40 + 1800 / 2) = (150, 860).
eng::Vec2 NativeApp::toDesign(float x, float y) {
    eng::View* view = eng::Director::getInstance()->getView();
    if (!view) return {};
    const eng::Rect window = view->getWindowRect();
    const float scale = view->getScale();
    return {window.origin.x + x / scale,
            window.origin.y + (static_cast<float>(view->getPixelHeight()) - y) / scale};
}

// Undoes toDesign: with the same numbers (150, 860) gives x 300 and y 1920 - 900 * 2 = 120.
eng::Vec2 NativeApp::toPixels(const eng::Vec2& design) {
    eng::View* view = eng::Director::getInstance()->getView();
    if (!view) return {};
    const eng::Rect window = view->getWindowRect();
    const float scale = view->getScale();
    return {(design.x - window.origin.x) * scale,
            static_cast<float>(view->getPixelHeight()) - (design.y - window.origin.y) * scale};
}
