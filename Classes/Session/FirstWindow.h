// The size the desktop program's window first opens at: the shape that shows a new player the largest
// cards on their screen.
#pragma once

struct WindowSize {
    int width = 0, height = 0;
    bool landscape = false; // the landscape table suits it
    bool operator==(const WindowSize&) const = default;
};

class FirstWindow {
  public:
    // Given the screen's usable area in pixels (without panels and docks): the whole area where the
    // landscape table suits it (a maximised window), else the largest window of the portrait design's
    // shape that fits in it.
    static WindowSize forScreen(int usableWidth, int usableHeight);
    // The width in pixels of the cards a window of that size shows.
    static float cardPixels(const WindowSize& window);
};
