// The card sprites of the table: laying them out, their flights and landings, sparkles, squeeze and spread.
#include "CardView.h"

#include "CardCodes.h"
#include "Utility.h"

#include "Actions.h"
#include "Easing.h"
#include "Sprite.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {
// Keeps card sprites by code and turns the table's state and the flights it is handed into
// positions and actions. Sprites come from createCardSprite, are registered by add and are looked
// up by code from then on; the piles are only read, through table_. A flight writes its target
// into the node's name and replaces an earlier flight by its tag; one made by flyCard ends in
// zOrderZeroCB, which reports a foundation landing and starts the sparkles. attach has to come
// first, since add puts sprites on the layer it stores.
eng::Vec2 toVec(const LayoutPoint& point) {
    return {point.x, point.y};
}
} // namespace

void CardView::attach(eng::Node* cardLayer, eng::Node* effectLayer, const eng::Size& winSize,
                      std::function<void()> landedHome) {
    cardLayer_ = cardLayer;
    effectLayer_ = effectLayer;
    winSize_ = winSize;
    landedHome_ = std::move(landedHome);
}

// With no source set, the draw comes from Utility::randomInt, so repeatable sparkles need random_
// to be supplied.
int CardView::effectInt(int low, int high) const {
    return random_ ? random_(low, high) : Utility::randomInt(low, high);
}

// The tag is the index into both arrays, so a sprite must carry its code before it gets here. A
// tag outside 0..63 still goes on the layer, but findCardSp cannot find it.
void CardView::add(eng::Sprite* card) {
    const int code = card->getTag();
    if (code >= 0 && static_cast<size_t>(code) < kCodes) {
        byCode_[static_cast<size_t>(code)] = card;
        // A mark left by an earlier sprite of this code would make the new one chime at the end of
        // its first flight.
        homing_[static_cast<size_t>(code)] = false;
    }
    cardLayer_->addChild(card);
}

void CardView::clear() {
    for (auto& card : byCode_)
        card.reset();
    homing_.fill(false);
    if (cardLayer_) cardLayer_->removeAllChildrenWithCleanup(true);
}

// Nothing is removed first: clear has to run before a new deal, or the old sprites stay on the
// layer beside the new ones.
void CardView::dealColumns() {
    for (int c = 0; c < 8; ++c) {
        const auto& column = table_.state.columns[c];
        for (int r = 0; r < static_cast<int>(column.size()); ++r) {
            eng::Sprite* card = createCardSprite(column[r]);
            if (!card) continue;
            card->setPosition(toVec(table_.geometry().dealStart()));
            const eng::Vec2 target = toVec(table_.columnPlace(c, r));
            // Written before the card moves, so getNodeItsTarPos gives its final place while it
            // still waits at the start.
            setNodeItsTarPos(card, target);
            card->stopActionByTag(kFlightActionTag);
            const PlayOptions& pace = table_.options;
            if (pace.paced(kDealFlight) <= 0) {
                // No animations: the card is in its place at once, ready to be played.
                card->setPosition(target);
                add(card);
                continue;
            }
            // Every card is created now and only its wait differs. Column 2, row 3 waits 2 * 8 + 3
            // = 19 steps, 0.38 s at the normal pace; up to eight cards a column, no two share a
            // step.
            eng::Action* flight = eng::Sequence::create(
                {eng::DelayTime::create(pace.paced(static_cast<float>(c * 8 + r) * kDealStep)),
                 eng::EaseAction::sineInOut(eng::MoveTo::create(pace.paced(kDealFlight), target))});
            flight->setTag(kFlightActionTag);
            card->runAction(flight);
            add(card);
        }
    }
}

