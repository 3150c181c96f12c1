// The card table's touch handling: picking cards up, dragging, choosing where they go, squeeze and spread.
#include "HelloWorld.h"

#include "Toast.h"
#include "Global.h"
#include "MoveRecord.h"
#include "Utility.h"

#include "Actions.h"
#include "Director.h"
#include "Easing.h"
#include "EventDispatcher.h"
#include "Sprite.h"

namespace {
// 1 / area of the smallest rectangle holding both: the closer the overlap, the higher the score.
float dropScore(const eng::Rect& target, const eng::Rect& card) {
    // The union grows as the two boxes drift apart while their own sizes stay the same: two 100 by
    // 150 boxes lying exactly together give 1/15000, shifted 50 sideways they give 1/22500. A zero
    // area scores 0 rather than being divided by.
    const eng::Rect both = target.unionWithRect(card);
    const float area = both.size.width * both.size.height;
    return area > 0 ? 1.0f / area : 0.0f;
}
} // namespace

// Keeps the lowest card that contains the point, since later rows of a column lie at smaller y and
// overlap the ones above. Cards with a running action are passed over, so a card in flight cannot
// be picked up. Null means no resting card is there.
eng::Sprite* HelloWorld::cardUnderPoint(const eng::Vec2& point) const {
    eng::Sprite* best = nullptr;
    for (eng::Node* child : cardLayer->getChildren()) {
        if (child->getNumberOfRunningActions() > 0) continue;
        if (!child->getBoundingBox().containsPoint(point)) continue;
        if (!best || child->getPositionY() < best->getPositionY()) best = static_cast<eng::Sprite*>(child);
    }
    return best;
}

bool HelloWorld::onTouchBegan(eng::Touch* touch) {
    // One touch at a time owns the table; a second finger is refused until trackedTouch is reset.
    if (trackedTouch) return false;
    trackedTouch = touch;
    timerRunning = true;
    dragged = false;

    if (gameState == kStatePlaying) {
        touchStart = touch->getLocation();
        eng::Sprite* card = cardUnderPoint(cardLayer->convertToNodeSpace(touchStart));
        if (card) {
            landingPosition = getNodeItsTarPos(card);
            const int code = card->getTag();
            // A free cell's card goes alone; a column's card takes along those below it, provided
            // they form a run. Otherwise the selection stays empty, and onTouchEnded treats the
            // touch as a tap.
            if (cardInCellIndex(code) >= 0) {
                selection.push_back(card);
            } else {
                const IntPoint at = cardInTableauIndex(code);
                if (at.x >= 0 && isCardInTableauInSeq(at)) {
                    const auto& column = state.columns[at.x];
                    for (size_t r = static_cast<size_t>(at.y); r < column.size(); ++r)
                        if (eng::Sprite* s = findCardSp(column[r])) selection.push_back(s);
                }
            }
            for (eng::Sprite* carried : selection) {
                carried->runAction(eng::EaseAction::sineOut(eng::ScaleTo::create(0.08f, 1.2f)));
                carried->setLocalZOrder(1);
            }
        }
    } else if (gameState == kStateWon) {
        winTap();
    }
    return true;
}

void HelloWorld::onTouchMoved(eng::Touch* touch) {
    if (touch != trackedTouch.get()) return;
    // Once set, the flag lasts until the next touch begins, so coming back to the start point
    // still counts as a drag.
    if (touchStart.distanceSquared(touch->getLocation()) > kDragThresholdSquared) dragged = true;
    const eng::Vec2 delta = touch->getLocation() - touch->getPreviousLocation();
    for (eng::Sprite* card : selection)
        card->setPosition(card->getPosition() + delta);
}

void HelloWorld::onTouchCancelled(eng::Touch* touch) {
    if (touch != trackedTouch.get()) return;
    moveAndFreeSelCards();
    trackedTouch.reset();
}

void HelloWorld::releaseTrackedTouch() {
    // The carried cards go back where they were picked up, so a later touch never mixes two sources.
    moveAndFreeSelCards();
    trackedTouch.reset();
}

// Reads the present layout from the gap between the first two cards: below 42 the whole column is
// laid out at kRowStep, otherwise the upper rows are squeezed. Fewer than two cards, or no sprite
// for one of the first two, leaves the column as it is.
void HelloWorld::squeezeOrSpreadColumn(int columnIndex, int row) {
    const auto& column = state.columns[columnIndex];
    const int length = static_cast<int>(column.size());
    if (length < 2) return;
    // Finds the first row below the tapped one that starts a run. With 8 cards, row 2 tapped and a
    // run from row 5, k is 5: when squeezing, rows 1 to 5 take kSqueezedRowStep and rows 6 and 7
    // kRowStep, so the run keeps its full spacing.
    int k = row + 1;
    while (k < length && !isCardInTableauInSeq(IntPoint(columnIndex, k)))
        ++k;

    eng::Sprite* first = findCardSp(column[0]);
    eng::Sprite* second = findCardSp(column[1]);
    if (!first || !second) return;
    const float gap = first->getPositionY() - second->getPositionY();
    float y = first->getPositionY();
    for (int l = 1; l < length; ++l) {
        if (gap < 42)
            y -= kRowStep;
        else
            y -= l <= k ? kSqueezedRowStep : kRowStep;
        eng::Sprite* card = findCardSp(column[l]);
        // y has already been lowered for this row, so a missing sprite does not shift the cards
        // after it.
        if (!card) continue;
        const eng::Vec2 target(card->getPositionX(), y);
        // The stored target changes together with the flight, because onTouchBegan takes
        // landingPosition from it. The old flight is stopped by its tag, or two moves would pull
        // at the card together.
        setNodeItsTarPos(card, target);
        card->stopActionByTag(kFlightActionTag);
        eng::Action* move = eng::EaseAction::sineInOut(eng::MoveTo::create(0.2f, target));
        move->setTag(kFlightActionTag);
        card->runAction(move);
    }
}

