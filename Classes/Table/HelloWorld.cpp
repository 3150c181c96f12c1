// The card table: construction, scene build, layout values, the deal and its animation, position helpers.
#include "HelloWorld.h"

#include "CardCodes.h"
#include "FreeCellDealer.h"
#include "Global.h"
#include "Utility.h"

#include "Actions.h"
#include "Director.h"
#include "Easing.h"
#include "EventDispatcher.h"
#include "Label.h"
#include "NotificationCenter.h"
#include "Scene.h"
#include "Sprite.h"
#include "TouchHandlers.h"

#include <cstdio>
#include <cstdlib>

namespace {
constexpr const char* kShuffleKey = "shuffleSch";
constexpr const char* kDealKey = "dealSch";
constexpr const char* kSuitLetters = "cdhs";
} // namespace

HelloWorld* HelloWorld::s_instance = nullptr;

HelloWorld::HelloWorld() {
    state.freeCells.fill(-1);
    keyListener_ = eng::KeyListener::create();
    keyListener_->onKeyReleased = [this](eng::KeyCode key) { onKeyReleased(key); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyListener_,
                                                                                               this);
    eng::NotificationCenter::getInstance()->addObserver(
        this, "Notification_DidEnterBackground", [this](eng::Ref* sender) { onDidEnterBackground(sender); });
    s_instance = this;
    TableLink::setCurrent(this);
}

HelloWorld::~HelloWorld() {
    if (s_instance == this) s_instance = nullptr;
    if (TableLink::current() == this) TableLink::setCurrent(nullptr);
    eng::NotificationCenter::getInstance()->removeObserver(this, "Notification_DidEnterBackground");
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    if (keyListener_) dispatcher->removeEventListener(keyListener_);
    if (touchListener_) dispatcher->removeEventListener(touchListener_);
    unscheduleAllCallbacks();
}

HelloWorld* HelloWorld::getClassInstance() {
    return s_instance;
}

HelloWorld* HelloWorld::create() {
    return createInitialised<HelloWorld>();
}

eng::Scene* HelloWorld::createScene() {
    HelloWorld* table = create();
    if (!table) return nullptr;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(table);
    return scene;
}

bool HelloWorld::init() {
    if (!eng::Layer::init()) return false;

    touchListener_ = eng::listenToTouches(this);

    winSize = eng::Director::getInstance()->getVisibleSize();
    tableTop = winSize.height;
    columnsTop = tableTop - kColumnsBelowTop;

    // The card size is measured first: the column bases are laid out with it.
    eng::Sprite* probe = eng::Sprite::createWithSpriteFrameName("1c.png");
    cardSize = probe ? probe->getContentSize() : eng::Size(kSlotRectWidth, kSlotRectHeight);

    if (eng::Sprite* bg = eng::Sprite::createWithSpriteFrameName("bg.png")) {
        bg->setAnchorPoint({0.5f, 1.0f});
        bg->setPosition(winSize.width * 0.5f, tableTop);
        addChild(bg);
    }

    foundationOrigin = {14.0f, tableTop - 6.0f};
    cellOrigin = {330.0f, tableTop - 6.0f};
    for (int i = 0; i < 4; ++i) {
        if (eng::Sprite* slot = eng::Sprite::createWithSpriteFrameName("foundation.png")) {
            slot->setAnchorPoint({0, 1});
            slot->setPosition(foundationSlotPosition(i));
            addChild(slot);
        }
        if (eng::Sprite* slot = eng::Sprite::createWithSpriteFrameName("freecell.png")) {
            slot->setAnchorPoint({0, 1});
            slot->setPosition(cellSlotPosition(i));
            addChild(slot);
        }
    }
    for (int c = 0; c < 8; ++c) {
        if (eng::Sprite* base = eng::Sprite::createWithSpriteFrameName("freecell.png")) {
            base->setAnchorPoint({0, 1});
            base->setPosition(laidPosition(c, 0));
            addChild(base);
        }
    }

    cardLayer = eng::Node::create();
    addChild(cardLayer);
    effectLayer = eng::Node::create();
    addChild(effectLayer);

    for (int s = 0; s < 4; ++s) {
        char frame[16];
        std::snprintf(frame, sizeof frame, "par_%c.png", kSuitLetters[s]);
        const std::string name(1, kSuitLetters[s]);
        for (int i = 0; i < kSparklesPerSuit; ++i) {
            eng::Sprite* sparkle = eng::Sprite::createWithSpriteFrameName(frame);
            if (!sparkle) break;
            sparkle->setName(name);
            sparkle->setVisible(false);
            effectLayer->addChild(sparkle);
        }
    }

    buildStatusBar();
    refreshStatusMenu();

    if (!restore()) {
        if (Global::GetInstance()->playedCodes.empty()) {
            Global::GetInstance()->genGameCode(1);
            reset();
        } else {
            moveStatus(true);
        }
    }

    scheduleUpdate();
    return true;
}

void HelloWorld::cancelPendingDeal() {
    unschedule(kShuffleKey);
    unschedule(kDealKey);
}

