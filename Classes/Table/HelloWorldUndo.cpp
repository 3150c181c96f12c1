// The card table's undo: the rules take the last recorded move back, the session charges it, the cards fly
// home.
#include "HelloWorld.h"

#include "Utility.h"

void HelloWorld::rollBack() {
    if (state.history.empty() || gameState != kStatePlaying || undoGuard) return;
    // Carried cards belong to a move in the making: the piles must not change under them.
    if (!selection.empty()) return;

    undoGuard = true;
    Utility::playSFX("undo.wav", false, 0.8f, 1.0f);

    // Where a column destination's first card goes is read before the piles change.
    const eng::Vec2 base = cards.undoBase(state.planUndo());
    const UndoPlan done = state.undoLastMove();
    cards.onUndo(done, base);

    session.recordUndo(done);
    setMovesText(movesText);
    setScoreText(scoreText);
    refreshStatusMenu();
}
