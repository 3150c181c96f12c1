// The headless test driver and the platform's event translation: window-less start-up, touches and
// keys at design coordinates, lifecycle, node look-ups, fresh data directories.
#include "AppTestOptions.h"
#include "RenderSupport.h"

#include "Application.h"
#include "Device.h"
#include "EventDispatcher.h"
#include "EventListener.h"
#include "FileUtils.h"
#include "Layer.h"
#include "SpriteFrameCache.h"
#include "Texture.h"
#include "Touch.h"
#include "View.h"

#include <SDL.h>

#include <cmath>
#include <filesystem>

// POSIX leaves this declaration to the program. The array ends with a null pointer.
extern char** environ;

namespace {

// A small app that starts up the way the game does: a window only when there is no view yet.
class ProbeApp : public eng::Application {
  public:
    // Tells which way the app started: false under the driver, which supplies a view, true when
    // the app had to create one.
    bool madeWindow = false;
    int backgrounds = 0, foregrounds = 0;
    // Each touch callback as a letter and its place: b began, m moved, e ended, c cancelled.
    std::vector<std::pair<char, eng::Vec2>> touches;
    // Released keys, kept apart from `pressed` because a held key can press several times but is
    // released once.
    std::vector<eng::KeyCode> keys;
    std::vector<eng::KeyCode> pressed;
    // Belongs to the scene; usable only while that scene lives.
    eng::Layer* layer = nullptr;

    bool applicationDidFinishLaunching() override {
        eng::Director* d = eng::Director::getInstance();
        // TestDriver has set a view by now, so this branch is for the window test, which purges
        // the director first.
        if (!d->getView()) {
            eng::View* v = eng::View::createWithRect("Kelvo", eng::Rect(0, 0, 640, 1136), 1.0f);
            // Makes the window 640 * 0.7 = 448 pixels wide while the design stays 640 units.
            v->setFrameZoomFactor(0.7f);
            d->setView(v);
            madeWindow = true;
        }
        d->getView()->setDesignResolutionSize(640, 1136, eng::ResolutionPolicy::FixedWidth);
        eng::FileUtils::getInstance()->setSearchPaths({"freecell"});
        eng::Scene* scene = eng::Scene::create();
        layer = eng::Layer::create();
        layer->setName("table");
        // Tag 7 here and tag 3 on the child below form the path {7, 3} that the look-up test
        // follows.
        scene->addChild(layer, 0, 7);
        eng::Node* child = eng::Node::create();
        child->setName("status");
        layer->addChild(child, 0, 3);
        auto* touch = eng::TouchListener::create();
        // The callbacks capture the app, so no event may reach them once it is destroyed.
        touch->onTouchBegan = [this](eng::Touch* t) {
            touches.emplace_back('b', t->getLocation());
            return true;
        };
        touch->onTouchMoved = [this](eng::Touch* t) { touches.emplace_back('m', t->getLocation()); };
        touch->onTouchEnded = [this](eng::Touch* t) { touches.emplace_back('e', t->getLocation()); };
        touch->onTouchCancelled = [this](eng::Touch* t) { touches.emplace_back('c', t->getLocation()); };
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, layer);
        auto* key = eng::KeyListener::create();
        key->onKeyReleased = [this](eng::KeyCode k) { keys.push_back(k); };
        key->onKeyPressed = [this](eng::KeyCode k) { pressed.push_back(k); };
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(key, layer);
        d->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        // Stopping the loop here is what makes the driver's steps run no frames until the app
        // returns to the foreground.
        eng::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        eng::Director::getInstance()->startAnimation();
    }
};

