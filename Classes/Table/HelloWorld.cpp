// The card table: construction, scene build, layout values, the deal, position helpers.
#include "HelloWorld.h"

#include "DesktopPlay.h"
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
// At the normal pace: from the deal to the shuffle's sound, and from there to the cards' flights.
constexpr float kShuffleDelay = 0.3f;
constexpr float kDealDelay = 0.8f;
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
    controller.options = DesktopPlay::options();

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
    addChild(cardLayer);
    keyboard.build(
        this, {[this](const PlayInput& in) { return play(in); },
               [this](const TableOutcome& outcome) { show(outcome); },
               [this] { settingsBottomMenuCB(Global::GetInstance()->getString("Common_Help")); },
               [this] { gameCB(nullptr); }, [this](const eng::Node* node) { return screens.covers(node); },
               [this] { saveAndExitGame(); }, [this] { return hintedMove(); }, [this] { winTap(); }});
    effectLayer = eng::Node::create();
    addChild(effectLayer);
    cards.attach(cardLayer, effectLayer, winSize, [this] { play(PlayInput::landed()); });
    celebration.attach(this, effectLayer, winSize, cardSize, [this](int score, int seconds, int moves) {
        if (screens.winScreen) screens.winScreen(score, seconds, moves);
    });
    input.setActions({[this](const PlayInput& in) { return play(in); },
                      [this](const TableOutcome& outcome) { show(outcome); }, [this] { status.toggle(); },
                      [this] { winTap(); }});
    hint.build(this,
               {[this] { rollBack(); }, [this](const eng::Node* node) { return screens.covers(node); }});
    statistics.build(this,
                     {[this] { reset(); }, [this](const eng::Node* node) { return screens.covers(node); },
                      [this] {
                          if (screens.statistics) screens.statistics();
                      }});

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

std::optional<TableKeyboard::HintedMove> HelloWorld::hintedMove() const {
    const std::optional<SolverMove>& shown = hint.shown();
    if (!shown) return std::nullopt;
    const PileRef from{shown->source == SolverMove::FromCell ? PileRef::Cell : PileRef::Column, shown->index};
    return TableKeyboard::HintedMove{from, shown->code, shown->count, shown->to};
}

void HelloWorld::cancelPendingDeal() {
    unschedule(kShuffleKey);
    unschedule(kDealKey);
}

void HelloWorld::reset() {
    if (statistics.askBeforeDeal()) return;
    cancelPendingDeal();
    clearCardAndStatus();

    FreeCellDealer dealer(Global::GetInstance()->curGameCode);
    state.columns = layDeckIntoColumns(dealer);

    status.showGameNumber(Global::GetInstance()->curGameCode);

    session.startDeal();
    save();
    if (controller.options.paced(kShuffleDelay) <= 0) {
        // No animations: the cards are dealt in their places at once, with the deal's sound.
        dealSch(0);
        return;
    }
    scheduleOnce([this](float dt) { shuffleSch(dt); }, controller.options.paced(kShuffleDelay), kShuffleKey);
}

void HelloWorld::dealSch(float) {
    Utility::playSFX("deal.wav", false, 0.8f, 1.0f);
    cards.dealColumns();
}

void HelloWorld::shuffleSch(float) {
    Utility::playSFX("shuffle1.wav", false, 0.8f, 1.0f);
    scheduleOnce([this](float dt) { dealSch(dt); }, controller.options.paced(kDealDelay), kDealKey);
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
