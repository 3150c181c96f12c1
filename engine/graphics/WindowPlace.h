// Where the desktop window opens: the place kept in the settings, checked, and the size that fits a screen.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace eng {

struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
    bool maximized = false;

    // Sides outside this range are not a place a window was left in.
    static constexpr int kMinSide = 100;
    static constexpr int kMaxSide = 16384;

    // "x,y,width,height,maximised" (the last 0 or 1), as format() writes it; nothing for anything else.
    static std::optional<WindowPlace> parse(std::string_view text);
    std::string format() const;
    // True when enough of the window lies on the screen area given that the player can reach its
    // title bar and move it back.
    bool reachableOn(int areaX, int areaY, int areaWidth, int areaHeight) const;
    // The largest size of the frame's aspect ratio within a usable screen area: at most 90 % of its
    // height and 95 % of its width. x and y are left at 0.
    static WindowPlace fitted(float frameWidth, float frameHeight, int usableWidth, int usableHeight);
};

} // namespace eng
