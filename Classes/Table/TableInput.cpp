// The table's touch input: picking cards up, dragging them, and turning the end of a touch into a move.
#include "TableInput.h"

#include "Global.h"
#include "HelloWorld.h"
#include "Toast.h"
#include "Utility.h"

#include "Actions.h"
#include "Director.h"
#include "Easing.h"
#include "EventDispatcher.h"
#include "Sprite.h"

#include <array>
#include <optional>

namespace {
// Copies the engine's rectangle into the layout's own type, so that chooseDrop can work on plain
// numbers.
LayoutRect toLayoutRect(const eng::Rect& r) {
    return {r.origin.x, r.origin.y, r.size.width, r.size.height};
}
} // namespace

bool TableInput::onTouchBegan(eng::Touch* touch) {
    // While a touch is tracked, others are refused, so each way out of a touch must reset
    // trackedTouch or the table would stop responding.
    if (trackedTouch) return false;
    trackedTouch = touch;
    table_.timerRunning = true;
    dragged = false;

    if (table_.gameState == HelloWorld::kStatePlaying) {
        touchStart = touch->getLocation();
        eng::Sprite* card = table_.cardUnderPoint(table_.cardLayer->convertToNodeSpace(touchStart));
        if (card) {
            table_.landingPosition = table_.getNodeItsTarPos(card);
            const int code = card->getTag();
            // The selection belongs to the table, not to this class. It is filled from the touched
            // card downwards, so its front is the card that decides where the whole run fits. A
            // card in neither a cell nor a column leaves it empty.
            if (table_.cardInCellIndex(code) >= 0) {
                table_.selection.push_back(card);
            } else {
                const IntPoint at = table_.cardInTableauIndex(code);
                if (at.x >= 0 && table_.isCardInTableauInSeq(at)) {
                    const auto& column = table_.state.columns[at.x];
                    for (size_t r = static_cast<size_t>(at.y); r < column.size(); ++r)
                        if (eng::Sprite* s = table_.findCardSp(column[r])) table_.selection.push_back(s);
                }
            }
            for (eng::Sprite* carried : table_.selection) {
                carried->runAction(eng::EaseAction::sineOut(eng::ScaleTo::create(0.08f, 1.2f)));
                carried->setLocalZOrder(1);
            }
        }
    } else if (table_.gameState == HelloWorld::kStateWon) {
        table_.winTap();
    }
    return true;
}

void TableInput::onTouchMoved(eng::Touch* touch) {
    if (touch != trackedTouch.get()) return;
    if (touchStart.distanceSquared(touch->getLocation()) > HelloWorld::kDragThresholdSquared) dragged = true;
    // Moving by the change since the last event, rather than to the finger, keeps the grip point
    // and the spacing within a carried run.
    const eng::Vec2 delta = touch->getLocation() - touch->getPreviousLocation();
    for (eng::Sprite* card : table_.selection)
        card->setPosition(card->getPosition() + delta);
}

void TableInput::onTouchCancelled(eng::Touch* touch) {
    if (touch != trackedTouch.get()) return;
    table_.moveAndFreeSelCards();
    trackedTouch.reset();
}

void TableInput::releaseTrackedTouch() {
    // The carried cards go back where they were picked up, so a later touch never mixes two sources.
    table_.moveAndFreeSelCards();
    // With the touch forgotten, its later move and end events fail the check at the top of their
    // handlers and do nothing.
    trackedTouch.reset();
}

// A touch ends in one of two ways. With an empty selection it is a tap on the table or on a
// covered card, and no move is tried. With carried cards, a drag asks the layout for a pile and a
// tap asks the rules, and carryTo carries out either answer.
void TableInput::onTouchEnded(eng::Touch* touch) {
    if (touch != trackedTouch.get()) return;
    const eng::Vec2 point = table_.cardLayer->convertToNodeSpace(touch->getLocation());

    if (table_.selection.empty()) {
        if (dragged) {
            trackedTouch.reset();
            return;
        }
        // Any card still moving makes this a tap on the table.
        eng::Sprite* card = nullptr;
        bool busy = false;
        for (eng::Node* child : table_.cardLayer->getChildren()) {
            if (child->getNumberOfRunningActions() > 0) {
                busy = true;
                break;
            }
            if (!child->getBoundingBox().containsPoint(point)) continue;
            if (!card || child->getPositionY() < card->getPositionY())
                card = static_cast<eng::Sprite*>(child);
        }
        if (busy || !card) {
            if (table_.gameState == HelloWorld::kStatePlaying) table_.status.toggle();
        } else {
            const IntPoint at = table_.cardInTableauIndex(card->getTag());
            // A card on a foundation has no column, so tapping it does nothing.
            if (at.x >= 0 && !table_.isCardInTableauInSeq(at)) table_.squeezeOrSpreadColumn(at.x, at.y);
        }
        trackedTouch.reset();
        return;
    }

    // Cards are carried: choose a destination, then carry the move out (with its record) and fly.
    eng::Sprite* first = table_.selection.front();
    const int code = first->getTag();
    const int count = static_cast<int>(table_.selection.size());

    PileRef to;
    const char* sound = "flingcard1.wav";
    if (dragged) {
        const eng::Rect box = first->getBoundingBox();
        const eng::Size size = first->getContentSize();
        // An entry stays unset for an empty column, and also for one whose last card has no
        // sprite; chooseDrop gets the table state beside it.
        std::array<std::optional<LayoutRect>, 8> columnTops;
        for (int c = 0; c < 8; ++c) {
            if (table_.state.columns[c].empty()) continue;
            if (eng::Sprite* top = table_.findCardSp(table_.state.columns[c].back()))
                columnTops[c] = toLayoutRect(top->getBoundingBox());
        }
        const DropChoice drop = table_.layout.chooseDrop(table_.state, code, count, toLayoutRect(box),
                                                         size.width, size.height, columnTops);
        // A fitting column with a run over the limit only explains itself.
        if (drop.overLimit)
            Toast::showToast(Global::GetInstance()->getString("Common_NoEmptySlots"), 4.0f, 116.0f);
        // An overLimit drop does not return early: its pile goes through carryTo like any other,
        // so the session's move is closed and the cards are released.
        to = drop.to;
        sound = "dropcard.wav";
    } else {
        to = table_.state.chooseTapDestination(code, count);
    }
    const bool moved = carryTo(to, sound);
    // A mouse's double-click: its second press would pick up the card this one uncovered.
    if (moved && !dragged) eng::Director::getInstance()->getEventDispatcher()->holdOffRepeatPress();
    trackedTouch.reset();
}

// Carries the current selection to a pile and tells whether it went. It does not touch
// trackedTouch, which stays the caller's to reset.
bool TableInput::carryTo(const PileRef& to, const char* sound) {
    // beginMove and endMove bracket the attempt, and endMove gets the result, so a failed one is
    // reported to the session too. The moves text is set after endMove so that it shows what the
    // session left there.
    table_.session.beginMove();
    const bool moved = table_.moveSelection(to);
    if (moved) Utility::playSFX(sound, false, 0.8f, 1.0f);
    table_.session.endMove(moved);
    table_.setMovesText(table_.movesText);
    if (!moved) Utility::playSFX("error.wav", false, 0.18f, 1.0f);

    // Done for success and failure alike, and before checkAutoCom, so that the check does not
    // start with cards still carried.
    table_.moveAndFreeSelCards();
    table_.checkAutoCom();
    table_.refreshStatusMenu();
    return moved;
}
