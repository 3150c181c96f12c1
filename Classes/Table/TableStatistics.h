// The desktop statistics at the table: the first move of a game counts it as played, a new deal over a
// game in progress asks first (it counts as a loss), and F4 or the settings sheet opens the panel.
#pragma once

#include "TableController.h"

#include "EventListener.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {
class Node;
}

class TableStatistics {
  public:
    // What the table does for the statistics.
    struct Actions {
        // Deals Global's current code (the answer yes to the question goes on with the deal).
        std::function<void()> deal;
        // True for a node of the running scene that is a screen of its own over the table.
        std::function<bool(const eng::Node* node)> covers;
        // Opens the statistics panel.
        std::function<void()> openPanel;
    };

    explicit TableStatistics(const TableController& table) : table_(table) {}

    // The node the question is shown on, and the table's actions.
    void build(eng::Node* host, Actions actions);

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
    const TableController& table_;
    eng::Node* host_ = nullptr;
    Actions actions_;
    // The player said yes: the next deal goes ahead.
    bool confirmed_ = false;
};
