// The card table's undo: takes the last recorded move back, flies the cards home and charges the score.
#include "HelloWorld.h"

#include "MoveRecord.h"
#include "Utility.h"

#include "Actions.h"
#include "Easing.h"
#include "Sprite.h"

void HelloWorld::rollBack() {
    if (state.history.empty() || gameState != kStatePlaying || undoGuard) return;
    // Carried cards belong to a move in the making: the piles must not change under them.
    if (!selection.empty()) return;

    undoGuard = true;
    Utility::playSFX("undo.wav", false, 0.8f, 1.0f);

    // Where a column destination's first card goes is read before the piles change.
    const UndoPlan plan = state.planUndo();
    eng::Vec2 base;
    if (plan.to.kind == PileRef::Column && plan.to.index >= 0 && plan.to.index < 8) {
        const auto& column = state.columns[plan.to.index];
        eng::Sprite* top = column.empty() ? nullptr : findCardSp(column.back());
        base = top ? getNodeItsTarPos(top) - eng::Vec2(0, kRowStep) : laidPosition(plan.to.index, 0);
    } else if (plan.to.kind == PileRef::Cell && plan.to.index >= 0 && plan.to.index < 4) {
        base = cellSlotPosition(plan.to.index);
    }

    const UndoPlan done = state.undoLastMove();
    for (int code : done.cards) {
        eng::Sprite* card = findCardSp(code);
        if (!card) continue;
        card->setLocalZOrder(1);
        flyCard(card, base, false);
        base.y -= kRowStep;
    }

    session.recordUndo(done);
    setMovesText(movesText);
    setScoreText(scoreText);
    refreshStatusMenu();
}
