// The game as the host activity drives it: started on a surface of a given pixel size, stepped a
// frame at a time, given touches in the surface's pixels and the back key, paused and resumed.
//
// Everything here runs on the host's one rendering thread, which is the engine's main thread. The
// picture is drawn in software: readPixels hands the last frame to the host to show.
#pragma once

#include "Types.h"

#include <cstdint>
#include <string>
#include <vector>

class NativeApp {
  public:
    enum class TouchPhase { Began, Moved, Ended, Cancelled };

    // Starts the game on a view of width x height pixels, with its assets under `assetRoot` (the
    // folder holding "freecell/") and its files in `dataDir`. Null when the view cannot be made or the
    // launch fails; the engine is then put back as it was.
    static NativeApp* start(int width, int height, const std::string& assetRoot, const std::string& dataDir);
    // Ends the run: scenes, view, caches and sound go (the host destroys its activity).
    ~NativeApp();
    NativeApp(const NativeApp&) = delete;
    NativeApp& operator=(const NativeApp&) = delete;

    // One frame of `seconds`, drawn when something changed; nothing while paused. False once the game
    // has asked to end (the back key twice on the table): the host then finishes its activity.
    bool step(float seconds);
    // One finger, in surface pixels from the top-left corner.
    void touch(TouchPhase phase, int id, float x, float y);
    // The back key, pressed and let go.
    void backKey();
    // The activity goes to the background (the game saves) and comes back.
    void pause();
    void resume();
    // The last frame drawn, as 0xAARRGGBB pixels (opaque), rows top to bottom.
    bool readPixels(std::vector<uint32_t>& argb, int& width, int& height) const;

    // Surface pixels from the top-left corner, to the game's design units, and back.
    static eng::Vec2 toDesign(float x, float y);
    static eng::Vec2 toPixels(const eng::Vec2& design);

  private:
    NativeApp() = default;
};
