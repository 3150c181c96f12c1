// The card table scene: owns the piles, the game session and the parts that show and drive them.
#pragma once

#include "CardView.h"
#include "GameCodes.h"
#include "GameSession.h"
#include "TableHint.h"
#include "TableInput.h"
#include "TableKeyboard.h"
#include "TableLayout.h"
#include "TableScreens.h"
#include "TableState.h"
#include "TableStatistics.h"
#include "TableStatusBar.h"
#include "WinCelebration.h"

#include "EventListener.h"
#include "Layer.h"
#include "Ref.h"
#include "Touch.h"
#include "Types.h"

#include <string>
#include <vector>

namespace eng {
class Label;
class Scene;
class Sprite;
} // namespace eng
class MenuAdvance;

class HelloWorld : public eng::Layer {
  public:
    // ---- layout constants ----
    static constexpr float kSlotStep = TableLayout::kSlotStep;
    static constexpr float kRowStep = TableLayout::kRowStep;
    static constexpr float kSqueezedRowStep = TableLayout::kSqueezedRowStep;
    static constexpr float kColumnsBelowTop = TableLayout::kColumnsBelowTop;
    static constexpr float kSlotRectWidth = TableLayout::kSlotRectWidth;
    static constexpr float kSlotRectHeight = TableLayout::kSlotRectHeight;
    static constexpr float kDragThresholdSquared = 81.0f;
    static constexpr int kFlightActionTag = 1001;
    static constexpr int kWinScreenTag = 2003;
    static constexpr int kTapToContinueTag = 2032;
    static constexpr int kStatusMenuTag = 2032;
    static constexpr int kSparklesPerSuit = 64;
    static constexpr float kBandHeight = 90.0f;
    static constexpr float kStatusHiddenY = 32.0f;

    // Button tags of the status menu.
    enum StatusButton { kButtonSettings = 1, kButtonGame = 2, kButtonUndo = 3, kButtonComplete = 4 };

    // gameState values.
    enum {
        kStateNoGame = GameSession::kStateNoGame,
        kStatePlaying = GameSession::kStatePlaying,
        kStateAutoCompleting = GameSession::kStateAutoCompleting,
        kStateWon = GameSession::kStateWon
    };

    // A scene holding a new table, or null when the table cannot be built.
    static eng::Scene* createScene();
    // Construct, then build; null when the build fails.
    static HelloWorld* create();
    // The table in play, or null.
    static HelloWorld* getClassInstance();
    ~HelloWorld() override;

    // ---- deal and positions (HelloWorld.cpp) ----
    void reset();
    void shuffleSch(float dt);
    void dealSch(float dt);
    // A card sprite's name holds the place it is flying to, so it is known before it lands.
    static void setNodeItsTarPos(eng::Node* node, const eng::Vec2& point) {
        CardView::setNodeItsTarPos(node, point);
    }
    static eng::Vec2 getNodeItsTarPos(eng::Node* node) { return CardView::getNodeItsTarPos(node); }
    eng::Sprite* findCardSp(int code) const { return cards.findCardSp(code); }
    std::vector<eng::Sprite*> getAvailEffectSp(const std::string& name, int n) const {
        return cards.getAvailEffectSp(name, n);
    }
    // Top-left corner of row `row` of column `column` for cards of the measured card size.
    eng::Vec2 laidPosition(int column, int row) const;
    eng::Vec2 laidPosition(int column, int row, const eng::Size& size) const;
    eng::Vec2 foundationSlotPosition(int index) const;
    eng::Vec2 cellSlotPosition(int index) const;
    float columnCentreX(int column) const;
    // A card sprite as every pile shows it: its picture, anchor top-left, tag = code.
    static eng::Sprite* createCardSprite(int code) { return CardView::createCardSprite(code); }
    // Creates the sprites of every card of the piles at their places, without animation (a restored
    // game); foundations bottom card first, then free cells, then columns row by row.
    void layOutCards() { cards.layOutCards(); }
    // A draw of effectRandom, low..high inclusive.
    int effectInt(int low, int high) const;

