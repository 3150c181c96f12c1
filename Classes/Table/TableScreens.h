// The screens the card table opens, and the test for one over it, as the app hands them in: the table
// names none of them.
#pragma once

#include <functional>

namespace eng {
class Node;
}

struct TableScreens {
    // The game-number entry over the table.
    std::function<void()> numberEntry;
    // The win screen over the table, with the status bar's score, the play time in whole seconds and
    // the move count.
    std::function<void(int score, int seconds, int moves)> winScreen;
    // The desktop's statistics panel over the table.
    std::function<void()> statistics;
    // True for a node of the running scene that is a screen of its own over the table (the records,
    // the promotion).
    std::function<bool(const eng::Node* node)> coversTable;

    bool covers(const eng::Node* node) const { return coversTable && coversTable(node); }
};
