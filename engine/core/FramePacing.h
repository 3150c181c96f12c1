// When the desktop frame loop steps next: at the next frame, after a batch of idle frames, or not
// until an event.
#pragma once

#include <limits>

namespace eng {

// What the loop knows after a step.
struct FrameState {
    double interval = 1.0 / 60; // the logic step
    bool drew = false;          // the step changed the picture
    bool input = false;         // events arrived since the last step
    bool busy = false;          // actions or a transition are running
    bool touchDown = false;     // a finger or the mouse button is held
    double secondsUntilUpdate = std::numeric_limits<double>::infinity(); // 0: per-frame logic
    double secondsUntilTimer = 0;                                        // infinity with no timer
};

// With nothing moving, logic with work in every frame (a search) is stepped in batches this far
// apart: its 1/60 s steps stay exact, only their visible result may come this much later.
inline constexpr double kIdleBatchSeconds = 0.1;
// The longest sleep before due work; past it the loop checks again and catches up.
inline constexpr double kMaxTimerWaitSeconds = 1.0;

// After a stall (a debugger, a suspended laptop) at most this much time is caught up, so timers
// never leap ahead.
inline constexpr double kMaxStallSeconds = 0.25;

// Seconds after the last step until the next one is due, at least one interval; infinity when
// nothing is due until an event arrives.
double secondsToNextStep(const FrameState& state);

// How the loop goes through the wall-clock time it has not stepped yet.
struct CatchUp {
    double dropped = 0; // a stall's time, not stepped at all
    double atOnce = 0;  // stepped in one step, before any frame steps
};
// `behind`: seconds not stepped; `sleptIdle`: the last wait had nothing due and ended on an event.
// Then nothing moved and no update had work, so the time slept goes through in one step (quiet
// timers get all of it) instead of a frame for each interval. The rest is stepped frame by frame.
CatchUp planCatchUp(double behind, double interval, bool sleptIdle);

} // namespace eng