    // ---- queries (forwarded to the piles) ----
    int cardInFoundationIndex(int code) const { return state.cardInFoundationIndex(code); }
    int cardInCellIndex(int code) const { return state.cardInCellIndex(code); }
    IntPoint cardInTableauIndex(int code) const { return state.cardInTableauIndex(code); }
    bool isCardInTableauInSeq(const IntPoint& point) const { return state.isCardInTableauInSeq(point); }
    int howManyCardsCanMoveInOnceSuperMove(int column) const {
        return state.howManyCardsCanMoveInOnceSuperMove(column);
    }

    // ---- moves (HelloWorldMoves.cpp) ----
    // Each carries out the whole move of the carried cards on the piles (off their source, onto the
    // destination; with record, the move record joins the history), sets landingPosition for
    // moveAndFreeSelCards, marks a foundation landing and scores it. False, changing nothing, when the
    // rules refuse the move or the wrong number of cards is carried (cells and foundations take one).
    bool moveSelCardToCell(int index, bool record = true);
    bool moveSelCardToFoundation(int index, bool record = true);
    bool moveSelCardsToTableau(int index, bool record = true);
    // The one of the three above that the pile's kind names; false for no pile.
    bool moveSelection(const PileRef& to);
    // Flies every carried card to landingPosition (50 lower for each next card) and empties selection.
    void moveAndFreeSelCards() { cards.moveAndFreeSelCards(); }
    // End of every card flight: drawing order back, and for a foundation landing the chime and sparkles.
    void zOrderZeroCB(eng::Node* card) { cards.zOrderZeroCB(card); }
    void effecOverCB(eng::Node* sprite) { cards.effecOverCB(sprite); }
    void sparkleBurst(eng::Node* card) { cards.sparkleBurst(card); }

    // ---- touch (TableInput) ----
    bool onTouchBegan(eng::Touch* touch) { return input.onTouchBegan(touch); }
    void onTouchMoved(eng::Touch* touch) { input.onTouchMoved(touch); }
    void onTouchEnded(eng::Touch* touch) { input.onTouchEnded(touch); }
    void onTouchCancelled(eng::Touch* touch) { input.onTouchCancelled(touch); }
    // Lets go of the followed touch; carried cards fly back to where they were picked up.
    void releaseTrackedTouch() { input.releaseTrackedTouch(); }
    // The card lying on top under a point (cards with a running action are skipped), or null.
    eng::Sprite* cardUnderPoint(const eng::Vec2& point) const { return cards.cardUnderPoint(point); }
    // Squeezes a column's covered cards together, or spreads them again.
    void squeezeOrSpreadColumn(int column, int row) { cards.squeezeOrSpreadColumn(column, row); }

    // ---- undo (HelloWorldUndo.cpp) ----
    void rollBack();

    // ---- status bar (TableStatusBar), clock and frame step (HelloWorldStatus.cpp) ----
    void refreshStatusMenu() { status.refresh(); }
    void moveStatus(bool show) { status.move(show); }
    void clearCardAndStatus();
    void update(float dt) override;
    double secondsUntilUpdate() const override;
    void setScoreText(const std::string& text);
    void setMovesText(const std::string& text);
    void showElapsedTime() { status.showClock(session.seconds()); }

