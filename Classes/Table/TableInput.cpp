// The table's touch input: picking cards up, dragging them, and turning the end of a touch into a move.
#include "TableInput.h"

#include "Actions.h"
#include "Director.h"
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
    if (trackedTouch) return false;
    trackedTouch = touch;
    actions_.show(table_.execute(table_.interpret(PlayInput::touchDown())));
    dragged = false;

    if (table_.session.gameState == GameSession::kStatePlaying) {
        touchStart = touch->getLocation();
        eng::Sprite* card = cards_.cardUnderPoint(cards_.layer()->convertToNodeSpace(touchStart));
        if (card) cards_.lift(table_.pickUp(card->getTag()));
    } else if (table_.session.gameState == GameSession::kStateWon) {
        actions_.winTap();
    }
    return true;
}

void TableInput::onTouchMoved(eng::Touch* touch) {
    if (touch != trackedTouch.get()) return;
    if (touchStart.distanceSquared(touch->getLocation()) > kDragThresholdSquared) dragged = true;
    const eng::Vec2 delta = touch->getLocation() - touch->getPreviousLocation();
    for (int code : table_.carried)
        if (eng::Sprite* card = cards_.findCardSp(code)) card->setPosition(card->getPosition() + delta);
}

void TableInput::onTouchCancelled(eng::Touch* touch) {
    if (touch != trackedTouch.get()) return;
    actions_.show(table_.putBack());
    trackedTouch.reset();
}

void TableInput::releaseTrackedTouch() {
    // The carried cards go back where they were picked up, so a later touch never mixes two sources.
    actions_.show(table_.putBack());
    trackedTouch.reset();
}

void TableInput::onTouchEnded(eng::Touch* touch) {
    if (touch != trackedTouch.get()) return;
    const eng::Vec2 point = cards_.layer()->convertToNodeSpace(touch->getLocation());

    if (table_.carried.empty()) {
        if (dragged) {
            trackedTouch.reset();
            return;
        }
        // Any card still moving makes this a tap on the table.
        eng::Sprite* card = nullptr;
        bool busy = false;
        for (eng::Node* child : cards_.layer()->getChildren()) {
            if (child->getNumberOfRunningActions() > 0) {
                busy = true;
                break;
            }
            if (!child->getBoundingBox().containsPoint(point)) continue;
            if (!card || child->getPositionY() < card->getPositionY())
                card = static_cast<eng::Sprite*>(child);
        }
        if (busy || !card) {
            if (table_.session.gameState == GameSession::kStatePlaying) actions_.toggleStatus();
        } else {
            const IntPoint at = table_.state.cardInTableauIndex(card->getTag());
            if (at.x >= 0 && !table_.state.isCardInTableauInSeq(at))
                actions_.show(table_.squeezeOrSpread(at.x, at.y));
        }
        trackedTouch.reset();
        return;
    }

    // Cards are carried: the controller chooses where they go and carries the move out.
    PlayInput input = PlayInput::tap();
    if (dragged) {
        eng::Sprite* first = cards_.findCardSp(table_.carried.front());
        std::array<std::optional<LayoutRect>, 8> columnTops;
        for (int c = 0; c < 8; ++c) {
            if (table_.state.columns[c].empty()) continue;
            if (eng::Sprite* top = cards_.findCardSp(table_.state.columns[c].back()))
                columnTops[c] = toLayoutRect(top->getBoundingBox());
        }
        const eng::Size size = first ? first->getContentSize() : cards_.cardSize();
        const LayoutRect box = first ? toLayoutRect(first->getBoundingBox()) : LayoutRect{};
        input = PlayInput::drop(box, size.width, size.height, columnTops);
    }
    const bool moved = actions_.play(input);
    // A mouse's double-click: its second press would pick up the card this one uncovered.
    if (moved && !dragged) eng::Director::getInstance()->getEventDispatcher()->holdOffRepeatPress();
    trackedTouch.reset();
}
