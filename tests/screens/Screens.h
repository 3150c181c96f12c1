// Helpers shared by the screen tests: opening the screens as their openers do, and reading pixels.
#pragma once

#include "TableApp.h"

#include <cstdint>
#include <string>
#include <vector>

class TextLayer;

namespace screens {

// A panel built, initialised and added to the table as the settings sheet does.
TextLayer* openTextPanel(tablemore::TableApp& app, const std::string& content, const std::string& title);

// A captured frame; y counts from the bottom in design units (the capture is one pixel per unit).
struct Frame {
    std::vector<uint32_t> xrgb;
    int width = 0, height = 0;
    uint32_t at(int x, int y) const {
        return xrgb[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) +
                    static_cast<size_t>(x)];
    }
};
Frame capture(tablemore::TableApp& app);

} // namespace screens

class InputLayer;
namespace screens {
// The game-number entry added to the table as the game sheet does.
InputLayer* openNumberEntry(tablemore::TableApp& app);
} // namespace screens