// Adds to whatever is on the layer, as dealColumns does. A foundation's cards all get the same
// point and are added in the pile's order; a negative number marks an empty cell.
void CardView::layOutCards() {
    for (int i = 0; i < 4; ++i)
        for (int code : table_.state.foundations[i])
            if (eng::Sprite* card = createCardSprite(code)) {
                card->setPosition(toVec(table_.geometry().foundationSlotPosition(i)));
                add(card);
            }
    for (int j = 0; j < 4; ++j)
        if (table_.state.freeCells[j] >= 0)
            if (eng::Sprite* card = createCardSprite(table_.state.freeCells[j])) {
                card->setPosition(toVec(table_.geometry().cellSlotPosition(j)));
                add(card);
            }
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < static_cast<int>(table_.state.columns[c].size()); ++r)
            if (eng::Sprite* card = createCardSprite(table_.state.columns[c][r])) {
                card->setPosition(toVec(table_.columnPlace(c, r)));
                add(card);
            }
}

// The point (120.5, 48) becomes "120.50,48.00", so a target is read back to the nearest hundredth.
void CardView::setNodeItsTarPos(eng::Node* node, const eng::Vec2& point) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f,%.2f", point.x, point.y);
    node->setName(text);
}

// strtof stops at the comma, so the first call reads x and the second, begun behind the comma,
// reads y. A name that is empty or has no comma holds no target, and the node's present position
// stands in.
eng::Vec2 CardView::getNodeItsTarPos(eng::Node* node) {
    const std::string& name = node->getName();
    if (name.empty()) return node->getPosition();
    const size_t comma = name.find(',');
    if (comma == std::string::npos) return node->getPosition();
    return {std::strtof(name.c_str(), nullptr), std::strtof(name.c_str() + comma + 1, nullptr)};
}

// The reference in byCode_ can outlast the sprite's stay on the table, hence the check of its
// parent: one that was removed or moved to another node counts as absent.
eng::Sprite* CardView::findCardSp(int code) const {
    if (code < 0 || static_cast<size_t>(code) >= kCodes) return nullptr;
    eng::Sprite* card = byCode_[static_cast<size_t>(code)].get();
    return card && cardLayer_ && card->getParent() == cardLayer_ ? card : nullptr;
}

// The effect layer's children are the pool, and an invisible one is free. The result may be
// shorter than n, and nothing is reserved until the caller makes the sprites visible.
std::vector<eng::Sprite*> CardView::getAvailEffectSp(const std::string& name, int n) const {
    std::vector<eng::Sprite*> found;
    if (!effectLayer_) return found;
    for (eng::Node* child : effectLayer_->getChildren()) {
        if (static_cast<int>(found.size()) >= n) break;
        if (!child->isVisible() && child->getName() == name)
            found.push_back(static_cast<eng::Sprite*>(child));
    }
    return found;
}

eng::Sprite* CardView::createCardSprite(int code) {
    eng::Sprite* card = eng::Sprite::createWithSpriteFrameName(getCardName(code) + ".png");
    if (!card) return nullptr;
    // sparkleBurst finds the card's middle by going right and down from its position, which holds
    // only with this anchor.
    card->setAnchorPoint({0, 1});
    card->setTag(code);
    return card;
}

void CardView::flyCard(eng::Node* card, const eng::Vec2& to, bool scaleBack, float delay) {
    setNodeItsTarPos(card, to);
    card->stopActionByTag(kFlightActionTag);
    const float time = table_.options.paced(kFlightSeconds);
    // Both have to be zero: a card with a delay must still wait, even if its move takes no time.
    // Stopping all actions here also ends a lift's growth, which has no flight tag and would go on
    // scaling the landed card.
    if (time <= 0 && delay <= 0) {
        // No animations: the card lands at once, chiming as a flight's end would.
        card->stopAllActions();
        card->setPosition(to);
        if (scaleBack) card->setScale(1.0f);
        zOrderZeroCB(card);
        return;
    }
    eng::ActionInterval* move = eng::EaseAction::sineInOut(eng::MoveTo::create(time, to));
    // The scaling runs beside the move and is shorter, 0.08 s against 0.2 s at the normal pace, so
    // the move decides when the card lands.
    eng::ActionInterval* travel = move;
    if (scaleBack)
        travel = eng::Spawn::create(
            {move, eng::EaseAction::sineOut(eng::ScaleTo::create(table_.options.paced(0.08f), 1.0f))});
    // The wait precedes the move and the scaling together, so a lifted card shrinks only as it
    // sets off.
    if (delay > 0) travel = eng::Sequence::create({eng::DelayTime::create(delay), travel});
    // The landing step is part of the tagged action, so stopping a flight drops its landing too.
    eng::Action* flight =
        eng::Sequence::create({travel, eng::CallFunc::create([this](eng::Node* n) { zOrderZeroCB(n); })});
    flight->setTag(kFlightActionTag);
    card->runAction(flight);
}

