// Director: scene replacement (immediate and through black), lifecycle order, pause, and teardown.
#include "EngineFixture.h"

#include "ActionManager.h"
#include "Actions.h"
#include "EventDispatcher.h"
#include "EventListener.h"
#include "Renderer.h"
#include "Scheduler.h"

using namespace eng;

namespace {
// Steps the director one mainLoop at a time and checks what a frame leaves behind: the running
// scene, the alpha of the fade quad, the frame count and the order of scene callbacks. LogScene
// writes its lifecycle calls into a vector owned by the fixture, which the tests compare with the
// expected order. That vector must outlive the scenes, because their destructor writes to it too;
// it does, since the fixture's TearDown purges the director before the members are destroyed.
// Tests that read the log first purge the scene that SetUp started.
class LogScene : public Scene {
  public:
    // The log is set before anything else because the callbacks and the destructor use it without
    // a null check. The result is autoreleased, so a caller that wants to keep it must hand it to
    // the director.
    static LogScene* make(std::vector<std::string>* log, const std::string& name) {
        auto* s = new LogScene();
        s->log_ = log;
        s->setName(name);
        s->init();
        s->autorelease();
        return s;
    }
    // Logged when the last reference goes, which lets a test see when the old scene is freed
    // relative to the other callbacks.
    ~LogScene() override { log_->push_back("free " + getName()); }
    void onEnter() override {
        log_->push_back("enter " + getName());
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        log_->push_back("shown " + getName());
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        log_->push_back("leaving " + getName());
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        log_->push_back("exit " + getName());
        Scene::onExit();
    }

  private:
    std::vector<std::string>* log_ = nullptr;
};
} // namespace

class DirectorTest : public EngineTest {
  protected:
    Director* director = Director::getInstance();
    std::vector<std::string> log;

    // Alpha of the fade quad, or -1 when the frame draws none.
    int fadeAlpha() {
        // Reads the last vertex, so it relies on the fade being drawn after everything else. The
        // scenes in these tests draw no quads of their own, so a quad in the frame means a fade.
        const Renderer& r = director->getRenderer();
        if (r.quadCount() == 0) return -1;
        return r.vertices().back().color.a;
    }
};

TEST_F(DirectorTest, VisibleSizeDefaultsToTheDesignSize) {
    EXPECT_EQ(director->getVisibleSize(), Size(640, 1136));
    EXPECT_EQ(scene->getContentSize(), Size(640, 1136));
    EXPECT_EQ(director->getRunningScene(), scene);
}

TEST_F(DirectorTest, ReplaceTakesEffectInTheNextFrameAndFreesTheOldScene) {
    director->purge();
    LogScene* a = LogScene::make(&log, "A");
    director->runWithScene(a);
    EXPECT_EQ(director->getRunningScene(), a);
    director->mainLoop(0.016f);
    // Drops A's own enter and shown entries, so the log holds only what the replacement causes.
    log.clear();

    LogScene* b = LogScene::make(&log, "B");
    director->replaceScene(b);
    // The request is only queued: A stays the running scene until the next mainLoop.
    EXPECT_EQ(director->getRunningScene(), a);
    director->mainLoop(0.016f);
    EXPECT_EQ(director->getRunningScene(), b);
    // A has fully exited before B enters, and is freed before B is told that it is shown.
    EXPECT_EQ(log, (std::vector<std::string>{"leaving A", "exit A", "enter B", "free A", "shown B"}));
    EXPECT_EQ(director->getTotalFrames(), 2u);
}

