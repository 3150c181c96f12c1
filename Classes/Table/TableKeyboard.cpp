// Keyboard play on the card table: the keys, the focus ring, and picking up and putting down cards
// through the table's own move path.
#include "TableKeyboard.h"

#include "BottomMenu.h"
#include "Global.h"
#include "HelloWorld.h"
#include "PromoteLayer.h"
#include "RecordLayer.h"
#include "Toast.h"

#include "Actions.h"
#include "Director.h"
#include "DrawNode.h"
#include "Easing.h"
#include "EventDispatcher.h"
#include "Scene.h"
#include "Sprite.h"

#include <array>
#include <cmath>
#include <vector>

namespace {
// In front of everything on the table, so the watch hears every press before it is claimed.
constexpr int kPressWatchZOrder = 1 << 20;
constexpr float kCornerRadius = 9.0f;
constexpr int kCornerSegments = 6;
// The table's gold for the focus; a paler one while cards are held, so the two states read apart.
const eng::Color4B kFocusColor(255, 204, 51, 255);
const eng::Color4B kHoldingColor(255, 247, 214, 255);
const eng::Color4B kEdgeColor(16, 44, 22, 255);

std::optional<KeyboardFocus::Step> stepFor(eng::KeyCode key) {
    using Step = KeyboardFocus::Step;
    switch (key) {
    case eng::KeyCode::Left:
        return Step::Left;
    case eng::KeyCode::Right:
        return Step::Right;
    case eng::KeyCode::Up:
        return Step::Up;
    case eng::KeyCode::Down:
        return Step::Down;
    case eng::KeyCode::Tab:
        return Step::Next;
    case eng::KeyCode::BackTab:
        return Step::Previous;
    default:
        return std::nullopt;
    }
}

// The corners of a rounded rectangle, walked once around.
std::vector<eng::Vec2> roundedOutline(float x0, float y0, float x1, float y1, float radius) {
    const std::array<eng::Vec2, 4> centres = {
        eng::Vec2(x1 - radius, y1 - radius), eng::Vec2(x0 + radius, y1 - radius),
        eng::Vec2(x0 + radius, y0 + radius), eng::Vec2(x1 - radius, y0 + radius)};
    constexpr float kQuarter = 1.57079632679f;
    std::vector<eng::Vec2> points;
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= kCornerSegments; ++i) {
            const float a = kQuarter * (static_cast<float>(corner) + static_cast<float>(i) / kCornerSegments);
            points.emplace_back(centres[corner].x + radius * std::cos(a),
                                centres[corner].y + radius * std::sin(a));
        }
    return points;
}
} // namespace

