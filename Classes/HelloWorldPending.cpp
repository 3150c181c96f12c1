// Hooks of the card table for the win celebration: they do nothing yet (they get their own source once
// built).
#include "HelloWorld.h"

void HelloWorld::goDesktopEffect() {}
void HelloWorld::cardsRotationEt() {}
void HelloWorld::winJumpOverCB() {}
void HelloWorld::winSequenceStep(float dt) {
    winElapsed += dt;
}
void HelloWorld::winTap() {}