void HelloWorld::onTouchEnded(eng::Touch* touch) {
    if (touch != trackedTouch.get()) return;
    const eng::Vec2 point = cardLayer->convertToNodeSpace(touch->getLocation());

    // Nothing was picked up: a drag has no effect, a tap on a covered column card squeezes or
    // spreads, and a tap on no card works the status bar.
    if (selection.empty()) {
        if (dragged) {
            trackedTouch.reset();
            return;
        }
        // Any card still moving makes this a tap on the table.
        eng::Sprite* card = nullptr;
        bool busy = false;
        for (eng::Node* child : cardLayer->getChildren()) {
            if (child->getNumberOfRunningActions() > 0) {
                busy = true;
                break;
            }
            if (!child->getBoundingBox().containsPoint(point)) continue;
            if (!card || child->getPositionY() < card->getPositionY())
                card = static_cast<eng::Sprite*>(child);
        }
        if (busy || !card) {
            if (gameState == kStatePlaying && statusBar->getNumberOfRunningActions() == 0)
                moveStatus(statusBar->getTag() == 0);
        } else {
            const IntPoint at = cardInTableauIndex(card->getTag());
            if (at.x >= 0 && !isCardInTableauInSeq(at)) squeezeOrSpreadColumn(at.x, at.y);
        }
        trackedTouch.reset();
        return;
    }

    // Cards are carried: choose a destination, carry the move out (with its record), fly.
    moveNotCounted = false;
    eng::Sprite* first = selection.front();
    const int code = first->getTag();
    const int count = static_cast<int>(selection.size());

    bool moved = false;
    if (dragged) {
        const eng::Rect cardBox = first->getBoundingBox();
        const eng::Size size = first->getContentSize();
        // Columns first; a fitting column with a run over the limit only explains itself.
        int bestColumn = -1;
        float bestScore = 0;
        // The strict comparison leaves a tie with the lower column. The run limit is tested
        // afterwards on the winner alone, so a run that is too long is not diverted to the
        // second-best column.
        for (int c = 0; c < 8; ++c) {
            if (!state.columnAccepts(c, code)) continue;
            eng::Rect target;
            if (state.columns[c].empty()) {
                target = eng::Rect(columnCentreX(c) - size.width * 0.5f, columnsTop - size.height * 0.5f,
                                   kSlotRectWidth, kSlotRectHeight);
            } else {
                eng::Sprite* top = findCardSp(state.columns[c].back());
                if (!top) continue;
                target = top->getBoundingBox();
            }
            if (!target.intersectsRect(cardBox)) continue;
            const float score = dropScore(target, cardBox);
            if (bestColumn < 0 || score > bestScore) {
                bestColumn = c;
                bestScore = score;
            }
        }
        if (bestColumn >= 0) {
            if (count <= howManyCardsCanMoveInOnceSuperMove(bestColumn)) {
                moved = moveSelCardsToTableau(bestColumn);
            } else {
                Toast::showToast(Global::GetInstance()->getString("Common_NoEmptySlots"), 4.0f, 116.0f);
            }
        }
        // Foundations, then free cells: one card only.
        for (int pass = 0; pass < 2 && !moved && count == 1; ++pass) {
            const bool foundations = pass == 0;
            int best = -1;
            bestScore = 0;
            for (int i = 0; i < 4; ++i) {
                if (foundations ? !state.foundationAccepts(i, code) : !state.cellFree(i)) continue;
                const eng::Vec2 at = foundations ? foundationSlotPosition(i) : cellSlotPosition(i);
                // The slot position is lowered by one card height to give the rectangle's origin:
                // a slot at y 900 and a card 150 high give 750.
                const eng::Rect target(at.x, at.y - size.height, kSlotRectWidth, kSlotRectHeight);
                if (!target.intersectsRect(cardBox)) continue;
                const float score = dropScore(target, cardBox);
                if (best < 0 || score > bestScore) {
                    best = i;
                    bestScore = score;
                }
            }
            if (best >= 0) moved = foundations ? moveSelCardToFoundation(best) : moveSelCardToCell(best);
        }
        if (moved) Utility::playSFX("dropcard.wav", false, 0.8f, 1.0f);
    } else {
        const TapChoice choice = state.chooseTapDestination(code, count);
        if (choice.kind == PileRef::Foundation)
            moved = moveSelCardToFoundation(choice.index);
        else if (choice.kind == PileRef::Column)
            moved = moveSelCardsToTableau(choice.index);
        else if (choice.kind == PileRef::Cell)
            moved = moveSelCardToCell(choice.index);
        if (moved) Utility::playSFX("flingcard1.wav", false, 0.8f, 1.0f);
        // A mouse's double-click: its second press would pick up the card this one uncovered.
        if (moved) eng::Director::getInstance()->getEventDispatcher()->holdOffRepeatPress();
    }

    if (moved) {
        if (!moveNotCounted) setMovesText(addToDecimalText(movesText, 1));
    } else {
        Utility::playSFX("error.wav", false, 0.18f, 1.0f);
        moveNotCounted = true;
    }

    // Needed after a failed move too: onTouchBegan adds to the selection without clearing it, so
    // the carried cards must be let go before another touch is accepted.
    moveAndFreeSelCards();
    checkAutoCom();
    refreshStatusMenu();
    trackedTouch.reset();
}
