// Which first window shows the largest cards: the whole screen's area for the landscape table, or the
// portrait design's shape.
#include "FirstWindow.h"

#include "LandscapeLayout.h"

#include <algorithm>
#include <cmath>

WindowSize FirstWindow::forScreen(int usableWidth, int usableHeight) {
    const int w = std::max(1, usableWidth), h = std::max(1, usableHeight);
    const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
    if (LandscapeLayout::suits(fw, fh)) return {w, h, true};
    // The portrait table fills the height of a window of its own shape, or the width of a narrow one.
    const float byHeight = fh * LandscapeLayout::kDesignWidth / LandscapeLayout::kDesignHeight;
    if (byHeight <= fw) return {std::max(1, static_cast<int>(std::floor(byHeight))), h, false};
    const float byWidth = fw * LandscapeLayout::kDesignHeight / LandscapeLayout::kDesignWidth;
    return {w, std::clamp(static_cast<int>(std::floor(byWidth)), 1, h), false};
}

float FirstWindow::cardPixels(const WindowSize& window) {
    const auto w = static_cast<float>(window.width), h = static_cast<float>(window.height);
    if (window.landscape)
        return static_cast<float>(LandscapeLayout(w, h, LandscapeLayout::designScale(h)).cardPixelWidth());
    return LandscapeLayout::portraitCardPixels(w, h);
}
