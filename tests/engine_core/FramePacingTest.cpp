// The desktop loop's pacing: the next frame while anything moves or a touch works, batches for
// per-frame logic alone, timers met exactly, and no wake-up at all when nothing is due.
#include "FramePacing.h"

#include <gtest/gtest.h>

#include <limits>

using namespace eng;

TEST(FramePacingTest, NextStepByState) {
    constexpr double kFrame = 1.0 / 60;
    // Infinity means "no timer" as input and "sleep until an event" as result.
    constexpr double kNever = std::numeric_limits<double>::infinity();
    // The rows are filled by position, and the five flags in a row have the same type, so a
    // swapped pair would compile unnoticed.
    struct Case {
        const char* name;
        bool drew, input, busy, touchDown, frameUpdates;
        double timer;
        double expected;
    };
    // A drawn frame, input or a running action each ask for the next frame alone, while a held
    // touch does so only together with per-frame logic. The row with 0.05 holds only while
    // kIdleBatchSeconds is larger than that, and the row with 0.5 only while kMaxTimerWaitSeconds
    // is not smaller.
    const Case cases[] = {
        {"drawn frame", true, false, false, false, false, kNever, kFrame},
        {"input arrived, nothing drawn yet", false, true, false, false, false, kNever, kFrame},
        {"running action", false, false, true, false, false, kNever, kFrame},
        {"held touch with per-frame logic", false, false, false, true, true, kNever, kFrame},
        {"held still touch, nothing scheduled", false, false, false, true, false, kNever, kNever},
        {"per-frame logic alone is batched", false, false, false, false, true, kNever, kIdleBatchSeconds},
        {"a near timer comes before the batch", false, false, false, false, true, 0.05, 0.05},
        {"timer due in half a second", false, false, false, false, false, 0.5, 0.5},
        {"far timer: checked again within the cap", false, false, false, false, false, 30,
         kMaxTimerWaitSeconds},
        {"timer already due: the next frame", false, false, false, false, false, 0, kFrame},
        {"nothing due: sleep until an event", false, false, false, false, false, kNever, kNever},
        {"bad timer value steps at once", false, false, false, false, false,
         std::numeric_limits<double>::quiet_NaN(), kFrame},
    };
    for (const Case& c : cases) {
        FrameState s;
        s.interval = kFrame;
        s.drew = c.drew;
        s.input = c.input;
        s.busy = c.busy;
        s.touchDown = c.touchDown;
        s.frameUpdates = c.frameUpdates;
        s.secondsUntilTimer = c.timer;
        // Infinity compares equal to itself here, so the sleeping rows need no check of their own.
        EXPECT_DOUBLE_EQ(secondsToNextStep(s), c.expected) << c.name;
    }
}
