// The desktop loop's pacing: the next frame while anything moves or a touch works, batches for
// per-frame logic alone, one sleep up to logic that says when it has work, timers met exactly, and
// no wake-up at all when nothing is due.
#include "FramePacing.h"

#include <gtest/gtest.h>

#include <limits>

using namespace eng;

// Feeds hand-made states to the two pacing functions and compares the seconds they return with
// tables of cases. secondsToNextStep decides how long the loop may wait, and planCatchUp decides
// what to do with the time that has passed after a wait. Both are called with plain values, so no
// window, director or real clock is involved.
TEST(FramePacingTest, NextStepByState) {
    constexpr double kFrame = 1.0 / 60;
    // Infinity means "nothing due" in the inputs, and "sleep until an event" in the result.
    constexpr double kNever = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        bool drew, input, busy, touchDown;
        // Seconds until the per-frame logic and the nearest timer have work. An update of 0 means
        // logic that wants to run all the time, which is batched unless a touch is held.
        double update, timer;
        double expected;
    };
    const Case cases[] = {
        {"drawn frame", true, false, false, false, kNever, kNever, kFrame},
        {"input arrived, nothing drawn yet", false, true, false, false, kNever, kNever, kFrame},
        {"running action", false, false, true, false, kNever, kNever, kFrame},
        {"held touch with per-frame logic", false, false, false, true, 0, kNever, kFrame},
        {"held touch, logic due later", false, false, false, true, 0.5, kNever, 0.5},
        {"held still touch, nothing scheduled", false, false, false, true, kNever, kNever, kNever},
        {"per-frame logic alone is batched", false, false, false, false, 0, kNever, kIdleBatchSeconds},
        {"logic due in 0.7 s: one batch to then", false, false, false, false, 0.7, kNever, 0.7},
        {"logic due far off: checked within the cap", false, false, false, false, 10, kNever,
         kMaxTimerWaitSeconds},
        {"a timer before the logic's work", false, false, false, false, 0.7, 0.2, 0.2},
        {"a near timer comes before the batch", false, false, false, false, 0, 0.05, 0.05},
        {"timer due in half a second", false, false, false, false, kNever, 0.5, 0.5},
        {"far timer: checked again within the cap", false, false, false, false, kNever, 30,
         kMaxTimerWaitSeconds},
        {"timer already due: the next frame", false, false, false, false, kNever, 0, kFrame},
        {"nothing due: sleep until an event", false, false, false, false, kNever, kNever, kNever},
        {"bad timer value steps at once", false, false, false, false, kNever,
         std::numeric_limits<double>::quiet_NaN(), kFrame},
    };
    for (const Case& c : cases) {
        FrameState s;
        s.interval = kFrame;
        s.drew = c.drew;
        s.input = c.input;
        s.busy = c.busy;
        s.touchDown = c.touchDown;
        s.secondsUntilUpdate = c.update;
        s.secondsUntilTimer = c.timer;
        // The shortest applicable wait wins: logic due in 0.7 s and a timer in 0.2 s give 0.2. A
        // timer already due gives one frame instead of 0, and so does a NaN.
        EXPECT_DOUBLE_EQ(secondsToNextStep(s), c.expected) << c.name;
    }
}

TEST(FramePacingTest, CatchingUpAfterAWait) {
    constexpr double kFrame = 1.0 / 60;
    struct Case {
        const char* name;
        double behind;
        bool sleptIdle;
        // Time to throw away and time to take in one big step. What remains of "behind" is left to
        // normal frames.
        double dropped, atOnce;
    };
    // In the idle sleep row, 125 whole frames are taken at once and the odd 0.004 s stays behind.
    // A sleep of 0.01 s is less than one frame of about 0.0167 s, so nothing is taken at once.
    const Case cases[] = {
        {"a frame behind", kFrame, false, 0, 0},
        {"a batch or a timer's wait: frame by frame", 0.7, false, 0, 0},
        {"a stall: only its last part is stepped", 5.0, false, 5.0 - kMaxStallSeconds, 0},
        {"an idle sleep: all of it in one step", 125 * kFrame + 0.004, true, 0, 125 * kFrame},
        {"an idle sleep shorter than a frame", 0.01, true, 0, 0},
        {"a clock gone back", -3.0, true, 0, 0},
    };
    for (const Case& c : cases) {
        const CatchUp plan = planCatchUp(c.behind, kFrame, c.sleptIdle);
        EXPECT_NEAR(plan.dropped, c.dropped, 1e-9) << c.name;
        EXPECT_NEAR(plan.atOnce, c.atOnce, 1e-9) << c.name;
    }
}
