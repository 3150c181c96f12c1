// The desktop window's title: the game's name, the game number on the table, and a status line (what the
// solver says of the position in play, unless a status is set).
#pragma once

#include <string>

class WindowTitle {
  public:
    static constexpr const char* kName = "FreeCell";

    // "FreeCell", "FreeCell #12345", "FreeCell #12345 - <status>" (no number: "FreeCell - <status>").
    static std::string compose(int gameCode, const std::string& status);

    // Extra text after the game number in place of the table's winnable line; empty gives the line back.
    static void setTitleStatus(const std::string& status);
    static const std::string& titleStatus();

    // Keeps the view's title in step with the table from now on (every frame; the view is told only
    // when the text changes). Called at launch; the director's purge ends it.
    static void follow();
    // Sets the view's title from the current game and status now.
    static void refresh();
};