// Compares each axis by itself, not the distance. A NaN coordinate is never near, since its
// comparison is false.
bool near(const eng::Vec2& a, const eng::Vec2& b, float tol = 0.01f) {
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

TEST(TestDriver, StartsWithoutAWindowAndDeliversTouchesAtDesignCoordinates) {
    eng::TestDriver::Options o = appTestOptions();
    // 320 pixels for 640 units is a scale of 0.5, so a touch passed on in pixels would arrive at
    // half its coordinates and fail the checks.
    o.pixelWidth = 320; // half the design width: touches must still arrive in design units
    o.pixelHeight = 568;
    eng::TestDriver driver(o);
    ProbeApp app;
    ASSERT_TRUE(driver.launch(app));
    EXPECT_FALSE(app.madeWindow);
    ASSERT_TRUE(driver.view()->isHeadless());
    EXPECT_EQ(eng::Director::getInstance()->getVisibleSize(), eng::Size(640, 1136));
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_VIDEODRIVER), "dummy");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_AUDIODRIVER), "dummy");
    driver.step();

    driver.tap(100, 200);
    // A tap is a press and a release with no move between them.
    ASSERT_EQ(app.touches.size(), 2u);
    EXPECT_EQ(app.touches[0].first, 'b');
    EXPECT_TRUE(near(app.touches[0].second, {100, 200}));
    EXPECT_EQ(app.touches[1].first, 'e');

    app.touches.clear();
    // One press, four moves and one release make six entries. Each move covers a quarter of the
    // way, (25, 100), so the second, at index 2, is at (60, 210) and the fourth, at index 4, at
    // the end point.
    driver.drag({10, 10}, {110, 410}, 4);
    ASSERT_EQ(app.touches.size(), 6u);
    EXPECT_TRUE(near(app.touches[2].second, {60, 210})) << "evenly spaced moves";
    EXPECT_TRUE(near(app.touches[4].second, {110, 410}));
    EXPECT_EQ(app.touches[5].first, 'e');

    app.touches.clear();
    driver.touchDown(5, 5);
    // A cancelled touch must come through as a cancel and not also as an end, hence exactly two
    // entries.
    driver.touchCancel(6, 6);
    ASSERT_EQ(app.touches.size(), 2u);
    EXPECT_EQ(app.touches[1].first, 'c');

    driver.keyRelease(eng::KeyCode::Back);
    ASSERT_EQ(app.keys.size(), 1u);
    EXPECT_EQ(app.keys[0], eng::KeyCode::Back);
}

// The font thread of an earlier run may be reading the environment: the driver picks SDL's dummy
// devices by hints and changes no entry of it (a setenv would replace one under the reader).
TEST(TestDriver, ChoosesTheDummyDevicesWithoutTouchingTheEnvironment) {
    // Keeps the pointers, not the texts: setting a variable to the value it already has could
    // still swap the entry, and only the pointer would show it.
    std::vector<const char*> before;
    for (char** e = environ; *e != nullptr; ++e)
        before.push_back(*e);
    {
        // The inner block destroys the driver before the second reading, so its cleanup is checked
        // as well as its start.
        eng::TestDriver driver(appTestOptions());
        ProbeApp app;
        ASSERT_TRUE(driver.launch(app));
        driver.step(2);
    }
    std::vector<const char*> after;
    for (char** e = environ; *e != nullptr; ++e)
        after.push_back(*e);
    // Compares addresses and their order, so an added, removed or replaced entry fails.
    EXPECT_EQ(after, before);
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_AUDIODRIVER), "dummy");
}

TEST(TestDriver, LifecycleGoesThroughTheAppAndStepsFollowTheLoop) {
    eng::TestDriver driver(appTestOptions());
    ProbeApp app;
    ASSERT_TRUE(driver.launch(app));
    // step returns the number of frames it really ran, which the stopped cases below rely on.
    EXPECT_EQ(driver.step(3), 3);
    driver.enterBackground();
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(driver.step(3), 0) << "no frames while the loop is stopped";
    driver.enterForeground();
    EXPECT_EQ(app.foregrounds, 1);
    // Half a second at 60 frames a second is 30 frames, and it also shows that the loop runs
    // again.
    EXPECT_EQ(driver.stepSeconds(0.5f), 30);
    eng::Director::getInstance()->end();
    EXPECT_EQ(driver.step(3), 0) << "no frames after the app asked to end";
}

