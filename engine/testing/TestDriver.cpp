// The headless test driver: a clean engine per test, frames on demand, injected input, screenshots.
#include "TestDriver.h"

#include "Application.h"
#include "Audio.h"
#include "AudioRecord.h"
#include "Backend.h"
#include "Device.h"
#include "Director.h"
#include "EditBox.h"
#include "EventDispatcher.h"
#include "FileUtils.h"
#include "Label.h"
#include "Log.h"
#include "Node.h"
#include "Platform.h"
#include "Ref.h"
#include "Scene.h"
#include "Settings.h"
#include "View.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace eng {

namespace {
// Runs an app on the process-wide engine singletons. The constructor clears what an earlier run
// left, then sets up files, settings, device, view and audio for the test. After launch, injected
// input goes to the event dispatcher while step runs frames and advances clock_, which the
// dispatcher reads as its time, so timing follows stepped frames and not real time. Teardown shuts
// the engine down and resets the shared state. As that state is shared, drivers must not overlap:
// constructing a second one shuts down the engine under the first.
std::string makeTempDir(const std::string& prefix) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string templ = (base / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so templ holds the real directory name afterwards.
    if (!mkdtemp(templ.data())) return std::string();
    return templ + "/";
}

// Visits a parent before its children. A false from the visitor skips only that node's subtree;
// siblings are still visited.
void walk(Node* node, const std::function<bool(Node*)>& visit) {
    if (!node || !visit(node)) return;
    // Copy: the visitor may not change the tree, but be safe against it anyway.
    const std::vector<Node*> children = node->getChildren();
    for (Node* child : children)
        walk(child, visit);
}
} // namespace

TestDriver::TestDriver() : TestDriver(Options{}) {}

TestDriver::TestDriver(const Options& options) : options_(options) {
    shutdownEngine(); // whatever an earlier test left behind
    // Has to come before the view is created and audio is opened below.
    useDummyDevices();

    dataDir_ = options_.dataDir;
    if (dataDir_.empty()) {
        dataDir_ = makeTempDir(options_.tempDirPrefix);
        // Only a directory made here may be deleted at teardown. If making it failed, the empty
        // path selects the default writable directory, which must then stay.
        ownsDataDir_ = !dataDir_.empty();
    }
    FileUtils* files = FileUtils::getInstance();
    files->setDataFolderName(options_.dataFolderName);
    files->setResourceRoot(options_.resourceRoot);
    files->setSearchPaths({});
    files->setWritablePath(dataDir_);
    // Read back because setWritablePath makes the path absolute and ends it with '/'.
    dataDir_ = files->getWritablePath();
    // After the path change, so the next use loads from this directory and not from values an
    // earlier test left in memory.
    Settings::getInstance()->reset();
    Device::setLanguageOverride(options_.language);
    Device::clearLastOpenedURL();
    Device::setURLOpener({}); // links are only recorded, never opened
    std::srand(options_.seed);

    Director* director = Director::getInstance();
    director->setDesignSize(options_.designSize);
    const int width =
        options_.pixelWidth > 0 ? options_.pixelWidth : static_cast<int>(options_.designSize.width);
    const int height =
        options_.pixelHeight > 0 ? options_.pixelHeight : static_cast<int>(options_.designSize.height);
    if (View* v = View::createHeadless(width, height)) director->setView(v);
    director->setRenderingEnabled(options_.rendering);
    // The lambda holds this, so it must not be called once the driver is gone; the destructor's
    // teardown shuts the engine down while clock_ still exists.
    director->getEventDispatcher()->setClock([this] { return clock_; });
    Audio* audio = Audio::getInstance();
    audio->open();
    audio->setEffectsVolume(1);
    audio->setMusicVolume(1);
    AudioRecord::attach();
    AudioRecord::clear();
}

TestDriver::~TestDriver() {
    teardown();
}

bool TestDriver::launch(Application& app) {
    // Not owned: the app must stay alive until teardown clears the pointer. It is kept even when
    // start-up returns false.
    app_ = &app;
    return app.applicationDidFinishLaunching();
}

int TestDriver::step(int frames, float dt) {
    Director* director = Director::getInstance();
    int ran = 0;
    for (int i = 0; i < frames; ++i) {
        // Checked before each frame, so a frame that asks the director to end is the last one run
        // and counted.
        if (director->isEnding() || !director->isAnimating()) break;
        director->mainLoop(dt);
        // Advanced after the frame, so code running inside it sees the time at which the frame
        // began.
        clock_ += dt;
        ++ran;
    }
    return ran;
}

int TestDriver::stepSeconds(float seconds, float dt) {
    // Written as negations so that NaN is refused too.
    if (!(dt > 0) || !(seconds > 0)) return 0;
    // Rounds up to whole frames: 0.06 s at 1/60 is 3.6, so 4 frames run. The small subtraction
    // keeps float noise from adding one, as when a quotient of 60.000004 should give 60, not 61.
    return step(static_cast<int>(std::ceil(seconds / dt - 1e-4f)), dt);
}

void TestDriver::touchDown(float x, float y) {
    Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(0, Vec2(x, y));
}

void TestDriver::touchMove(float x, float y) {
    Director::getInstance()->getEventDispatcher()->dispatchTouchMoved(0, Vec2(x, y));
}