// The growth carries no flight tag, so a flight begun meanwhile does not stop it. The raised
// drawing order lasts until zOrderZeroCB resets it.
void CardView::lift(const std::vector<int>& codes) {
    for (int code : codes)
        if (eng::Sprite* card = findCardSp(code)) {
            card->runAction(eng::EaseAction::sineOut(eng::ScaleTo::create(0.08f, 1.2f)));
            card->setLocalZOrder(1);
        }
}

// Carried cards shrink back to full size on the way and Returned ones only move; both land through
// zOrderZeroCB. Slid cards have no landing step.
void CardView::show(const std::vector<CardFlight>& flights) {
    for (const CardFlight& flight : flights) {
        eng::Sprite* card = findCardSp(flight.code);
        if (!card) continue;
        // Set before the flight starts: without animations flyCard lands the card within the call,
        // and zOrderZeroCB reads the mark there.
        if (flight.toFoundation) homing_[static_cast<size_t>(flight.code)] = true;
        if (flight.lift) card->setLocalZOrder(1);
        const eng::Vec2 to = toVec(flight.to);
        const float delay = table_.options.paced(flight.delay);
        switch (flight.style) {
        case CardFlight::Carried:
            flyCard(card, to, true, delay);
            break;
        case CardFlight::Returned:
            flyCard(card, to, false, delay);
            break;
        case CardFlight::Slid: {
            setNodeItsTarPos(card, to);
            card->stopActionByTag(kFlightActionTag);
            const float time = table_.options.paced(kFlightSeconds);
            if (time <= 0) {
                card->setPosition(to);
                break;
            }
            eng::Action* move = eng::EaseAction::sineInOut(eng::MoveTo::create(time, to));
            move->setTag(kFlightActionTag);
            card->runAction(move);
            break;
        }
        }
    }
}

void CardView::zOrderZeroCB(eng::Node* card) {
    card->setLocalZOrder(0);
    const int code = card->getTag();
    if (code < 0 || static_cast<size_t>(code) >= kCodes || !homing_[static_cast<size_t>(code)]) return;
    // Cleared before the callback runs, so one landing is reported once.
    homing_[static_cast<size_t>(code)] = false;

    if (landedHome_) landedHome_();
    sparkleBurst(card);
}

// Hiding the sparkle is what returns it to the pool getAvailEffectSp searches.
void CardView::effecOverCB(eng::Node* sprite) {
    sprite->setVisible(false);
}

