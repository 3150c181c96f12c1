// The card table scene: piles, card sprites and their flights, touch play, undo and the status bar.
#pragma once

#include "TableLink.h"
#include "TableState.h"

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

class HelloWorld : public eng::Layer, public TableLink {
  public:
    // ---- layout constants ----
    static constexpr float kSlotStep = 73.6f;        // between slots of the foundation and free-cell rows
    static constexpr float kRowStep = 50.0f;         // between cards of a column
    static constexpr float kSqueezedRowStep = 22.0f; // covered cards of a squeezed column
    static constexpr float kColumnsBelowTop = 196.0f;
    static constexpr float kSlotRectWidth = 72.0f; // drop-target size of an empty slot
    static constexpr float kSlotRectHeight = 100.0f;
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
    enum { kStateNoGame = 0, kStatePlaying = 1, kStateAutoCompleting = 2, kStateWon = 3 };

    // A scene holding a new table, or null when the table cannot be built.
    static eng::Scene* createScene();
    // Construct, then build; null when the build fails.
    static HelloWorld* create();
    // The table in play, or null.
    static HelloWorld* getClassInstance();
    ~HelloWorld() override;

    // ---- deal and positions (HelloWorld.cpp) ----
    void reset() override;
    void shuffleSch(float dt);
    void dealSch(float dt);
    // A card sprite's name holds the place it is flying to, so it is known before it lands.
    static void setNodeItsTarPos(eng::Node* node, const eng::Vec2& point);
    static eng::Vec2 getNodeItsTarPos(eng::Node* node);
    eng::Sprite* findCardSp(int code) const;
    std::vector<eng::Sprite*> getAvailEffectSp(const std::string& name, int n) const;
    // Top-left corner of row `row` of column `column` for cards of the measured card size.
    eng::Vec2 laidPosition(int column, int row) const;
    eng::Vec2 laidPosition(int column, int row, const eng::Size& size) const;
    eng::Vec2 foundationSlotPosition(int index) const;
    eng::Vec2 cellSlotPosition(int index) const;
    float columnCentreX(int column) const;
    // A card sprite as every pile shows it: its picture, anchor top-left, tag = code.
    static eng::Sprite* createCardSprite(int code);
    // Creates the sprites of every card of the piles at their places, without animation (a restored
    // game); foundations bottom card first, then free cells, then columns row by row.
    void layOutCards();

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
    // Flies every carried card to landingPosition (50 lower for each next card) and empties selection.
    void moveAndFreeSelCards();
    // End of every card flight: drawing order back, and for a foundation landing the chime and sparkles.
    void zOrderZeroCB(eng::Node* card);
    void effecOverCB(eng::Node* sprite);
    void sparkleBurst(eng::Node* card);

    // ---- touch (HelloWorldTouch.cpp) ----
    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);
    void onTouchCancelled(eng::Touch* touch);
    // Lets go of the followed touch; carried cards fly back to where they were picked up.
    void releaseTrackedTouch();
    // The card lying on top under a point (cards with a running action are skipped), or null.
    eng::Sprite* cardUnderPoint(const eng::Vec2& point) const;
    // Squeezes a column's covered cards together, or spreads them again.
    void squeezeOrSpreadColumn(int column, int row);

    // ---- undo (HelloWorldUndo.cpp) ----
    void rollBack();

    // ---- status bar, clock and frame step (HelloWorldStatus.cpp) ----
    void refreshStatusMenu();
    void moveStatus(bool show) override;
    void clearCardAndStatus() override;
    void update(float dt) override;
    void setScoreText(const std::string& text);
    void setMovesText(const std::string& text);
    void showElapsedTime();

    // ---- automatic play (HelloWorldAuto.cpp), menus and keys (HelloWorldMenus.cpp), saving
    // (HelloWorldSave.cpp) and the win (HelloWorldWin.cpp) ----
    void checkAutoCom();
    void autoComBottomMenuCB(std::string text);
    void autoCom();
    void autoComSch(float dt);
    void gameCB(eng::Ref* sender);
    void gameBottomMenuCB(std::string text);
    void settingsCB(eng::Ref* sender);
    void settingsBottomMenuCB(std::string text);
    void onKeyReleased(eng::KeyCode key);
    void exitSch(float dt);
    void saveAndExitGame();
    void onDidEnterBackground(eng::Ref* sender);
    void save();
    // Lays out the game of "save.adv"; false when there is none.
    bool restore();
    void goDesktopEffect();
    void cardsRotationEt();
    void winJumpOverCB();
    // One frame of the win celebration (gameState 3).
    void winSequenceStep(float dt);
    // The tap of gameState 3: opens the win screen once the tap-to-continue text is up.
    void winTap();

    // ---- game state ----
    TableState state; // foundations, freeCells, columns, history
    std::vector<eng::Sprite*> selection;
    int gameState = kStateNoGame;
    bool autoCompleteOffered = false;
    bool undoGuard = false;
    bool moveNotCounted = false;
    eng::RefPtr<eng::Touch> trackedTouch;
    eng::Vec2 touchStart;
    bool dragged = false;
    eng::Vec2 landingPosition;
    bool timerRunning = false;
    float elapsedSeconds = 0;
    std::string scoreText;
    std::string movesText;
    int comboCount = 0;
    float comboTimer = 0;
    int harpCount = 0;
    int celebrationSuit = 0;
    float winElapsed = 0;
    eng::Vec2 winCentre;
    bool winPhaseFlag = false;
    bool jumpDirection = false;
    bool winLayerShown = false;
    std::vector<eng::Sprite*> rotatingCards;
    float rotationStep = 0;
    bool exitArmed = false;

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
    eng::Node* statusBar = nullptr;
    MenuAdvance* statusMenu = nullptr;
    eng::Label* gameNumberLabel = nullptr;
    eng::Label* scoreLabel = nullptr;
    eng::Label* timeLabel = nullptr;
    eng::Label* movesLabel = nullptr;

  protected:
    HelloWorld();
    friend class eng::Node; // for createInitialised
    bool init() override;

  private:
    eng::Vec2 landingPositionFor(const PileRef& to) const;
    bool placeSelection(const PileRef& to, bool record);
    void buildStatusBar();
    void flyCard(eng::Node* card, const eng::Vec2& to, bool scaleBack);
    void cancelPendingDeal();
    static HelloWorld* s_instance;
    int shownSeconds_ = -1;
    eng::TouchListener* touchListener_ = nullptr;
    eng::KeyListener* keyListener_ = nullptr;
};
