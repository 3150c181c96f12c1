// The scroll controls' shared model: the rubber band beyond the range and where a release glides.
#include "Scroller.h"

#include <gtest/gtest.h>

namespace {

TEST(Scroller, DragsAtHalfSpeedOnlyOutsideItsRange) {
    const eng::Scroller s(0, 100);
    const struct {
        float pos, finger, step;
    } cases[] = {
        {0, 10, 10},    {100, 10, 10},  {50, -8, -8}, // inside, ends included: the finger's own step
        {-0.5f, 10, 5}, {-40, -10, -5},               // below the low end
        {100.5f, 6, 3}, {300, -6, -3},                // above the high end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pos);
        EXPECT_EQ(s.step(c.pos, c.finger), c.step);
        EXPECT_EQ(s.outside(c.pos), c.step != c.finger);
    }
    // Content shorter than its view: only its start is inside.
    const eng::Scroller shorter(0, -30);
    EXPECT_EQ(shorter.step(0, 10), 5);
}

TEST(Scroller, AReleaseGlidesOnHeldInsideOrBackToTheNearerEnd) {
    const struct {
        float low, high, rest, pos, velocity, to;
        bool home;
    } cases[] = {
        {0, 100, 100, 50, 20, 70, false},   // on by the velocity
        {0, 100, 100, 50, 80, 100, false},  // held at the high end
        {0, 100, 100, 50, -80, 0, true},    // back home
        {0, 100, 100, 50, -50, 0, false},   // exactly at the start, by the velocity
        {0, 100, 100, -10, 500, 0, true},   // below: home whatever the velocity
        {0, 100, 96, 120, -500, 96, false}, // above: to where a release above rests
        {0, -30, 0, 10, 0, 0, false},       // shorter than its view: above its high end, rests at 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pos << " by " << c.velocity);
        const eng::Scroller::Glide g = eng::Scroller(c.low, c.high, c.rest).release(c.pos, c.velocity);
        EXPECT_EQ(g.to, c.to);
        EXPECT_EQ(g.home, c.home);
    }
    EXPECT_EQ(eng::Scroller(0, -30).release(10, 0).to, 0) << "the larger end by default";
    EXPECT_EQ(eng::Scroller(0, 80).release(90, 0).to, 80);
}

} // namespace
