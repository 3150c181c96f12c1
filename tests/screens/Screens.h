// Helpers shared by the screen tests: opening the screens as their openers do.
#pragma once

#include "AppRun.h"

#include <string>

class InputLayer;
class TextLayer;

namespace screens {

// A panel built, initialised and added to the table as the settings sheet does.
TextLayer* openTextPanel(fctest::AppRun& app, const std::string& content, const std::string& title);
// The game-number entry added to the table as the game sheet does.
InputLayer* openNumberEntry(fctest::AppRun& app);

} // namespace screens
