// The table's status bar: the numbers of the game in play and the settings, game, undo and complete buttons.
#pragma once

#include "TableController.h"

#include "Ref.h"
#include "Types.h"

#include <functional>
#include <string>

namespace eng {
class Label;
class Node;
} // namespace eng
class MenuAdvance;

class TableStatusBar {
  public:
    static constexpr float kBandHeight = 90.0f;
    static constexpr float kHiddenY = 32.0f;
    static constexpr int kMenuTag = 2032;
    // Button tags of the menu.
    enum Button { kButtonSettings = 1, kButtonGame = 2, kButtonUndo = 3, kButtonComplete = 4 };

    // What the buttons do.
    struct Actions {
        std::function<void(eng::Ref*)> settings;
        std::function<void(eng::Ref*)> game;
        std::function<void()> undo;
        std::function<void()> complete;
    };

    explicit TableStatusBar(const TableController& table) : table_(table) {}

    // The bar, hidden below the window of the given size, with its labels and the button menu, on
    // the parent.
    void build(eng::Node* parent, const eng::Size& winSize, Actions actions);
    // The band under the buttons spans the scene from minX, width wide (the whole window on the wide table).
    void spanBand(float minX, float width);
    // The numbers and buttons a move changed.
    void show(const TableOutcome& outcome);
    // Creates missing buttons and shows those that play allows now.
    void refresh();
    // Slides the bar up (show) or down; nothing when it is already there.
    void move(bool show);
    // A tap on the bare table: the bar slides the other way unless it is moving.
    void toggle();
    void showScore(const std::string& text);
    void showMoves(const std::string& text);
    void showGameNumber(int code);
    // "%d:%02d" of the whole seconds, set only when they changed.
    void showClock(int seconds);
    // The next showClock sets the label whatever it shows.
    void resetClock() { shownSeconds_ = -1; }

    eng::Node* statusBar = nullptr;
    MenuAdvance* statusMenu = nullptr;
    eng::Label* gameNumberLabel = nullptr;
    eng::Label* scoreLabel = nullptr;
    eng::Label* timeLabel = nullptr;
    eng::Label* movesLabel = nullptr;

  private:
    const TableController& table_;
    eng::Size winSize_;
    eng::Node* band_ = nullptr;
    Actions actions_;
    int shownSeconds_ = -1;
};
