// The card table's undo: the controller takes the last recorded move back and charges it, the cards fly
// home.
#include "HelloWorld.h"

void HelloWorld::rollBack() {
    play(PlayInput::undo());
}
