// The splash scene: hands over to the card table behind a fade and catches the back key meanwhile.
#include "IntroScene.h"

#include "Global.h"
#include "HelloWorld.h"
#include "Navigation.h"
#include "Toast.h"

#include "Director.h"
#include "EventDispatcher.h"
#include "Scene.h"

// Builds the card table as soon as the splash enters and hands over to it in 0.3 seconds. Until
// the table takes over, letting go of Back arms exitPending and shows a toast. A second Back while
// it is armed ends the director; otherwise a 3 second timer disarms it, and the next Back counts
// as a first one again.
eng::Scene* IntroScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (IntroScene* layer = createInitialised<IntroScene>()) scene->addChild(layer);
    return scene;
}

IntroScene::IntroScene() {
    eng::KeyListener* keys = eng::KeyListener::create();
    keys->onKeyReleased = [this](eng::KeyCode key) { onKeyReleased(key); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

IntroScene::~IntroScene() = default;

bool IntroScene::init() {
    return eng::Layer::init();
}

void IntroScene::onEnter() {
    eng::Layer::onEnter();
    if (eng::Scene* table = HelloWorld::createScene()) {
        // Wired before the scene is replaced, so the table has its screen openers by the time it
        // runs.
        if (HelloWorld* layer = Navigation::tableIn(table)) Navigation::wire(layer);
        eng::Director::getInstance()->replaceScene(table, 0.3f);
    }
}

void IntroScene::exitSch(float) {
    exitPending = false;
}

void IntroScene::onKeyReleased(eng::KeyCode key) {
    if (key != eng::KeyCode::Back) return;
    if (exitPending) {
        eng::Director::getInstance()->end();
        return;
    }
    exitPending = true;
    Toast::showToast(Global::GetInstance()->getString("Sys_Exit"), 4.0f, 116.0f);
    scheduleOnce([this](float dt) { exitSch(dt); }, 3.0f, "exitSch");
}
