// The card table's per-frame step (clock, combo, win check, celebration) and the wipe before a new deal.
#include "HelloWorld.h"

#include <limits>

void HelloWorld::clearCardAndStatus() {
    controller.clear();

    for (eng::Node* child : effectLayer->getChildren()) {
        child->stopAllActions();
        child->setVisible(false);
    }

    removeChildByTag(kWinScreenTag);
    // The carried cards are about to go: nothing may keep pointing at them, and the finger that carried
    // them starts over.
    trackedTouch.reset();
    celebration.clear();
    cards.clear();

    setScoreText(scoreText);
    status.resetClock();
    showElapsedTime();
    setMovesText(movesText);
    refreshStatusMenu();
}

void HelloWorld::update(float dt) {
    s_instance = this;
    undoGuard = false;

    const TableOutcome outcome = controller.execute(controller.interpret(PlayInput::frame(dt)));
    if (outcome.clockChanged) showElapsedTime();
    if (outcome.save) writeSave();
    if (outcome.won) {
        moveStatus(false);
        celebration.show(outcome);
    }
    if (gameState == kStateWon) winSequenceStep(dt);
    keyboard.refresh();
    hint.step();
}

double HelloWorld::secondsUntilUpdate() const {
    // The keyboard's ring follows changes, which come in frames of their own.
    if (gameState == kStateWon || hint.wantsFrames()) return 0; // the celebration is timed
    return session.inPlay() ? session.secondsUntilDue() : std::numeric_limits<double>::infinity();
}