TEST(TestDriver, FindsNodesByNameTagPathAndPredicate) {
    eng::TestDriver driver(appTestOptions());
    ProbeApp app;
    ASSERT_TRUE(driver.launch(app));
    driver.step();
    eng::Node* status = driver.findByName("status");
    ASSERT_NE(status, nullptr);
    // The path starts below the scene: tag 7 is the layer, tag 3 its child.
    EXPECT_EQ(driver.findByTagPath({7, 3}), status);
    EXPECT_EQ(driver.findByTagPath({7}), app.layer);
    EXPECT_EQ(driver.findByTagPath({7, 99}), nullptr);
    // The first tag is wrong and the second exists elsewhere: a search for the last tag alone
    // would wrongly find the child.
    EXPECT_EQ(driver.findByTagPath({99, 3}), nullptr);
    EXPECT_EQ(driver.findByName("absent"), nullptr);
    // Only the layer and its child were given names, so two nodes match and the unnamed scene
    // doesn't.
    EXPECT_EQ(driver.findAll([](eng::Node* n) { return !n->getName().empty(); }).size(), 2u);
    EXPECT_TRUE(eng::TestDriver::isShown(status));
    // The child's own visible flag is untouched, so isShown has to look at its parents too.
    app.layer->setVisible(false);
    EXPECT_FALSE(eng::TestDriver::isShown(status)) << "a hidden parent hides it";
    // The middle of a layer of 640 by 1136 units; hiding the layer doesn't change where it is.
    EXPECT_TRUE(near(eng::TestDriver::worldCenter(app.layer), {320, 568}));
}

TEST(TestDriver, EachRunHasItsOwnDataDirLanguageAndSeedAndLeavesNothingBehind) {
    // These two outlive the loop's driver, carrying the first run's directory and random number
    // into the second run's comparisons.
    std::string first;
    int firstRand = 0;
    for (int run = 0; run < 2; ++run) {
        eng::TestDriver::Options o = appTestOptions();
        o.language = run == 0 ? "zh_CN" : "fr";
        // The same in both runs, unlike the language, so the random numbers can be compared.
        o.seed = 42;
        // Destroyed at the end of each pass, so the second run sees what the first one's cleanup
        // left.
        eng::TestDriver driver(o);
        const std::string& dir = driver.dataDir();
        EXPECT_EQ(eng::FileUtils::getInstance()->getWritablePath(), dir);
        ASSERT_TRUE(std::filesystem::is_directory(dir));
        EXPECT_TRUE(std::filesystem::is_empty(dir));
        // The region is dropped: zh_CN gives zh.
        EXPECT_EQ(eng::Device::getLanguageCode(), run == 0 ? "zh" : "fr");
        // Drawn before the test does anything else that could use up random numbers, or the two
        // runs might not match.
        const int r = std::rand();
        if (run == 0) {
            // A copy, because `dir` refers to a string of the driver that ends with this pass.
            first = dir;
            firstRand = r;
            // Leaves a file behind, so removing the directory has to cope with one that isn't
            // empty.
            ASSERT_TRUE(eng::FileUtils::getInstance()->writeFileAtomically(dir + "save.adv", "x"));
            eng::FileUtils::getInstance()->setSearchPaths({"freecell"});
            // Fills the frame and texture caches; without this the zero counts of the second run
            // would prove nothing.
            ASSERT_TRUE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sprite.pv.plist"));
        } else {
            EXPECT_NE(dir, first);
            EXPECT_EQ(r, firstRand) << "same seed, same numbers";
            EXPECT_FALSE(std::filesystem::exists(first)) << "the earlier run's directory is gone";
            EXPECT_EQ(eng::SpriteFrameCache::getInstance()->frameCount(), 0u);
            EXPECT_EQ(eng::TextureCache::getInstance()->textureCount(), 0u);
            EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), nullptr);
        }
    }
}

