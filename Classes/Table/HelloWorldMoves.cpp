// The card table's moves of the carried cards: the rules carry them out, the session counts and scores
// them, and the cards and the status bar show the outcome.
#include "HelloWorld.h"

#include "Sprite.h"

bool HelloWorld::placeSelection(const PileRef& to, bool record) {
    if (selection.empty()) return false;
    const int code = selection.front()->getTag();
    const eng::Vec2 landing = cards.landingPositionFor(to);
    const MoveOutcome outcome = state.applyMove(code, to, record);
    if (!outcome.moved) return false;
    session.recordMove(to, outcome);
    statistics.onMove();
    cards.onMove(to, landing);
    setScoreText(scoreText);
    return true;
}

bool HelloWorld::moveSelCardToCell(int index, bool record) {
    if (selection.size() != 1) return false;
    return placeSelection({PileRef::Cell, index}, record);
}

bool HelloWorld::moveSelCardToFoundation(int index, bool record) {
    if (selection.size() != 1) return false;
    return placeSelection({PileRef::Foundation, index}, record);
}

bool HelloWorld::moveSelCardsToTableau(int index, bool record) {
    return placeSelection({PileRef::Column, index}, record);
}

bool HelloWorld::moveSelection(const PileRef& to) {
    switch (to.kind) {
    case PileRef::Foundation:
        return moveSelCardToFoundation(to.index);
    case PileRef::Column:
        return moveSelCardsToTableau(to.index);
    case PileRef::Cell:
        return moveSelCardToCell(to.index);
    case PileRef::None:
        break;
    }
    return false;
}
