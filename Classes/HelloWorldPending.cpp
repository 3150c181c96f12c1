// Hooks of the card table for automatic finishing, the menus and back key, the saved game and the win
// celebration: they do nothing yet (each has its own source once built).
#include "HelloWorld.h"

void HelloWorld::checkAutoCom() {}
void HelloWorld::autoComBottomMenuCB(std::string) {}
void HelloWorld::autoCom() {}
void HelloWorld::autoComSch(float) {}

void HelloWorld::gameCB(eng::Ref*) {}
void HelloWorld::gameBottomMenuCB(std::string) {}
void HelloWorld::settingsCB(eng::Ref*) {}
void HelloWorld::settingsBottomMenuCB(std::string) {}

void HelloWorld::onKeyReleased(eng::KeyCode key) {
    // The back key (arming the exit, then releaseTrackedTouch()) joins with the menus.
    if (key == eng::KeyCode::Undo) rollBack();
}
void HelloWorld::exitSch(float) {
    exitArmed = false;
}
void HelloWorld::saveAndExitGame() {}
void HelloWorld::onDidEnterBackground(eng::Ref*) {
    timerRunning = false;
}

void HelloWorld::save() {}
bool HelloWorld::restore() {
    return false;
}

void HelloWorld::goDesktopEffect() {}
void HelloWorld::cardsRotationEt() {}
void HelloWorld::winJumpOverCB() {}
void HelloWorld::winSequenceStep(float dt) {
    winElapsed += dt;
}
void HelloWorld::winTap() {}
