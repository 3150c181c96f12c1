// The desktop run loop: window events in, frames out at the director's frame interval.
#pragma once

namespace eng {

class Application;

// Opens audio, launches the app (which makes its window view), then runs frames until the director
// ends or the window is closed (the app hears of the close as going to the background first).
// Returns the process exit code: 0, or 1 when there is no display or the launch failed.
int runApplication(Application& app);

// Makes runApplication's window frame every redrawn rectangle (a debugging aid).
void setShowRedraws(bool show);

// Gives the engine what the platform does for it: pictures other than QOI decoded by SDL2_image, sound
// through SDL_mixer, text through SDL_ttf. Done by runApplication and whenever a backend is made.
void usePlatformServices();

// Never a real window or sound card, whatever the machine has (a headless run, the tests). Through
// SDL's hints, not the environment: a font thread may be reading that. Each is set once: a hint
// replaced is freed under its readers.
void useDummyDevices();

// Puts back the engine's shared state (scenes, view, caches, fonts, audio) at the end of a run.
void shutdownEngine();

} // namespace eng
