// The desktop run loop: window events in, frames out at the director's frame interval.
#pragma once

#include <string>

namespace eng {

class Application;

// Opens audio, launches the app (which makes its window view), then runs frames until the director
// ends or the window is closed (the app hears of the close as going to the background first).
// Returns the process exit code: 0, or 1 when there is no display or the launch failed.
int runApplication(Application& app);

struct HeadlessRun {
    int frames = 60;
    std::string screenshotPath; // empty: no screenshot
    int pixelWidth = 0, pixelHeight = 0; // the picture size; required
};

// The same without a window or sound: a headless view, `frames` frames of the director's interval,
// then the last frame saved as PNG. Returns 0 on success.
int runApplicationHeadless(Application& app, const HeadlessRun& run);

// Puts back the engine's shared state (scenes, view, caches, fonts, audio) at the end of a run.
void shutdownEngine();

} // namespace eng