void HelloWorld::reset() {
    cancelPendingDeal();
    clearCardAndStatus();

    FreeCellDealer dealer(Global::GetInstance()->curGameCode);
    state.columns = layDeckIntoColumns(dealer);

    char text[16];
    std::snprintf(text, sizeof text, "%d", Global::GetInstance()->curGameCode);
    if (gameNumberLabel) gameNumberLabel->setString(text);

    scheduleOnce([this](float dt) { shuffleSch(dt); }, 0.3f, kShuffleKey);
    gameState = kStatePlaying;
    save();
}

void HelloWorld::shuffleSch(float) {
    Utility::playSFX("shuffle1.wav", false, 0.8f, 1.0f);
    scheduleOnce([this](float dt) { dealSch(dt); }, 0.8f, kDealKey);
}

void HelloWorld::dealSch(float) {
    Utility::playSFX("deal.wav", false, 0.8f, 1.0f);
    for (int c = 0; c < 8; ++c) {
        const auto& column = state.columns[c];
        for (int r = 0; r < static_cast<int>(column.size()); ++r) {
            eng::Sprite* card = createCardSprite(column[r]);
            if (!card) continue;
            card->setPosition(winSize.width * 0.5f, -card->getContentSize().height * 0.5f);
            const eng::Vec2 target = laidPosition(c, r);
            setNodeItsTarPos(card, target);
            card->stopActionByTag(kFlightActionTag);
            eng::Action* flight =
                eng::Sequence::create({eng::DelayTime::create(static_cast<float>(c * 8 + r) * 0.02f),
                                       eng::EaseAction::sineInOut(eng::MoveTo::create(0.4f, target))});
            flight->setTag(kFlightActionTag);
            card->runAction(flight);
            cardLayer->addChild(card);
        }
    }
}

void HelloWorld::layOutCards() {
    for (int i = 0; i < 4; ++i)
        for (int code : state.foundations[i])
            if (eng::Sprite* card = createCardSprite(code)) {
                card->setPosition(foundationSlotPosition(i));
                cardLayer->addChild(card);
            }
    for (int j = 0; j < 4; ++j)
        if (state.freeCells[j] >= 0)
            if (eng::Sprite* card = createCardSprite(state.freeCells[j])) {
                card->setPosition(cellSlotPosition(j));
                cardLayer->addChild(card);
            }
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < static_cast<int>(state.columns[c].size()); ++r)
            if (eng::Sprite* card = createCardSprite(state.columns[c][r])) {
                card->setPosition(laidPosition(c, r));
                cardLayer->addChild(card);
            }
}

void HelloWorld::setNodeItsTarPos(eng::Node* node, const eng::Vec2& point) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f,%.2f", point.x, point.y);
    node->setName(text);
}

eng::Vec2 HelloWorld::getNodeItsTarPos(eng::Node* node) {
    const std::string& name = node->getName();
    if (name.empty()) return node->getPosition();
    const size_t comma = name.find(',');
    if (comma == std::string::npos) return node->getPosition();
    return {std::strtof(name.c_str(), nullptr), std::strtof(name.c_str() + comma + 1, nullptr)};
}

eng::Sprite* HelloWorld::findCardSp(int code) const {
    if (!cardLayer) return nullptr;
    for (eng::Node* child : cardLayer->getChildren())
        if (child->getTag() == code) return static_cast<eng::Sprite*>(child);
    return nullptr;
}

std::vector<eng::Sprite*> HelloWorld::getAvailEffectSp(const std::string& name, int n) const {
    std::vector<eng::Sprite*> found;
    if (!effectLayer) return found;
    for (eng::Node* child : effectLayer->getChildren()) {
        if (static_cast<int>(found.size()) >= n) break;
        if (!child->isVisible() && child->getName() == name)
            found.push_back(static_cast<eng::Sprite*>(child));
    }
    return found;
}

float HelloWorld::columnCentreX(int column) const {
    return (static_cast<float>(column) + 0.5f) * winSize.width * 0.125f;
}

eng::Vec2 HelloWorld::laidPosition(int column, int row) const {
    return laidPosition(column, row, cardSize);
}

eng::Vec2 HelloWorld::laidPosition(int column, int row, const eng::Size& size) const {
    return {columnCentreX(column) - size.width * 0.5f,
            columnsTop - kRowStep * static_cast<float>(row) + size.height * 0.5f};
}

eng::Vec2 HelloWorld::foundationSlotPosition(int index) const {
    return foundationOrigin + eng::Vec2(static_cast<float>(index) * kSlotStep, 0);
}

eng::Vec2 HelloWorld::cellSlotPosition(int index) const {
    return cellOrigin + eng::Vec2(static_cast<float>(index) * kSlotStep, 0);
}

eng::Sprite* HelloWorld::createCardSprite(int code) {
    eng::Sprite* card = eng::Sprite::createWithSpriteFrameName(getCardName(code) + ".png");
    if (!card) return nullptr;
    card->setAnchorPoint({0, 1});
    card->setTag(code);
    return card;
}