    // ---- automatic play (HelloWorldAuto.cpp), menus and keys (HelloWorldMenus.cpp), saving
    // (HelloWorldSave.cpp) and the win (WinCelebration) ----
    void checkAutoCom();
    void autoComBottomMenuCB(const std::string& text);
    void autoCom();
    void autoComSch(float dt);
    void gameCB(eng::Ref* sender);
    void gameBottomMenuCB(const std::string& text);
    void settingsCB(eng::Ref* sender);
    void settingsBottomMenuCB(const std::string& text);
    void onKeyReleased(eng::KeyCode key);
    void exitSch(float dt);
    void saveAndExitGame();
    void onDidEnterBackground(eng::Ref* sender);
    void save();
    // Lays out the game of "save.adv"; false when there is none.
    bool restore();
    void goDesktopEffect() { celebration.goDesktopEffect(); }
    void cardsRotationEt() { celebration.cardsRotationEt(); }
    void winJumpOverCB() { celebration.winJumpOverCB(); }
    // One frame of the win celebration (gameState 3).
    void winSequenceStep(float dt) { celebration.step(dt); }
    // The tap of gameState 3: opens the win screen once the tap-to-continue text is up.
    void winTap() { celebration.tap(); }

    // ---- game state ----
    TableState state; // foundations, freeCells, columns, history
    // Score, moves, clock, combo, the game's state and the offer; the names below are its fields.
    GameSession session;
    TableLayout layout;
    // Draws of the card effects (sparkles, celebration); a test may supply a fixed one.
    GameCodes::RandomSource effectRandom;
    int& gameState = session.gameState;
    bool& autoCompleteOffered = session.autoCompleteOffered;
    bool& undoGuard = session.undoGuard;
    bool& moveNotCounted = session.moveNotCounted;
    bool& timerRunning = session.timerRunning;
    float& elapsedSeconds = session.elapsedSeconds;
    std::string& scoreText = session.scoreText;
    std::string& movesText = session.movesText;
    int& comboCount = session.comboCount;
    float& comboTimer = session.comboTimer;
    int& harpCount = session.harpCount;
    // The carried cards, top to bottom.
    std::vector<eng::Sprite*> selection;
    bool exitArmed = false;

    // ---- the parts of the scene ----
    CardView cards{*this};
    TableStatusBar status{*this};
    TableInput input{*this};
    TableKeyboard keyboard{*this};
    WinCelebration celebration{*this};
    TableHint hint{*this};
    TableStatistics statistics{*this};
    // What the app opens over the table.
    TableScreens screens;

    eng::RefPtr<eng::Touch>& trackedTouch = input.trackedTouch;
    eng::Vec2& touchStart = input.touchStart;
    bool& dragged = input.dragged;
    eng::Vec2& landingPosition = cards.landingPosition;
    int& celebrationSuit = celebration.celebrationSuit;
    float& winElapsed = celebration.winElapsed;
    eng::Vec2& winCentre = celebration.winCentre;
    bool& winPhaseFlag = celebration.winPhaseFlag;
    bool& jumpDirection = celebration.jumpDirection;
    bool& winLayerShown = celebration.winLayerShown;
    std::vector<eng::Sprite*>& rotatingCards = celebration.rotatingCards;
    float& rotationStep = celebration.rotationStep;

    // ---- layout ----
    float tableTop = 0;
    float columnsTop = 0;
    eng::Vec2 foundationOrigin;
    eng::Vec2 cellOrigin;
    eng::Size cardSize;
    eng::Size winSize;

    // ---- nodes ----
    eng::Node* cardLayer = nullptr;
    eng::Node* effectLayer = nullptr;
    eng::Node*& statusBar = status.statusBar;
    MenuAdvance*& statusMenu = status.statusMenu;
    eng::Label*& gameNumberLabel = status.gameNumberLabel;
    eng::Label*& scoreLabel = status.scoreLabel;
    eng::Label*& timeLabel = status.timeLabel;
    eng::Label*& movesLabel = status.movesLabel;

  protected:
    HelloWorld();
    friend class eng::Node; // for createInitialised
    bool init() override;

  private:
    static eng::Vec2 toVec(const LayoutPoint& point) { return {point.x, point.y}; }
    bool placeSelection(const PileRef& to, bool record);
    void cancelPendingDeal();
    static HelloWorld* s_instance;
    eng::TouchListener* touchListener_ = nullptr;
    eng::KeyListener* keyListener_ = nullptr;
};
