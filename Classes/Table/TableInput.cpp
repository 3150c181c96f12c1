// The table's touch input: picking cards up, dragging them, and turning the end of a touch into a move.
#include "TableInput.h"

#include "HelloWorld.h"

#include "Actions.h"
#include "Director.h"
#include "EventDispatcher.h"
#include "Sprite.h"

#include <array>
#include <optional>

namespace {
LayoutRect toLayoutRect(const eng::Rect& r) {
    return {r.origin.x, r.origin.y, r.size.width, r.size.height};
}
} // namespace

bool TableInput::onTouchBegan(eng::Touch* touch) {
    if (trackedTouch) return false;
    trackedTouch = touch;
    table_.timerRunning = true;
    dragged = false;

    if (table_.gameState == HelloWorld::kStatePlaying) {
        touchStart = touch->getLocation();
        eng::Sprite* card = table_.cardUnderPoint(table_.cardLayer->convertToNodeSpace(touchStart));
        if (card) table_.cards.lift(table_.controller.pickUp(card->getTag()));
    } else if (table_.gameState == HelloWorld::kStateWon) {
        table_.winTap();
    }
    return true;
}

void TableInput::onTouchMoved(eng::Touch* touch) {
    if (touch != trackedTouch.get()) return;
    if (touchStart.distanceSquared(touch->getLocation()) > HelloWorld::kDragThresholdSquared) dragged = true;
    const eng::Vec2 delta = touch->getLocation() - touch->getPreviousLocation();
    for (int code : table_.selection)
        if (eng::Sprite* card = table_.findCardSp(code)) card->setPosition(card->getPosition() + delta);
}

void TableInput::onTouchCancelled(eng::Touch* touch) {
    if (touch != trackedTouch.get()) return;
    table_.moveAndFreeSelCards();
    trackedTouch.reset();
}

void TableInput::releaseTrackedTouch() {
    // The carried cards go back where they were picked up, so a later touch never mixes two sources.
    table_.moveAndFreeSelCards();
    trackedTouch.reset();
}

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
            if (at.x >= 0 && !table_.isCardInTableauInSeq(at)) table_.squeezeOrSpreadColumn(at.x, at.y);
        }
        trackedTouch.reset();
        return;
    }

    // Cards are carried: the controller chooses where they go and carries the move out.
    PlayInput input = PlayInput::tap();
    if (dragged) {
        eng::Sprite* first = table_.findCardSp(table_.selection.front());
        std::array<std::optional<LayoutRect>, 8> columnTops;
        for (int c = 0; c < 8; ++c) {
            if (table_.state.columns[c].empty()) continue;
            if (eng::Sprite* top = table_.findCardSp(table_.state.columns[c].back()))
                columnTops[c] = toLayoutRect(top->getBoundingBox());
        }
        const eng::Size size = first ? first->getContentSize() : table_.cardSize;
        const LayoutRect box = first ? toLayoutRect(first->getBoundingBox()) : LayoutRect{};
        input = PlayInput::drop(box, size.width, size.height, columnTops);
    }
    const bool moved = table_.play(input);
    // A mouse's double-click: its second press would pick up the card this one uncovered.
    if (moved && !dragged) eng::Director::getInstance()->getEventDispatcher()->holdOffRepeatPress();
    trackedTouch.reset();
}