void TableKeyboard::build() {
    ring_ = eng::DrawNode::create();
    ring_->setVisible(false);
    table_.addChild(ring_);

    pressWatch_ = eng::Node::create();
    table_.addChild(pressWatch_, kPressWatchZOrder);
    eng::TouchListener* watch = eng::TouchListener::create();
    watch->onTouchBegan = [this](eng::Touch*) {
        onPress();
        return false;
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(watch,
                                                                                               pressWatch_);
}

bool TableKeyboard::covered() const {
    for (eng::Node* child : table_.getChildren())
        if (child != pressWatch_ && child->getLocalZOrder() >= BottomMenu::kZOrder) return true;
    if (eng::Scene* scene = table_.getScene())
        for (eng::Node* child : scene->getChildren())
            if (dynamic_cast<RecordLayer*>(child) || dynamic_cast<PromoteLayer*>(child)) return true;
    return false;
}

bool TableKeyboard::playable() const {
    return table_.gameState == HelloWorld::kStatePlaying && !table_.trackedTouch;
}

bool TableKeyboard::onKeyPressed(eng::KeyCode key) {
    if (covered()) return false;
    Global* global = Global::GetInstance();
    switch (key) {
    case eng::KeyCode::F1:
        putBack();
        table_.settingsBottomMenuCB(global->getString("Common_Help"));
        return true;
    case eng::KeyCode::F2:
    case eng::KeyCode::New:
        // Exactly when the status bar offers its game button.
        if (!table_.session.statusButtons(!table_.state.history.empty()).game) return false;
        putBack();
        table_.gameCB(nullptr);
        return true;
    default:
        break;
    }

    const std::optional<KeyboardFocus::Step> step = stepFor(key);
    const bool act = key == eng::KeyCode::Space || key == eng::KeyCode::Enter;
    if ((!step && !act) || !playable()) return false;
    if (!active_) {
        // The first key only shows where the focus is.
        active_ = true;
    } else if (step) {
        focus_.step(*step, table_.state);
    } else {
        const KeyboardFocus::Press press = focus_.press(table_.state);
        switch (press.kind) {
        case KeyboardFocus::Press::Pick:
            pick(press);
            break;
        case KeyboardFocus::Press::Put:
            put(press.to);
            break;
        case KeyboardFocus::Press::PutBack:
            putBack();
            break;
        case KeyboardFocus::Press::Nothing:
            break;
        }
    }
    refresh();
    return true;
}

bool TableKeyboard::onKeyReleased(eng::KeyCode key) {
    if (!focus_.holding()) return false;
    if (key == eng::KeyCode::Back) {
        putBack();
        return true;
    }
    if (key == eng::KeyCode::Undo) putBack();
    return false;
}

void TableKeyboard::onPress() {
    putBack();
    active_ = false;
    refresh();
}

void TableKeyboard::pick(const KeyboardFocus::Press& press) {
    if (!table_.selection.empty()) return;
    const std::vector<int> run = table_.state.movableRunFrom(press.code);
    if (static_cast<int>(run.size()) != press.count) return;
    std::vector<eng::Sprite*> cards;
    for (int code : run)
        if (eng::Sprite* card = table_.findCardSp(code)) cards.push_back(card);
    if (cards.size() != run.size()) return;

    // As a finger picks them up: the clock starts, the cards lift and come to the front.
    table_.timerRunning = true;
    table_.landingPosition = table_.getNodeItsTarPos(cards.front());
    table_.selection = cards;
    for (eng::Sprite* card : cards) {
        card->runAction(eng::EaseAction::sineOut(eng::ScaleTo::create(0.08f, 1.2f)));
        card->setLocalZOrder(1);
    }
    focus_.hold(press, focus_.pile());
}

void TableKeyboard::put(const PileRef& to) {
    const int code = focus_.heldCode();
    const int count = focus_.heldCount();
    focus_.letGo();
    if (table_.selection.empty()) return;
    // As for a drop on a column that fits: a run over the limit explains itself.
    const TableState& piles = table_.state;
    if (to.kind == PileRef::Column && piles.columnAccepts(to.index, code) &&
        count > piles.howManyCardsCanMoveInOnceSuperMove(to.index))
        Toast::showToast(Global::GetInstance()->getString("Common_NoEmptySlots"), 4.0f, 116.0f);
    table_.input.carryTo(to, "dropcard.wav");
}

void TableKeyboard::putBack() {
    if (!focus_.holding()) return;
    focus_.letGo();
    if (!table_.selection.empty()) table_.moveAndFreeSelCards();
}

LayoutRect TableKeyboard::focusedRect() const {
    const float w = table_.cardSize.width, h = table_.cardSize.height;
    const auto slot = [w, h](const eng::Vec2& topLeft) { return LayoutRect{topLeft.x, topLeft.y - h, w, h}; };
    const PileRef pile = focus_.pile();
    switch (pile.kind) {
    case PileRef::Foundation:
        return slot(table_.foundationSlotPosition(pile.index));
    case PileRef::Cell:
        return slot(table_.cellSlotPosition(pile.index));
    default:
        break;
    }
    const auto& column = table_.state.columns[pile.index];
    const int depth = std::min(focus_.depth(), static_cast<int>(column.size()));
    eng::Sprite* first =
        depth > 0 ? table_.findCardSp(column[column.size() - static_cast<size_t>(depth)]) : nullptr;
    eng::Sprite* last = depth > 0 ? table_.findCardSp(column.back()) : nullptr;
    if (!first || !last) return slot(table_.laidPosition(pile.index, 0));
    const eng::Vec2 top = table_.getNodeItsTarPos(first);
    const float bottom = table_.getNodeItsTarPos(last).y - h;
    return {top.x, bottom, w, top.y - bottom};
}

void TableKeyboard::refresh() {
    if (!ring_) return;
    // A new deal, the finish or a finger took the held cards.
    if (focus_.holding() && table_.selection.empty()) focus_.letGo();
    focus_.fit(table_.state);

    std::optional<LayoutRect> want;
    if (active_ && table_.gameState == HelloWorld::kStatePlaying) want = focusedRect();
    const bool holding = focus_.holding();
    if (want == shownRect_ && holding == shownHolding_) return;
    shownRect_ = want;
    shownHolding_ = holding;
    if (want) draw(*want, holding);
    ring_->setVisible(want.has_value());
}

void TableKeyboard::draw(const LayoutRect& rect, bool holding) {
    ring_->clear();
    const float m = kRingMargin;
    const std::vector<eng::Vec2> points =
        roundedOutline(rect.x - m, rect.y - m, rect.maxX() + m, rect.maxY() + m, kCornerRadius);
    // Round joints: each bend gets a dot as wide as the line, so the corners show no notches.
    const auto stroke = [&](const eng::Color4B& color, float width) {
        for (size_t i = 0; i < points.size(); ++i) {
            ring_->drawLine(points[i], points[(i + 1) % points.size()], color, width);
            ring_->drawDot(points[i], width * 0.5f, color);
        }
    };
    // A dark edge keeps the ring readable on the felt and on light cards alike.
    stroke(kEdgeColor, kRingWidth + 2.5f);
    stroke(holding ? kHoldingColor : kFocusColor, kRingWidth);
}