// A card at (100, 300) measuring 80 by 120 has its middle at (140, 240). Up to twelve sparkles of
// the suit's letter start around the middles of its edges, fewer when the pool runs short.
void CardView::sparkleBurst(eng::Node* card) {
    const eng::Size size = card->getContentSize();
    const eng::Vec2 p = card->getPosition();
    const float cx = p.x + size.width * 0.5f;
    const float cy = p.y - size.height * 0.5f;
    const std::string letter(1, getSuit(card->getTag()));

    enum Edge { kLeft, kRight, kTop, kBottom };
    struct Group {
        Edge edge;
        int count;
        eng::Vec2 at;
    };
    const Group groups[] = {{kLeft, 4, {cx - size.width * 0.5f, cy}},
                            {kRight, 4, {cx + size.width * 0.5f, cy}},
                            {kTop, 2, {cx, cy + size.height * 0.5f}},
                            {kBottom, 2, {cx, cy - size.height * 0.5f}}};

    for (const Group& group : groups) {
        // Each request takes its sprites out of the pool at once (visible), so the next one cannot.
        std::vector<eng::Sprite*> taken = getAvailEffectSp(letter, group.count);
        for (eng::Sprite* sparkle : taken) {
            sparkle->setPosition(group.at);
            sparkle->setVisible(true);
        }
        for (eng::Sprite* sparkle : taken) {
            const eng::Vec2 q = group.at;
            // A reused sparkle still has the faded opacity and the scale its last flight ended
            // with, so both are reset.
            sparkle->setOpacity(255);
            sparkle->setVisible(true);
            sparkle->setScale(0.01f);
            sparkle->setRotation(0);
            const float finalScale = static_cast<float>(effectInt(8, 16)) / 100.0f;
            eng::Vec2 start = q, end = q;
            // Both points are pushed away from the edge and scattered along it, the end farther
            // out: 10 to 30 against 4 to 12 at the left.
            switch (group.edge) {
            case kLeft:
                end.x -= static_cast<float>(effectInt(10, 30));
                end.y += static_cast<float>(effectInt(-40, 40));
                start.x -= static_cast<float>(effectInt(4, 12));
                start.y += static_cast<float>(effectInt(-50, 50));
                break;
            case kRight:
                end.x += static_cast<float>(effectInt(10, 30));
                end.y += static_cast<float>(effectInt(-40, 40));
                start.x += static_cast<float>(effectInt(4, 12));
                start.y += static_cast<float>(effectInt(-50, 50));
                break;
            case kBottom:
                end.y -= static_cast<float>(effectInt(10, 30));
                end.x += static_cast<float>(effectInt(-40, 40));
                start.y -= static_cast<float>(effectInt(4, 12));
                start.x += static_cast<float>(effectInt(-50, 50));
                break;
            // The top differs: the start drops into the card and the end rises by 10 at most.
            case kTop:
                end.y += static_cast<float>(effectInt(0, 10));
                end.x += static_cast<float>(effectInt(-30, 30));
                start.y -= static_cast<float>(effectInt(4, 12));
                start.x += static_cast<float>(effectInt(-40, 40));
                break;
            }
            sparkle->setPosition(start);
            // Drawn one by one: the order of the random draws is fixed.
            eng::Vec2 c1 = start, c2 = end;
            c1.x += static_cast<float>(effectInt(-20, 20));
            c1.y += static_cast<float>(effectInt(-20, 20));
            c2.x += static_cast<float>(effectInt(-20, 20));
            c2.y += static_cast<float>(effectInt(-20, 20));
            // The group lasts as long as its longest part, 1.2 s, so the sparkle is hidden only
            // after its path and fade are done.
            sparkle->runAction(eng::Sequence::create(
                {eng::Spawn::create({eng::BezierTo::create(1.2f, c1, c2, end),
                                     eng::EaseAction::sineIn(eng::FadeTo::create(1.2f, 40)),
                                     eng::ScaleTo::create(0.1f, finalScale)}),
                 eng::CallFunc::create([this](eng::Node* n) { effecOverCB(n); })}));
        }
    }
}

// Where cards of a column overlap, the lower one lies in front, so the smallest y wins: of two
// cards at 500 and 470 that both contain the point, the one at 470 is returned.
eng::Sprite* CardView::cardUnderPoint(const eng::Vec2& point) const {
    eng::Sprite* best = nullptr;
    for (eng::Node* child : cardLayer_->getChildren()) {
        if (child->getNumberOfRunningActions() > 0) continue;
        if (!child->getBoundingBox().containsPoint(point)) continue;
        if (!best || child->getPositionY() < best->getPositionY()) best = static_cast<eng::Sprite*>(child);
    }
    return best;
}
