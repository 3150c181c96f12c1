// The card table: construction, scene build, layout values, the deal, position helpers.
#include "HelloWorld.h"

#include "CardCodes.h"
#include "DesktopPlay.h"
#include "FreeCellDealer.h"
#include "Global.h"
#include "LandscapeLayout.h"
#include "MenuAdvance.h"
#include "StartupResources.h"
#include "Utility.h"

#include "Director.h"
#include "DrawNode.h"
#include "EventDispatcher.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "Scene.h"
#include "Sprite.h"
#include "SpriteFrame.h"
#include "SpriteFrameCache.h"
#include "TouchHandlers.h"
#include "View.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

namespace {
// These names tie each delayed step to its cancellation: cancelPendingDeal can stop a shuffle or a
// deal only while it uses the same key that scheduled it.
constexpr const char* kShuffleKey = "shuffleSch";
constexpr const char* kDealKey = "dealSch";
// Position s gives both a suit's picture and its sparkles' name, so 0 leads to "par_c.png" and
// sprites named "c".
constexpr const char* kSuitLetters = "cdhs";
// At the normal pace: from the deal to the shuffle's sound, and from there to the cards' flights.
constexpr float kShuffleDelay = 0.3f;
constexpr float kDealDelay = 0.8f;
// The pages' pictures: pixels per unit at the portrait table's card width.
constexpr float kPagesDensity = 4.5f;
// One key for every delayed page load, so that a newer resize can cancel the load an earlier one
// left waiting.
constexpr const char* kPagesKey = "cardPages";
constexpr float kPagesDelay = 0.25f;
bool g_wideTable = false;
} // namespace

// The flag belongs to the program, not to one table. init reads it while making the slots and
// layOutForWindow while choosing the layout, so it has to be set before a table is created.
void HelloWorld::setWideTable(bool on) {
    g_wideTable = on;
    StartupResources::useCardPages(on);
}

bool HelloWorld::wideTable() {
    return g_wideTable;
}

HelloWorld* HelloWorld::s_instance = nullptr;

HelloWorld::HelloWorld() {
    state.freeCells.fill(-1);
    keyListener_ = eng::KeyListener::create();
    keyListener_->onKeyReleased = [this](eng::KeyCode key) { onKeyReleased(key); };
    keyListener_->onKeyPressed = [this](eng::KeyCode key) { keyboard.onKeyPressed(key); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyListener_,
                                                                                               this);
    // Both observers capture this, so the destructor has to remove them under the same names. A
    // new notification here needs its removal there.
    eng::NotificationCenter::getInstance()->addObserver(
        this, "Notification_DidEnterBackground", [this](eng::Ref* sender) { onDidEnterBackground(sender); });
    eng::NotificationCenter::getInstance()->addObserver(this, eng::View::kResizedNotification,
                                                        [this](eng::Ref*) {
                                                            // The observer exists from construction, but the
                                                            // layers come only in init. slotLayer is made before
                                                            // cardLayer, so this one test covers both layers
                                                            // that the layout uses without a check.
                                                            if (cardLayer) layOutForWindow();
                                                        });
    s_instance = this;
}

