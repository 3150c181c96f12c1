// The card table's move operations: destinations of the carried cards, their flights and the landing.
#include "HelloWorld.h"

#include "CardCodes.h"
#include "MoveRecord.h"
#include "Utility.h"

#include "Actions.h"
#include "Easing.h"
#include "Sprite.h"


namespace {
// Any non-null pointer marks a card put onto a foundation until its flight ends.
char g_foundationMarker;
} // namespace

eng::Vec2 HelloWorld::landingPositionFor(const PileRef& to) const {
    switch (to.kind) {
    case PileRef::Cell:
        return cellSlotPosition(to.index);
    case PileRef::Foundation:
        return foundationSlotPosition(to.index);
    case PileRef::Column: {
        if (to.index < 0 || to.index > 7) break; // refused by the rules anyway
        const auto& column = state.columns[to.index];
        if (column.empty()) return laidPosition(to.index, 0, selection.front()->getContentSize());
        eng::Sprite* top = findCardSp(column.back());
        const eng::Vec2 topPos =
            top ? getNodeItsTarPos(top) : laidPosition(to.index, static_cast<int>(column.size()) - 1);
        return topPos - eng::Vec2(0, kRowStep);
    }
    case PileRef::None:
        break;
    }
    return landingPosition;
}

bool HelloWorld::placeSelection(const PileRef& to, bool record) {
    if (selection.empty()) return false;
    const int code = selection.front()->getTag();
    const eng::Vec2 landing = landingPositionFor(to);
    const MoveOutcome outcome = state.applyMove(code, to, record);
    if (!outcome.moved) return false;
    landingPosition = landing;
    session.recordMove(to, outcome);
    if (to.kind == PileRef::Foundation) selection.front()->setUserData(&g_foundationMarker);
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

void HelloWorld::flyCard(eng::Node* card, const eng::Vec2& to, bool scaleBack) {
    setNodeItsTarPos(card, to);
    card->stopActionByTag(kFlightActionTag);
    eng::ActionInterval* move = eng::EaseAction::sineInOut(eng::MoveTo::create(0.2f, to));
    eng::ActionInterval* travel = move;
    if (scaleBack)
        travel = eng::Spawn::create({move, eng::EaseAction::sineOut(eng::ScaleTo::create(0.08f, 1.0f))});
    eng::Action* flight =
        eng::Sequence::create({travel, eng::CallFunc::create([this](eng::Node* n) { zOrderZeroCB(n); })});
    flight->setTag(kFlightActionTag);
    card->runAction(flight);
}

void HelloWorld::moveAndFreeSelCards() {
    for (eng::Sprite* card : selection) {
        flyCard(card, landingPosition, true);
        landingPosition.y -= kRowStep;
    }
    selection.clear();
}

void HelloWorld::zOrderZeroCB(eng::Node* card) {
    card->setLocalZOrder(0);
    if (!card->getUserData()) return;
    card->setUserData(nullptr);

    Utility::playSFX(session.landOnFoundation().c_str(), false, 0.8f, 1.0f);
    sparkleBurst(card);
}

void HelloWorld::effecOverCB(eng::Node* sprite) {
    sprite->setVisible(false);
}

void HelloWorld::sparkleBurst(eng::Node* card) {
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
            sparkle->setOpacity(255);
            sparkle->setVisible(true);
            sparkle->setScale(0.01f);
            sparkle->setRotation(0);
            const float finalScale = static_cast<float>(effectInt(8, 16)) / 100.0f;
            eng::Vec2 start = q, end = q;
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
            sparkle->runAction(eng::Sequence::create(
                {eng::Spawn::create({eng::BezierTo::create(1.2f, c1, c2, end),
                                     eng::EaseAction::sineIn(eng::FadeTo::create(1.2f, 40)),
                                     eng::ScaleTo::create(0.1f, finalScale)}),
                 eng::CallFunc::create([this](eng::Node* n) { effecOverCB(n); })}));
        }
    }
}
