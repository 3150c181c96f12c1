// When the desktop frame loop steps next: at the next frame, after a batch of idle frames, or not
// until an event.
#pragma once

namespace eng {

// What the loop knows after a step.
struct FrameState {
    double interval = 1.0 / 60;   // the logic step
    bool drew = false;            // the step changed the picture
    bool input = false;           // events arrived since the last step
    bool busy = false;            // actions or a transition are running
    bool touchDown = false;       // a finger or the mouse button is held
    bool frameUpdates = false;    // per-frame logic is scheduled
    double secondsUntilTimer = 0; // infinity with no timer
};

// With nothing moving, per-frame logic (a running clock) is stepped in batches this far apart: its
// 1/60 s steps stay exact, only their visible result may come this much later.
inline constexpr double kIdleBatchSeconds = 0.1;
// The longest sleep before a due timer; past it the loop checks again and catches up.
inline constexpr double kMaxTimerWaitSeconds = 1.0;

// Seconds after the last step until the next one is due, at least one interval; infinity when
// nothing is due until an event arrives.
double secondsToNextStep(const FrameState& state);

} // namespace eng