// The window path on SDL's dummy video driver: events pushed into SDL come out as touches in design
// units (y up), engine keys and lifecycle calls.
TEST(WindowEvents, MouseKeysAndWindowStateBecomeTouchesKeysAndLifecycle) {
    // Override priority makes the hint win over an environment variable of the same name.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Drops any view left by an earlier test, so that the app creates its own window.
    eng::Director::getInstance()->purge();
    ProbeApp app;
    // Called directly, since no driver is involved in this test.
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    eng::View* view = eng::Director::getInstance()->getView();
    ASSERT_NE(view, nullptr);
    if (view->isHeadless()) GTEST_SKIP() << "no dummy window here";
    EXPECT_TRUE(app.madeWindow);
    EXPECT_EQ(view->getPixelWidth(), 448) << "640 at zoom 0.7";
    EXPECT_NEAR(view->getScale(), 0.7f, 1e-4);
    EXPECT_EQ(eng::Director::getInstance()->getVisibleSize().width, 640);
    // Read from the view rather than taken as 1136, because FixedWidth fixes the width alone and
    // the height follows the window.
    const float visibleH = view->getVisibleSize().height;
    eng::Director::getInstance()->mainLoop(1.0f / 60);

    // A failed ASSERT in a lambda leaves only the lambda, and the test goes on. SDL copies the
    // event, so `e` can be reused at once.
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 224;
    e.button.y = 100;
    push(e);
    // Cleared between events because the kinds share one union, and fields of the previous kind
    // would show through.
    e = SDL_Event{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 230;
    e.motion.y = 110;
    push(e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 231;
    e.button.y = 111;
    push(e);
    // A key with its modifiers. `sym` stays unknown where the scancode alone has to be enough.
    struct KeyCase {
        SDL_Scancode code;
        uint16_t mod;
        SDL_Keycode sym = SDLK_UNKNOWN;
    };
    // 32 releases, of which 23 become engine keys. The nine others must vanish: Z, N, Q and Y
    // without Ctrl, H and 1 with Ctrl, R with Alt, and E and 9, which have no meaning here.
    for (KeyCase k : {KeyCase{SDL_SCANCODE_ESCAPE, 0},
                      KeyCase{SDL_SCANCODE_AC_BACK, 0},
                      KeyCase{SDL_SCANCODE_Z, KMOD_LCTRL},
                      KeyCase{SDL_SCANCODE_Z, 0},
                      KeyCase{SDL_SCANCODE_LEFT, 0},
                      KeyCase{SDL_SCANCODE_RIGHT, 0},
                      KeyCase{SDL_SCANCODE_UP, 0},
                      KeyCase{SDL_SCANCODE_DOWN, 0},
                      KeyCase{SDL_SCANCODE_TAB, 0},
                      KeyCase{SDL_SCANCODE_TAB, KMOD_LSHIFT},
                      KeyCase{SDL_SCANCODE_SPACE, 0},
                      KeyCase{SDL_SCANCODE_F1, 0},
                      KeyCase{SDL_SCANCODE_F2, 0},
                      KeyCase{SDL_SCANCODE_N, KMOD_RCTRL},
                      KeyCase{SDL_SCANCODE_N, 0},
                      KeyCase{SDL_SCANCODE_Q, KMOD_LCTRL},
                      KeyCase{SDL_SCANCODE_Q, 0},
                      KeyCase{SDL_SCANCODE_H, 0, SDLK_h},
                      KeyCase{SDL_SCANCODE_H, KMOD_LCTRL, SDLK_h},
                      KeyCase{SDL_SCANCODE_R, KMOD_LALT, SDLK_r},
                      KeyCase{SDL_SCANCODE_R, 0, SDLK_r},
                      KeyCase{SDL_SCANCODE_Z, KMOD_LCTRL | KMOD_LSHIFT},
                      KeyCase{SDL_SCANCODE_Y, KMOD_RCTRL},
                      KeyCase{SDL_SCANCODE_Y, 0, SDLK_y},
                      KeyCase{SDL_SCANCODE_A, 0, SDLK_a},
                      KeyCase{SDL_SCANCODE_D, 0, SDLK_d},
                      KeyCase{SDL_SCANCODE_E, 0, SDLK_e},
                      KeyCase{SDL_SCANCODE_1, 0, SDLK_1},
                      KeyCase{SDL_SCANCODE_8, 0, SDLK_8},
                      KeyCase{SDL_SCANCODE_9, 0, SDLK_9},
                      KeyCase{SDL_SCANCODE_KP_3, 0, SDLK_KP_3},
                      KeyCase{SDL_SCANCODE_1, KMOD_LCTRL, SDLK_1}}) {
        e = SDL_Event{};
        e.type = SDL_KEYUP;
        e.key.keysym.scancode = k.code;
        e.key.keysym.mod = k.mod;
        e.key.keysym.sym = k.sym;
        push(e);
    }
    // One call works through the whole queue, touches and keys alike; true means the loop goes on.
    EXPECT_TRUE(view->pollEvents());
    ASSERT_EQ(app.touches.size(), 3u);
    // Pixels are divided by the scale and y is turned over: x is 224 / 0.7 = 320, and y is 100 /
    // 0.7, about 142.9 units, down from the top.
    EXPECT_TRUE(near(app.touches[0].second, {320, visibleH - 100 / 0.7f}, 0.05f)) << app.touches[0].second.y;
    EXPECT_EQ(app.touches[1].first, 'm');
    EXPECT_TRUE(near(app.touches[2].second, {330, visibleH - 111 / 0.7f}, 0.05f));
    using K = eng::KeyCode;
    // Order counts too. Escape and the back key both give Back, Ctrl+Shift+Z and Ctrl+Y both give
    // Redo, and the keypad's 3 gives the same key as a digit.
    EXPECT_EQ(app.keys,
              (std::vector<K>{K::Back,    K::Back,  K::Undo, K::Left, K::Right, K::Up,   K::Down, K::Tab,
                              K::BackTab, K::Space, K::F1,   K::F2,   K::New,   K::Quit, K::H,    K::R,
                              K::Redo,    K::Redo,  K::A,    K::D,    K::Num1,  K::Num8, K::Num3}));

    // A held arrow or Tab repeats its press; other held keys press once.
    for (SDL_Scancode code : {SDL_SCANCODE_RIGHT, SDL_SCANCODE_TAB, SDL_SCANCODE_SPACE, SDL_SCANCODE_Z}) {
        // A first press and two repeats. Right and Tab give three presses each, Space and Ctrl+Z
        // one each, eight in all.
        for (int repeat : {0, 1, 1}) {
            e = SDL_Event{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.scancode = code;
            e.key.keysym.mod = code == SDL_SCANCODE_Z ? KMOD_LCTRL : 0;
            e.key.repeat = static_cast<Uint8>(repeat);
            push(e);
        }
        // The event keeps its scancode and modifiers, so the release of Z is still Ctrl+Z and is
        // reported as Undo.
        e.type = SDL_KEYUP;
        e.key.repeat = 0;
        push(e);
    }
    // Still holds the releases checked above. `pressed` needs no clearing, as no key-down event
    // was sent before this part.
    app.keys.clear();
    EXPECT_TRUE(view->pollEvents());
    EXPECT_EQ(app.pressed,
              (std::vector<K>{K::Right, K::Right, K::Right, K::Tab, K::Tab, K::Tab, K::Space, K::Undo}));
    EXPECT_EQ(app.keys, (std::vector<K>{K::Right, K::Tab, K::Space, K::Undo}));

    e = SDL_Event{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    push(e);
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    push(e);
    EXPECT_TRUE(view->pollEvents());
    EXPECT_EQ(app.backgrounds, 1) << "once, however many times it is reported";
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    push(e);
    // The restore must be handled before the quit below: the app has to be in the foreground for
    // closing to send it to the background a second time.
    EXPECT_TRUE(view->pollEvents());
    EXPECT_EQ(app.foregrounds, 1);
    e = SDL_Event{};
    e.type = SDL_QUIT;
    push(e);
    // False is the signal to leave the loop.
    EXPECT_FALSE(view->pollEvents()) << "closing ends the loop";
    EXPECT_EQ(app.backgrounds, 2) << "after saving through the background callback";

    const std::string shot = (std::filesystem::temp_directory_path() / "fc-window-shot.png").string();
    // The picture is taken after the quit event, which ends the loop but leaves the view in place.
    EXPECT_TRUE(view->saveScreenshot(shot));
    std::filesystem::remove(shot);
    // The view and its window go first, while SDL is still running; SDL_Quit then shuts down the
    // video subsystem they depend on.
    eng::Director::getInstance()->purge();
    SDL_Quit();
}

} // namespace