void TestDriver::touchUp(float x, float y) {
    Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(0, Vec2(x, y));
}

void TestDriver::touchCancel(float x, float y) {
    Director::getInstance()->getEventDispatcher()->dispatchTouchCancelled(0, Vec2(x, y));
}

void TestDriver::tap(float x, float y) {
    touchDown(x, y);
    step(1);
    touchUp(x, y);
    step(1);
}

// Doesn't check that the node is shown or uncovered; true means only that the tap was sent.
bool TestDriver::tapNode(Node* node) {
    if (!node) return false;
    tap(worldCenter(node));
    return true;
}

void TestDriver::drag(const Vec2& from, const Vec2& to, int steps) {
    // Also keeps the division below from dividing by zero.
    if (steps < 1) steps = 1;
    touchDown(from.x, from.y);
    step(1);
    for (int i = 1; i <= steps; ++i) {
        // With 4 steps from x 0 to 100 the moves land on 25, 50, 75 and 100. The whole drag runs
        // steps + 2 frames.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        touchMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
        step(1);
    }
    touchUp(to.x, to.y);
    step(1);
}

bool TestDriver::wheel(float x, float y, float steps) {
    return Director::getInstance()->getEventDispatcher()->dispatchWheel(Vec2(x, y), steps);
}

void TestDriver::keyPress(KeyCode key) {
    Director::getInstance()->getEventDispatcher()->dispatchKeyPressed(key);
}

void TestDriver::keyRelease(KeyCode key) {
    Director::getInstance()->getEventDispatcher()->dispatchKeyReleased(key);
}

void TestDriver::typeText(const std::string& utf8) {
    EditBox::insertTextIntoFocused(utf8);
}

void TestDriver::enterBackground() {
    // Before launch and after teardown app_ is null, so the global application is used, if there
    // is one.
    if (Application* a = app_ ? app_ : Application::getInstance()) a->applicationDidEnterBackground();
}

void TestDriver::enterForeground() {
    if (Application* a = app_ ? app_ : Application::getInstance()) a->applicationWillEnterForeground();
}

Node* TestDriver::find(const std::function<bool(Node*)>& pred) const {
    Node* found = nullptr;
    walk(Director::getInstance()->getRunningScene(), [&](Node* n) {
        // walk can't be stopped as a whole, so once a match is known the remaining visits return
        // at once without calling pred.
        if (found) return false;
        if (pred(n)) found = n;
        return !found;
    });
    return found;
}

std::vector<Node*> TestDriver::findAll(const std::function<bool(Node*)>& pred) const {
    std::vector<Node*> out;
    walk(Director::getInstance()->getRunningScene(), [&](Node* n) {
        if (pred(n)) out.push_back(n);
        // Always descends, so matches nested inside other matches are found too.
        return true;
    });
    return out;
}

Node* TestDriver::findByName(const std::string& name) const {
    return find([&](Node* n) { return n->getName() == name; });
}

// An empty list gives the running scene itself; a tag missing at any level gives null.
Node* TestDriver::findByTagPath(std::initializer_list<int> tags) const {
    Node* node = Director::getInstance()->getRunningScene();
    for (int tag : tags) {
        if (!node) return nullptr;
        node = node->getChildByTag(tag);
    }
    return node;
}

// Opacity, position and overlap by other nodes are not considered.
bool TestDriver::isShown(const Node* node) {
    if (!node || !node->isRunning()) return false;
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Half the content size is a point in the node's own space, (100, 25) for a 200 by 50 box, which
// is then converted to world space. The node must not be null.
Vec2 TestDriver::worldCenter(const Node* node) {
    const Size& s = node->getContentSize();
    return node->convertToWorldSpace(Vec2(s.width * 0.5f, s.height * 0.5f));
}

bool TestDriver::screenshot(const std::string& path) {
    Director* director = Director::getInstance();
    View* v = director->getView();
    if (!v) return false;
    // The list is rebuilt here so that changes made since the last frame show up; no frame is
    // stepped and clock_ stays as it is.
    director->buildDrawList();
    v->render(director->getRenderer());
    return v->saveScreenshot(path);
}

bool TestDriver::capture(std::vector<uint32_t>& xrgb, int& width, int& height) {
    Director* director = Director::getInstance();
    View* v = director->getView();
    if (!v) return false;
    director->buildDrawList();
    v->render(director->getRenderer());
    return v->getBackend()->readPixels(xrgb, width, height);
}

void TestDriver::setRenderingEnabled(bool enabled) {
    Director::getInstance()->setRenderingEnabled(enabled);
}

View* TestDriver::view() const {
    return Director::getInstance()->getView();
}

void TestDriver::teardown() {
    // Lets a test call teardown itself and the destructor call it again without harm.
    if (tornDown_) return;
    tornDown_ = true;
    // Comes before the data directory is removed, so the engine shuts down while its files are
    // still there.
    shutdownEngine();
    Audio* audio = Audio::getInstance();
    AudioRecord::clear();
    audio->setEffectsVolume(1);
    audio->setMusicVolume(1);
    Settings::getInstance()->reset();
    Device::setLanguageOverride("");
    FileUtils::getInstance()->setSearchPaths({});
    if (ownsDataDir_) {
        // The error code form of remove_all reports a failed removal without throwing a filesystem
        // error, which matters as this also runs from the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    app_ = nullptr;
}

} // namespace eng
