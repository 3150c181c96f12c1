// The card table: construction, scene build, layout values, the deal, position helpers.
#include "HelloWorld.h"

#include "FreeCellDealer.h"
#include "Global.h"
#include "Utility.h"

#include "Director.h"
#include "EventDispatcher.h"
#include "NotificationCenter.h"
#include "Scene.h"
#include "Sprite.h"
#include "TouchHandlers.h"

#include <cstdio>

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
    keyListener_->onKeyPressed = [this](eng::KeyCode key) { keyboard.onKeyPressed(key); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyListener_,
                                                                                               this);
    eng::NotificationCenter::getInstance()->addObserver(
        this, "Notification_DidEnterBackground", [this](eng::Ref* sender) { onDidEnterBackground(sender); });
    s_instance = this;
}

HelloWorld::~HelloWorld() {
    if (s_instance == this) s_instance = nullptr;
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
    if (!effectRandom) effectRandom = &Utility::randomInt;

    // The card size is measured first: the column bases are laid out with it.
    eng::Sprite* probe = eng::Sprite::createWithSpriteFrameName("1c.png");
    cardSize = probe ? probe->getContentSize() : eng::Size(kSlotRectWidth, kSlotRectHeight);
    layout = TableLayout(winSize.width, winSize.height, cardSize.width, cardSize.height);
    tableTop = layout.tableTop();
    columnsTop = layout.columnsTop();

    if (eng::Sprite* bg = eng::Sprite::createWithSpriteFrameName("bg.png")) {
        bg->setAnchorPoint({0.5f, 1.0f});
        bg->setPosition(winSize.width * 0.5f, tableTop);
        addChild(bg);
    }

    foundationOrigin = toVec(layout.foundationOrigin());
    cellOrigin = toVec(layout.cellOrigin());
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
    // A card carried over the felt beside the table stays in sight.
    cardLayer->setShownAcrossWindow(true);
    addChild(cardLayer);
    keyboard.build(this, {[this](const PlayInput& in) { return play(in); },
                          [this](const TableOutcome& outcome) { show(outcome); },
                          [this] { settingsBottomMenuCB(Global::GetInstance()->getString("Common_Help")); },
                          [this] { gameCB(nullptr); },
                          [this](const eng::Node* node) { return screens.covers(node); }});
    effectLayer = eng::Node::create();
    addChild(effectLayer);
    cards.attach(cardLayer, effectLayer, winSize, [this] { show(controller.landed()); });
    celebration.attach(this, effectLayer, winSize, cardSize, [this](int score, int seconds, int moves) {
        if (screens.winScreen) screens.winScreen(score, seconds, moves);
    });
    input.setActions({[this](const PlayInput& in) { return play(in); },
                      [this](const TableOutcome& outcome) { show(outcome); }, [this] { status.toggle(); },
                      [this] { winTap(); }});
    hint.build();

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

    status.build(this, winSize,
                 {[this](eng::Ref* sender) { settingsCB(sender); },
                  [this](eng::Ref* sender) { gameCB(sender); }, [this] { rollBack(); },
                  [this] { autoCom(); }});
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

    status.showGameNumber(Global::GetInstance()->curGameCode);

    scheduleOnce([this](float dt) { shuffleSch(dt); }, 0.3f, kShuffleKey);
    session.startDeal();
    save();
}

void HelloWorld::dealSch(float) {
    Utility::playSFX("deal.wav", false, 0.8f, 1.0f);
    cards.dealColumns();
}

void HelloWorld::shuffleSch(float) {
    Utility::playSFX("shuffle1.wav", false, 0.8f, 1.0f);
    scheduleOnce([this](float dt) { dealSch(dt); }, 0.8f, kDealKey);
}

float HelloWorld::columnCentreX(int column) const {
    return layout.columnCentreX(column);
}

eng::Vec2 HelloWorld::laidPosition(int column, int row) const {
    return toVec(layout.laidPosition(column, row));
}

eng::Vec2 HelloWorld::laidPosition(int column, int row, const eng::Size& size) const {
    return toVec(layout.laidPosition(column, row, size.width, size.height));
}

eng::Vec2 HelloWorld::foundationSlotPosition(int index) const {
    return toVec(layout.foundationSlotPosition(index));
}

eng::Vec2 HelloWorld::cellSlotPosition(int index) const {
    return toVec(layout.cellSlotPosition(index));
}

void HelloWorld::setScoreText(const std::string& text) {
    scoreText = text;
    status.showScore(text);
}

void HelloWorld::setMovesText(const std::string& text) {
    movesText = text;
    status.showMoves(text);
}

int HelloWorld::effectInt(int low, int high) const {
    return cards.effectInt(low, high);
}