TEST_F(DirectorTest, FadeThroughBlackSwapsAtTheMidpoint) {
    director->purge();
    director->runWithScene(LogScene::make(&log, "A"));
    director->mainLoop(0.1f);
    log.clear();
    LogScene* b = LogScene::make(&log, "B");
    Node* button = Node::create();
    b->addChild(button);
    int touches = 0;
    TouchListener* l = TouchListener::create();
    // Refuses the touch, so it counts presses without claiming any of them.
    l->onTouchBegan = [&](Touch*) {
        ++touches;
        return false;
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, button);

    director->replaceScene(b, 0.6f);
    struct Frame {
        const char* running;
        int alpha;
        bool transitioning;
    };
    // Frame 1 starts the fade; then 0.1 s per frame: darker for 0.3 s, swap, lighter for 0.3 s.
    const Frame expected[] = {{"A", 0, true},   {"A", 85, true}, {"A", 170, true}, {"B", 255, true},
                              {"B", 170, true}, {"B", 85, true}, {"B", -1, false}, {"B", -1, false}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        director->mainLoop(0.1f);
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(director->getRunningScene()->getName(), expected[i].running);
        // Half of 0.6 s is 0.3 s, so 0.1 s adds 255 * 0.1 / 0.3 = 85. The tolerance of 1 absorbs
        // rounding.
        EXPECT_NEAR(fadeAlpha(), expected[i].alpha, 1);
        EXPECT_EQ(director->isTransitioning(), expected[i].transitioning);
        director->getEventDispatcher()->dispatchTouchBegan(0, {1, 1});
        director->getEventDispatcher()->dispatchTouchEnded(0, {1, 1});
        // Touches are held back for the whole fade, even at i = 3 to 5 when B already runs. The
        // first one arrives at i = 6, giving 6 - 5 = 1, and the next at i = 7 gives 2.
        EXPECT_EQ(touches, expected[i].transitioning ? 0 : static_cast<int>(i) - 5);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"leaving A", "exit A", "enter B", "free A", "shown B"}));
}

TEST_F(DirectorTest, ReplaceRequestedDuringAFadeWaitsForItsEnd) {
    director->purge();
    director->runWithScene(LogScene::make(&log, "A"));
    director->replaceScene(LogScene::make(&log, "B"), 0.2f);
    // This frame only starts the fade, so the next 0.1 s lands exactly on the midpoint of the 0.2
    // s.
    director->mainLoop(0.05f);
    director->replaceScene(LogScene::make(&log, "C"));
    director->mainLoop(0.1f);
    EXPECT_EQ(director->getRunningScene()->getName(), "B");
    director->mainLoop(0.1f); // the fade ends; C is applied in the same frame
    EXPECT_EQ(director->getRunningScene()->getName(), "C");
    EXPECT_FALSE(director->isTransitioning());
}

TEST_F(DirectorTest, PauseStopsActionsAndTimersButKeepsDrawing) {
    Node* n = addNode();
    int ticks = 0;
    n->runAction(MoveBy::create(1, {100, 0}));
    n->schedule([&](float) { ++ticks; }, 0, "t");
    director->pause();
    frames(5, 0.1f);
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(director->getTotalFrames(), 5u);
    director->resume();
    frames(5, 0.1f);
    // Only the 0.5 s after resume counts: half of 100 is 50, with no catching up for the paused
    // frames.
    EXPECT_NEAR(n->getPositionX(), 50, 1e-3);
    EXPECT_EQ(ticks, 5);
}

TEST_F(DirectorTest, PurgeTearsDownAMidFadeWorld) {
    Node* n = addNode();
    n->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    n->schedule([](float) {}, 0.5f, "t");
    TouchListener* l = TouchListener::create();
    l->onTouchBegan = [](Touch*) { return true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    director->getEventDispatcher()->dispatchTouchBegan(0, {0, 0}); // claimed, never ended
    director->replaceScene(LogScene::make(&log, "B"), 1.0f);
    // The first frame starts the fade and the other two cover 0.2 s of its 0.5 s first half. The
    // old scene still runs, B is on its way in, and the next request leaves C waiting, so purge
    // has three scenes to release.
    frames(3, 0.1f);
    director->replaceScene(LogScene::make(&log, "C"));
    director->end();
    director->purge();
    EXPECT_EQ(director->getRunningScene(), nullptr);
    // Purge also clears the request made by end().
    EXPECT_FALSE(director->isEnding());
    EXPECT_EQ(director->getEventDispatcher()->listenerCount(), 0u);
    EXPECT_EQ(director->getActionManager()->totalActions(), 0u);
    // The fixture's teardown checks that nothing leaked.
}
