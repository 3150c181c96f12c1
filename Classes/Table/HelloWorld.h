// The card table scene: owns the piles, the game session and the parts that show and drive them.
#pragma once

#include "CardView.h"
#include "GameCodes.h"
#include "GameSession.h"
#include "TableController.h"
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

#include <optional>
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
    static constexpr float kDragThresholdSquared = TableInput::kDragThresholdSquared;
    static constexpr int kFlightActionTag = CardView::kFlightActionTag;
    static constexpr int kWinScreenTag = 2003;
    static constexpr int kTapToContinueTag = WinCelebration::kTapToContinueTag;
    static constexpr int kStatusMenuTag = TableStatusBar::kMenuTag;
    static constexpr int kSparklesPerSuit = 64;
    static constexpr float kBandHeight = TableStatusBar::kBandHeight;
    static constexpr float kStatusHiddenY = TableStatusBar::kHiddenY;

    // Button tags of the status menu.
    enum StatusButton {
        kButtonSettings = TableStatusBar::kButtonSettings,
        kButtonGame = TableStatusBar::kButtonGame,
        kButtonUndo = TableStatusBar::kButtonUndo,
        kButtonComplete = TableStatusBar::kButtonComplete
    };

    // gameState values.
    enum {
        kStateNoGame = GameSession::kStateNoGame,
        kStatePlaying = GameSession::kStatePlaying,
        kStateAutoCompleting = GameSession::kStateAutoCompleting,
        kStateWon = GameSession::kStateWon
    };

    // On in the desktop program: a window wider than the portrait design gets the landscape table and
    // the desktop's sharp card pictures. Off (the default) the table is the phone's portrait one.
    static void setWideTable(bool on);
    static bool wideTable();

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
    // A card sprite's name holds the place it is flying to, for those who read it so; the table's own
    // places come from its controller.
    static void setNodeItsTarPos(eng::Node* node, const eng::Vec2& point) {
        CardView::setNodeItsTarPos(node, point);
    }
    static eng::Vec2 getNodeItsTarPos(eng::Node* node) { return CardView::getNodeItsTarPos(node); }
    eng::Sprite* findCardSp(int code) const { return cards.findCardSp(code); }
    std::vector<eng::Sprite*> getAvailEffectSp(const std::string& name, int n) const {
        return cards.getAvailEffectSp(name, n);
    }
    // Lays the table out for the window as it is now (at the start and after every resize): its
    // layout, the card pictures at that size, and every card at its place.
    void layOutForWindow();
    // Top-left corner of row `row` of column `column` while the column is spread (at least r + 1 long).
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
    // The input through the controller: the move it makes, carried out, and its outcome shown.
    // True when the piles changed.
    bool play(const PlayInput& input);
    // Shows what a move changed: the flights, sounds, the numbers, the offer and the buttons.
    void show(const TableOutcome& outcome);
    // The carried cards moved to a pile as a drop there would move them; false when refused.
    bool moveSelCardToCell(int index) { return carry({PileRef::Cell, index}); }
    bool moveSelCardToFoundation(int index) { return carry({PileRef::Foundation, index}); }
    bool moveSelCardsToTableau(int index) { return carry({PileRef::Column, index}); }
    // The carried cards fly back where they were picked up, and nothing is carried.
    void moveAndFreeSelCards() { show(controller.putBack()); }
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
    void squeezeOrSpreadColumn(int column, int row) { show(controller.squeezeOrSpread(column, row)); }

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
    // The sheet that offers to finish by itself.
    void openAutoComOffer();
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
    // The piles, the session, the layout and what the table shows of them: the names below are theirs.
    TableController controller;
    TableState& state = controller.state; // foundations, freeCells, columns, history
    // Score, moves, clock, combo, the game's state and the offer; the names below are its fields.
    GameSession& session = controller.session;
    TableLayout& layout = controller.layout;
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
    std::vector<int>& selection = controller.carried;
    bool exitArmed = false;

    // ---- the parts of the scene ----
    CardView cards{controller, effectRandom};
    TableStatusBar status{controller};
    TableInput input{controller, cards};
    TableKeyboard keyboard{controller, cards, input};
    WinCelebration celebration{controller, cards};
    TableHint hint{controller, cards};
    TableStatistics statistics{controller};
    // What the app opens over the table.
    TableScreens screens;

    eng::RefPtr<eng::Touch>& trackedTouch = input.trackedTouch;
    eng::Vec2& touchStart = input.touchStart;
    bool& dragged = input.dragged;
    int& celebrationSuit = celebration.celebrationSuit;
    float& winElapsed = celebration.winElapsed;
    eng::Vec2& winCentre = celebration.winCentre;
    bool& winPhaseFlag = celebration.winPhaseFlag;
    bool& jumpDirection = celebration.jumpDirection;
    bool& winLayerShown = celebration.winLayerShown;
    std::vector<eng::Sprite*>& rotatingCards = celebration.rotatingCards;
    float& rotationStep = celebration.rotationStep;

    // ---- layout ----
    // Where the table's own coordinates start in the scene: the window's bottom-left corner for the
    // landscape table (the overlays keep the portrait design's), else the origin.
    eng::Vec2 tableOrigin;
    float tableTop = 0;
    float columnsTop = 0;
    eng::Vec2 foundationOrigin;
    eng::Vec2 cellOrigin;
    eng::Size cardSize;
    eng::Size winSize;

    // ---- nodes ----
    eng::Node* slotLayer = nullptr;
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
    bool carry(const PileRef& to);
    // Writes the game as it stands, in play or just won.
    void writeSave();
    // The move the hint shows, as the keys play it.
    std::optional<TableKeyboard::HintedMove> hintedMove() const;
    void cancelPendingDeal();
    // The desktop's card pages with cards `cardWidth` units wide.
    void loadCardPages(float cardWidth);
    bool pagesLoadedAt(float cardWidth) const;
    // The cards and slots at the layout's size: with the pictures just loaded (repicture), or with
    // those there drawn scaled meanwhile.
    void showCardPictures(bool repicture);
    float pictureScale_ = 1;
    eng::RefPtr<eng::Ref> pagesFrame_; // the "1c.png" frame the pages were last loaded as
    float pagesCardWidth_ = 0;
    static HelloWorld* s_instance;
    eng::TouchListener* touchListener_ = nullptr;
    eng::KeyListener* keyListener_ = nullptr;
};
