// The watch in front of every screen that notes an Escape over a cover.
#include "EscapeWatch.h"

#include "Director.h"
#include "EventDispatcher.h"
#include "Node.h"
#include "Scene.h"

// Notes on each Escape release whether the table is covered, and hands that note out once. follow
// hangs the listener on a front node of the scene, and takeCoveredEscape reads the note later. The
// callback captures this, so it is emptied before the listener is released.
EscapeWatch::~EscapeWatch() {
    if (!keys_) return;
    keys_->onKeyReleased = nullptr;
    keys_->release();
}

void EscapeWatch::follow(eng::Node& table) {
    eng::Node* scene = table.getScene();
    // Repeated calls on the same scene add no second watch.
    if (scene == nullptr || scene == scene_) return;
    scene_ = scene;
    eng::Node* watch = eng::Node::create();
    scene->addChild(watch, kZOrder);
    if (keys_) {
        keys_->onKeyReleased = nullptr;
        keys_->release();
    }
    keys_ = eng::KeyListener::create();
    keys_->retain();
    keys_->onKeyReleased = [this](eng::KeyCode key) {
        if (key == eng::KeyCode::Back) coveredEscape_ = covered_();
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys_, watch);
}

bool EscapeWatch::takeCoveredEscape(eng::KeyCode key) {
    if (key != eng::KeyCode::Back) return false;
    const bool covered = coveredEscape_;
    // Cleared on reading, so one Escape cannot answer for the next.
    coveredEscape_ = false;
    return covered;
}
