// The table's status bar: the numbers of the game in play and the settings, game, undo and complete buttons.
#pragma once

#include <string>

namespace eng {
class Label;
class Node;
} // namespace eng
class HelloWorld;
class MenuAdvance;

class TableStatusBar {
  public:
    explicit TableStatusBar(HelloWorld& table) : table_(table) {}

    // The bar, hidden below the window, with its labels and the button menu.
    void build();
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
    HelloWorld& table_;
    int shownSeconds_ = -1;
};