HelloWorld::~HelloWorld() {
    // A newer table may already have taken the pointer, for instance when it is built before the
    // old one is destroyed. Clearing it without this test would lose the live table.
    if (s_instance == this) s_instance = nullptr;
    eng::NotificationCenter::getInstance()->removeObserver(this, "Notification_DidEnterBackground");
    eng::NotificationCenter::getInstance()->removeObserver(this, eng::View::kResizedNotification);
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
    // A source supplied earlier, such as a test's fixed one, is kept.
    if (!effectRandom) effectRandom = &Utility::randomInt;

    if (eng::Sprite* bg = eng::Sprite::createWithSpriteFrameName("bg.png")) {
        // The picture hangs from the middle of the top edge, so any difference between its height
        // and the window's shows at the bottom.
        bg->setAnchorPoint({0.5f, 1.0f});
        bg->setPosition(winSize.width * 0.5f, winSize.height);
        addChild(bg);
    }
    // The slots, placed by layOutForWindow: foundations 0-3, free cells 4-7, columns 8-15.
    slotLayer = eng::Node::create();
    addChild(slotLayer);
    for (int i = 0; i < 16; ++i) {
        eng::Sprite* slot = eng::Sprite::createWithSpriteFrameName(i < 4 ? "foundation.png" : "freecell.png");
        // The wide table's slots come with its card pages, loaded once the table is laid out.
        if (!slot && g_wideTable) slot = eng::Sprite::create();
        if (slot) {
            slot->setAnchorPoint({0, 1});
            // The tag is how later code knows a slot: layOutForWindow works out its place from it,
            // and showCardPictures its picture.
            slot->setTag(i);
            slotLayer->addChild(slot);
        }
    }

    cardLayer = eng::Node::create();
    // A card carried over the felt beside the table stays in sight.
    cardLayer->setShownAcrossWindow(true);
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
    // cardSize has not been worked out at this point. layOutForWindow passes the real one on
    // through celebration.resize before init ends.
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

    // Makes a pool of up to 4 x 64 = 256 hidden sparkles, so that effects can reuse sprites. They
    // are told apart by suit through their names. If a suit's picture is missing, the break skips
    // that suit alone and the table still opens.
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
    // Has to follow the building of the layers and parts, which it positions, and come before
    // restore or reset, whose cards need the layout's places.
    layOutForWindow();

    // With no saved game, a player who has no played codes gets a first game dealt at once.
    // Otherwise nothing is dealt here and the status bar is moved into view.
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

// Turns the solver's description of the shown hint into the keyboard's. Any source other than
// FromCell is taken as a column, and with no hint shown there is no move.
std::optional<TableKeyboard::HintedMove> HelloWorld::hintedMove() const {
    const std::optional<SolverMove>& shown = hint.shown();
    if (!shown) return std::nullopt;
    const PileRef from{shown->source == SolverMove::FromCell ? PileRef::Cell : PileRef::Column, shown->index};
    return TableKeyboard::HintedMove{from, shown->code, shown->count, shown->to};
}

// Either step may be the one waiting, so both are cancelled. Left alone, an old step would play
// its sound and start flights over the next deal.
void HelloWorld::cancelPendingDeal() {
    unschedule(kShuffleKey);
    unschedule(kDealKey);
}

void HelloWorld::reset() {
    // When the statistics part asks first, nothing has been touched yet and the current game stays
    // as it is. The callback given to it in init can call reset again later.
    if (statistics.askBeforeDeal()) return;
    cancelPendingDeal();
    clearCardAndStatus();

    FreeCellDealer dealer(Global::GetInstance()->curGameCode);
    state.columns = layDeckIntoColumns(dealer);

    status.showGameNumber(Global::GetInstance()->curGameCode);

    // The session starts and the game is saved before any card flies, so the save does not depend
    // on the delayed steps below being reached.
    session.startDeal();
    save();
    if (controller.options.paced(kShuffleDelay) <= 0) {
        // No animations: the cards are dealt in their places at once, with the deal's sound.
        dealSch(0);
        return;
    }
    // Starts a chain: shuffleSch plays its sound and schedules dealSch. At the normal pace the
    // cards leave 0.3 + 0.8 = 1.1 seconds after reset.
    scheduleOnce([this](float dt) { shuffleSch(dt); }, controller.options.paced(kShuffleDelay), kShuffleKey);
}

// Only shows the deal: the columns were filled in reset. The time argument is unused, which is why
// reset can pass 0 when it skips the delays.
void HelloWorld::dealSch(float) {
    Utility::playSFX("deal.wav", false, 0.8f, 1.0f);
    cards.dealColumns();
}

void HelloWorld::shuffleSch(float) {
    Utility::playSFX("shuffle1.wav", false, 0.8f, 1.0f);
    scheduleOnce([this](float dt) { dealSch(dt); }, controller.options.paced(kDealDelay), kDealKey);
}

// The pages count as loaded when the cache still holds the very frame object remembered at the
// last load, and the width matches. A frame replaced in the cache fails the pointer test. The
// exact float comparison works because the width is stored unchanged.
bool HelloWorld::pagesLoadedAt(float cardWidth) const {
    return pagesFrame_ &&
           pagesFrame_.get() == eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("1c.png") &&
           pagesCardWidth_ == cardWidth;
}

// Density falls as cards widen, which makes the same pixels cover more units: at kSlotRectWidth it
// is 4.5, at twice that width 2.25.
void HelloWorld::loadCardPages(float cardWidth) {
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    // Drawn at the window's scale, the pictures come out the card's width in whole pixels.
    const float density = kPagesDensity * kSlotRectWidth / cardWidth;
    for (const char* page : StartupResources::kCardPages)
        frames->addSpriteFramesAtDensity(page, density);
    // Fetched after the pages are added, so it is the new frame. Holding a reference keeps the
    // object alive, so no later frame can turn up at the same address and pass for it.
    pagesFrame_ = frames->getSpriteFrameByName("1c.png");
    pagesCardWidth_ = cardWidth;
}

void HelloWorld::showCardPictures(bool repicture) {
    // Until the pictures at the new size are loaded the old ones are drawn scaled to it.
    const float scale = pagesCardWidth_ > 0 && !repicture ? cardSize.width / pagesCardWidth_ : 1.0f;
    // With pages loaded for cards 40 units wide and a layout that now wants 50, the old pictures
    // are drawn at 1.25. Once new pages are in, the scale is 1 again. Without the wide table it
    // stays 1.
    pictureScale_ = g_wideTable ? scale : 1.0f;
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    for (eng::Node* child : slotLayer->getChildren()) {
        // The cast relies on slotLayer holding nothing but sprites, as init fills it.
        auto* slot = static_cast<eng::Sprite*>(child);
        if (repicture)
            if (eng::SpriteFrame* f =
                    frames->getSpriteFrameByName(slot->getTag() < 4 ? "foundation.png" : "freecell.png"))
                slot->setSpriteFrame(f);
        slot->setScale(pictureScale_);
    }
    for (eng::Node* child : cardLayer->getChildren()) {
        auto* card = static_cast<eng::Sprite*>(child);
        if (repicture)
            if (eng::SpriteFrame* f = frames->getSpriteFrameByName(getCardName(card->getTag()) + ".png"))
                card->setSpriteFrame(f);
        // A card with a running action keeps the scale it has, so a flight or the celebration is
        // not disturbed. layOutForWindow stops the actions of the cards it places before it calls
        // this, so those do get the new scale.
        if (card->getNumberOfRunningActions() == 0) card->setScale(pictureScale_);
    }
}

void HelloWorld::layOutForWindow() {
    eng::View* view = eng::Director::getInstance()->getView();
    // Without a view both sizes are 0 and the portrait table is laid out.
    const auto pw = static_cast<float>(view ? view->getPixelWidth() : 0);
    const auto ph = static_cast<float>(view ? view->getPixelHeight() : 0);
    // Stays null for the portrait table. It is set only when there is a view, so the code below
    // may use view without a check wherever wide is set.
    std::shared_ptr<const LandscapeLayout> wide;
    if (g_wideTable && view && LandscapeLayout::suits(pw, ph))
        wide = std::make_shared<LandscapeLayout>(pw, ph, view->getScale());
    // The card pages are loaded at the start at once; after a resize a moment later, so a window
    // dragged to another size loads them only once it stays at one.
    bool repicture = false;
    if (g_wideTable) {
        const float want = wide ? wide->cardWidth() : kSlotRectWidth;
        // A load still waiting was meant for an earlier window size, so it is dropped before this
        // size is considered.
        unschedule(kPagesKey);
        if (!pagesFrame_ ||
            pagesFrame_.get() != eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("1c.png")) {
            loadCardPages(want);
            repicture = true;
        } else if (!pagesLoadedAt(want)) {
            // The width is captured by value for the later call. Until then the cards are already
            // in their new places, with the old pictures scaled to fit.
            scheduleOnce(
                [this, want](float) {
                    loadCardPages(want);
                    showCardPictures(true);
                },
                kPagesDelay, kPagesKey);
        }
        if (view) view->setSceneAcrossWidth(wide != nullptr);
    }

    // The portrait table's card size is measured: the column bases are laid out with it (the
    // desktop's pages hold it at the design's size).
    if (!wide) {
        eng::Sprite* probe = g_wideTable ? nullptr : eng::Sprite::createWithSpriteFrameName("1c.png");
        cardSize = probe ? probe->getContentSize() : eng::Size(kSlotRectWidth, kSlotRectHeight);
    }
    layout = TableLayout(winSize.width, winSize.height, cardSize.width, cardSize.height);
    // The geometry read next depends on this choice, and cardSize is then taken from it, replacing
    // the measured size above.
    controller.useGeometry(wide);
    const TableGeometry& g = controller.geometry();
    cardSize = eng::Size(g.cardWidth(), g.cardHeight());
    tableTop = layout.tableTop();
    columnsTop = layout.columnsTop();
    foundationOrigin = toVec(layout.foundationOrigin());
    cellOrigin = toVec(layout.cellOrigin());
    tableOrigin = wide ? view->getWindowRect().origin : eng::Vec2(0, 0);
    // The status buttons take touches within the table, so cards beside the design area reach it.
    const eng::Rect scene = view ? view->getSceneRect() : eng::Rect(0, 0, winSize.width, winSize.height);
    if (statusMenu) statusMenu->activeArea = scene;
    status.spanBand(scene.getMinX(), scene.size.width);

    // These layers move together, so a position from the geometry means the same point in each.
    // The ring or the blink layer may be null.
    for (eng::Node* node :
         {slotLayer, cardLayer, effectLayer, static_cast<eng::Node*>(keyboard.ring()), hint.blinkLayer()})
        if (node) node->setPosition(tableOrigin);
    for (eng::Node* child : slotLayer->getChildren()) {
        // Tags map back to piles by subtraction: 2 is foundation 2, 5 is free cell 1 and 11 is
        // column 3.
        const int i = child->getTag();
        child->setPosition(toVec(i < 4   ? g.foundationSlotPosition(i)
                                 : i < 8 ? g.cellSlotPosition(i - 4)
                                         : g.columnSlotPosition(i - 8)));
    }
    const eng::Size window(g.windowWidth(), g.windowHeight());
    cards.attach(cardLayer, effectLayer, window, [this] { show(controller.landed()); });
    celebration.resize(window, cardSize);

    // Cards in hand go back; every card takes its picture at the new size and lies at its place (the
    // won table's cards go on with the celebration).
    if (trackedTouch) releaseTrackedTouch();
    keyboard.onPress();
    for (eng::Node* card : cardLayer->getChildren()) {
        if (gameState == kStateWon) break;
        const std::optional<LayoutPoint> place = controller.placeOf(card->getTag());
        if (!place) continue;
        // A flight still running would carry the card on to its place in the old layout. Stopping
        // it also skips the end of the flight, so the drawing order is put back by hand.
        card->stopAllActions();
        card->setLocalZOrder(0);
        card->setPosition(toVec(*place));
        // The target kept in the sprite's name has to move with the card, or those who read it
        // would get the old place.
        setNodeItsTarPos(card, toVec(*place));
    }
    // Comes after the loop because cards with running actions are not rescaled.
    showCardPictures(repicture);
    keyboard.refresh();
    if (g_wideTable && view)
        eng::log("table: %s for %dx%d, cards %d pixels wide", wide ? "wide" : "portrait",
                 view->getPixelWidth(), view->getPixelHeight(),
                 static_cast<int>(std::lround(cardSize.width * view->getScale())));
}

float HelloWorld::columnCentreX(int column) const {
    const TableGeometry& g = controller.geometry();
    return g.columnSlotPosition(column).x + g.cardWidth() * 0.5f;
}

// Row may be one past the end, the place of a card about to arrive: in a column of 5, row 5 is
// worked out as if the column held 6. A column outside 0 to 7 counts as empty.
eng::Vec2 HelloWorld::laidPosition(int column, int row) const {
    const int length = column >= 0 && column < 8 ? static_cast<int>(state.columns[column].size()) : 0;
    return toVec(controller.geometry().cardPosition(column, row, {std::max(length, row + 1), 0}));
}

// Asks the portrait layout directly, with the caller's card size, while the overload above follows
// the geometry in use.
eng::Vec2 HelloWorld::laidPosition(int column, int row, const eng::Size& size) const {
    return toVec(layout.laidPosition(column, row, size.width, size.height));
}

eng::Vec2 HelloWorld::foundationSlotPosition(int index) const {
    return toVec(controller.geometry().foundationSlotPosition(index));
}

eng::Vec2 HelloWorld::cellSlotPosition(int index) const {
    return toVec(controller.geometry().cellSlotPosition(index));
}

// scoreText is a reference to the session's field, so this changes the session's text as well as
// the label. setMovesText works the same way.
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
