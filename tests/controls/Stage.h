// Test fixture: a fresh running scene on the headless test driver, fixed 1/60 s frames, injected input.
#pragma once

#include "AppTestOptions.h"
#include "Audio.h"
#include "AudioRecord.h"
#include "Director.h"
#include "EventDispatcher.h"
#include "EventListener.h"
#include "FileUtils.h"
#include "LayerColor.h"
#include "Probe.h"
#include "Scene.h"
#include "TestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

class Stage : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Rendering is off unless a test wants pixels.
    virtual bool wantsRendering() const { return false; }

    void SetUp() override {
        eng::TestDriver::Options options = appTestOptions();
        options.rendering = wantsRendering();
        driver = std::make_unique<eng::TestDriver>(options);
        eng::FileUtils::getInstance()->setSearchPaths({"freecell"});
        eng::Audio::getInstance()->open();
        eng::Audio::getInstance()->setEffectsVolume(1.0f);
        eng::AudioRecord::clear();
        scene = eng::Scene::create();
        director()->runWithScene(scene);
        frame();
    }

    void TearDown() override { driver.reset(); }

    static eng::Director* director() { return eng::Director::getInstance(); }
    static eng::EventDispatcher* events() { return director()->getEventDispatcher(); }
    static eng::Size win() { return director()->getVisibleSize(); }

    void frame() { driver->step(); }
    // Whole frames covering `seconds` (rounded to the nearest frame).
    void run(float seconds) { driver->step(static_cast<int>(std::lround(seconds / kFrame))); }

    // Finger 0 goes through the driver; other fingers straight to the dispatcher.
    void down(const eng::Vec2& p, int id = 0) {
        id == 0 ? driver->touchDown(p.x, p.y) : events()->dispatchTouchBegan(id, p);
    }
    void move(const eng::Vec2& p, int id = 0) {
        id == 0 ? driver->touchMove(p.x, p.y) : events()->dispatchTouchMoved(id, p);
    }
    void up(const eng::Vec2& p, int id = 0) {
        id == 0 ? driver->touchUp(p.x, p.y) : events()->dispatchTouchEnded(id, p);
    }
    void tap(const eng::Vec2& p) { driver->tap(p); }
    void backKey() {
        driver->keyPress(eng::KeyCode::Back);
        driver->keyRelease(eng::KeyCode::Back);
    }

    // Names of the effects started since the test began.
    static std::vector<std::string> playedNames() { return fctest::soundNames(); }

    // A full-window node at the back of the scene whose listener counts the touches reaching it.
    struct Below {
        int began = 0, ended = 0;
    };
    Below* addListenerBelow() {
        below_ = Below{};
        eng::LayerColor* back = eng::LayerColor::create(eng::Color4B(0, 0, 0, 0));
        scene->addChild(back, -100);
        eng::TouchListener* l = eng::TouchListener::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [this](eng::Touch*) {
            ++below_.began;
            return true;
        };
        l->onTouchEnded = [this](eng::Touch*) { ++below_.ended; };
        events()->addEventListenerWithSceneGraphPriority(l, back);
        return &below_;
    }

    std::unique_ptr<eng::TestDriver> driver;
    eng::Scene* scene = nullptr;

  private:
    Below below_;
};

// World rectangle of a node's content.
inline eng::Rect worldRect(const eng::Node* node) {
    const eng::Size s = node->getContentSize();
    return node->getNodeToWorldTransform().applyToRect(eng::Rect(0, 0, s.width, s.height));
}
inline eng::Vec2 centre(const eng::Rect& r) {
    return {r.getMidX(), r.getMidY()};
}
