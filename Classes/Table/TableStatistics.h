// The desktop statistics at the table: the first move of a game counts it as played, a new deal over a
// game in progress asks first (it counts as a loss), and F4 or the settings sheet opens the panel.
#pragma once

#include "EventListener.h"

#include <string>
#include <vector>

class HelloWorld;

class TableStatistics {
  public:
    explicit TableStatistics(HelloWorld& table) : table_(table) {}

    // A move was made in the game on the table.
    void onMove();
    // Before a new deal of Global's current code: true when it asks first (then the table keeps its
    // game and code, and a yes deals the chosen one); otherwise notes the deal and its kind.
    bool askBeforeDeal();
    // The F4 key: opens the panel when nothing covers the table; true when the key was used.
    bool onKeyReleased(eng::KeyCode key);
    // The settings sheet's row, and the sheet's answer: true when it was that row.
    void addSettingsRow(std::vector<std::string>& items) const;
    bool onSettingsChoice(const std::string& text);

  private:
    bool covered() const;
    void openPanel();
    HelloWorld& table_;
    // The player said yes: the next deal goes ahead.
    bool confirmed_ = false;
};
