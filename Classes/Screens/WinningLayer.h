// The win screen: slides in over the table, books the win, counts this game's values up next to the
// previous bests and offers the next game.
#pragma once

#include "RecordStore.h"

#include "ButtonKeys.h"
#include "EventListener.h"
#include "Layer.h"
#include "Touch.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {
class Label;
}

class WinningLayer : public eng::Layer {
  public:
    static constexpr int kTag = 2003;
    static constexpr int kZOrder = 2003;
    static constexpr float kCountUpSeconds = 2.5f;
    static constexpr float kSlideInSeconds = 0.8f;
    static constexpr float kSlideOutSeconds = 0.6f;

    // Built with the status bar's score, the play time in whole seconds and the move count; the opener
    // sets the ways back to the table, adds it to the table and releases it.
    WinningLayer(int score, int seconds, int moves);
    ~WinningLayer() override;

    bool init() override;
    void update(float dt) override;
    bool onTouchBegan(eng::Touch* touch);
    void onKeyReleased(eng::KeyCode key);

    void animOver();
    void backCB(eng::Ref* sender);
    void nextCB(eng::Ref* sender);
    void historyCB(eng::Ref* sender);
    void overSch();

    // score + 1000000 / (seconds + 1) + (200 - moves) x 10; kept within int.
    static int computeFinalScore(int score, int seconds, int moves);
    // "%d" of the one int in a localised format; other '%' sequences are shown as they are.
    static std::string formatWithInt(const std::string& format, int value);

    float cx = 0, cy = 0;
    int finalScore = 0;
    int seconds = 0;
    int moves = 0;
    int wonCount = 0;
    RecordStore::Entry prevRecord{0, -1, -1, -1, 0};
    eng::Label* congraLabel = nullptr;
    eng::Label* wonCountLabel = nullptr;
    std::vector<eng::Label*> scoreLabels;
    std::vector<eng::Label*> timeLabels;
    std::vector<eng::Label*> movesLabels;
    float elapsed = 0;
    bool finished = false;
    bool nextChosen = false;
    bool booked = false; // animOver has run
    // When the screen has slid out: after the next-game button, deals Global's current code; else
    // clears the table and shows its status bar.
    std::function<void()> deal;
    std::function<void()> clearTable;

    // The arrows frame a button, Enter takes it.
    ButtonKeys buttonKeys;

  private:
    void buildPanel();
    void closeCountUp();
    // Promotion screen after a win; opens nothing until that screen exists.
    void showPromotion();
};
