// Scheduler: intervals with delay and repeat, one-shots, priorities, pausing, and unscheduling from
// inside callbacks; node schedules follow the node's place on stage.
#include "EngineFixture.h"

#include "Scheduler.h"

#include <limits>

using namespace eng;

using SchedulerTest = EngineTest;

namespace {
void run(Scheduler& s, int frames, float dt) {
    for (int i = 0; i < frames; ++i)
        s.update(dt);
}
} // namespace

TEST_F(SchedulerTest, IntervalsDelaysRepeatsAndOneShots) {
    // `repeat` counts the calls after the first, so 2 means three calls in all. `frames` runs well
    // past the last expected call of the limited timers, which shows that they stop.
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        float dt;
        int frames;
        std::vector<float> dts; // what each call receives
    };
    // Each call receives the time since the previous one, not the nominal interval. With interval
    // 0.25 and frames of 0.1, the beats at 0.25, 0.5, 0.75 and 1.0 s are met by the frames at 0.3,
    // 0.5, 0.8 and 1.0 s, hence 0.3, 0.2, 0.3, 0.2. A frame of 0.35 spans several beats of 0.1 but
    // still makes one call, carrying the whole 0.35.
    const Case cases[] = {
        {"delay then interval, two repeats", 0.5f, 2, 0.25f, 0.125f, 24, {0.25f, 0.5f, 0.5f}},
        {"one shot after delay", 0, 0, 0.3f, 0.1f, 10, {0.3f}},
        {"interval 0 every frame", 0, 3, 0, 0.02f, 10, {0.02f, 0.02f, 0.02f, 0.02f}},
        {"interval longer than a frame",
         0.25f,
         Scheduler::kRepeatForever,
         0,
         0.1f,
         10,
         {0.3f, 0.2f, 0.3f, 0.2f}},
        {"frame longer than the interval: one call per frame",
         0.1f,
         Scheduler::kRepeatForever,
         0,
         0.35f,
         3,
         {0.35f, 0.35f, 0.35f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scheduler s;
        int owner = 0;
        std::vector<float> got;
        s.schedule([&](float dt) { got.push_back(dt); }, &owner, c.interval, c.repeat, c.delay, false, "t");
        run(s, c.frames, c.dt);
        // Must stop the test on a mismatch, since the loop below indexes both vectors by the size
        // of one.
        ASSERT_EQ(got.size(), c.dts.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.dts[i], 1e-5) << "call " << i;
        // A timer that has used up its repeats removes itself; one that repeats forever stays
        // until it is unscheduled.
        if (c.repeat != Scheduler::kRepeatForever) {
            EXPECT_FALSE(s.isScheduled("t", &owner));
        }
    }
}

TEST_F(SchedulerTest, UpdatesRunByPriorityBeforeTimers) {
    Scheduler s;
    int a = 0, b = 0, c = 0, d = 0;
    std::vector<std::string> order;
    // Scheduled before the updates yet expected last. Its owner `d` also has an update below, so
    // one owner can hold both kinds. Updates of equal priority run in the order they were added.
    s.schedule([&](float) { order.push_back("timer"); }, &d, 0, false, "t");
    s.scheduleUpdate([&](float) { order.push_back("5"); }, &a, 5, false);
    s.scheduleUpdate([&](float) { order.push_back("-1"); }, &b, -1, false);
    s.scheduleUpdate([&](float) { order.push_back("0"); }, &c, 0, false);
    s.scheduleUpdate([&](float) { order.push_back("0 later"); }, &d, 0, false);
    s.update(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"-1", "0", "0 later", "5", "timer"}));
}

TEST_F(SchedulerTest, UnschedulingInsideCallbacks) {
    Scheduler s;
    int self = 0, victim = 0, killer = 0, late = 0;
    int selfCalls = 0, victimCalls = 0, killerCalls = 0, lateCalls = 0;
    s.schedule(
        [&](float) {
            ++selfCalls;
            s.unschedule("self", &self);
        },
        &self, 0, false, "self");
    // Scheduled ahead of the victim, so in the first frame it removes a timer that is still
    // waiting for its turn in the same pass; the victim must not be called even once. The two
    // later calls find nothing left to remove.
    s.schedule(
        [&](float) {
            ++killerCalls;
            s.unscheduleAllForTarget(&victim);
        },
        &killer, 0, false, "k");
    s.schedule([&](float) { ++victimCalls; }, &victim, 0, false, "v");
    // Scheduling from a callback: the new timer starts next frame; re-scheduling the running key replaces it.
    s.schedule(
        [&](float) {
            ++lateCalls;
            s.schedule([&](float) { lateCalls += 100; }, &late, 0, false, "late");
        },
        &late, 0, false, "late");
    s.update(0.1f);
    s.update(0.1f);
    s.update(0.1f);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(victimCalls, 0);
    EXPECT_EQ(killerCalls, 3);
    // The first frame adds 1 and swaps the callback while it is running; the replacement adds 100
    // in each of the two frames after that. A replacement that also ran in the first frame would
    // give 301.
    EXPECT_EQ(lateCalls, 201);

    int updater = 0, updates = 0;
    s.scheduleUpdate(
        [&](float) {
            ++updates;
            s.unscheduleUpdate(&updater);
        },
        &updater, 0, false);
    s.update(0.1f);
    s.update(0.1f);
    EXPECT_EQ(updates, 1);
}

TEST_F(SchedulerTest, PausedOwnersWaitAndKeepTheirPlace) {
    Scheduler s;
    int owner = 0, calls = 0;
    s.schedule([&](float) { ++calls; }, &owner, 0.5f, false, "t");
    // Four frames bring the timer to 0.4 of its 0.5 s. The second spent paused doesn't count, and
    // resuming doesn't start over, so a single frame of 0.1 s completes the interval.
    run(s, 4, 0.1f);
    s.pauseTarget(&owner);
    EXPECT_TRUE(s.isTargetPaused(&owner));
    run(s, 10, 0.1f);
    EXPECT_EQ(calls, 0);
    s.resumeTarget(&owner);
    run(s, 1, 0.1f);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, UpdatesSayWhenTheyHaveWorkAndStillRunInEveryFrame) {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    Scheduler s;
    EXPECT_EQ(s.secondsUntilUpdateWork(), kNever) << "no updates";
    int clock = 0, title = 0, search = 0, calls = 0;
    double clockDue = 0.75, titleDue = kNever;
    // The last argument is asked for the seconds until this update next has work, with infinity
    // for none. It captures by reference, so changing `clockDue` below changes the answer without
    // scheduling again.
    s.scheduleUpdate([&](float) { ++calls; }, &clock, 0, false, [&] { return clockDue; });
    s.scheduleUpdate([&](float) { ++calls; }, &title, 0, false, [&] { return titleDue; });
    EXPECT_DOUBLE_EQ(s.secondsUntilUpdateWork(), 0.75) << "the soonest";
    run(s, 3, 0.1f);
    EXPECT_EQ(calls, 6) << "a demand changes when the loop wakes, not what a stepped frame runs";
    clockDue = -1;
    EXPECT_EQ(s.secondsUntilUpdateWork(), 0) << "overdue counts as now";
    // NaN compares false with everything, so a plain minimum could lose it depending on the order;
    // answering 0 errs towards waking rather than sleeping on.
    clockDue = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(s.secondsUntilUpdateWork(), 0) << "a bad value counts as now";
    clockDue = kNever;
    EXPECT_EQ(s.secondsUntilUpdateWork(), kNever);
    s.scheduleUpdate([&](float) { ++calls; }, &search, 0, true);
    EXPECT_EQ(s.secondsUntilUpdateWork(), kNever) << "a paused update asks for nothing";
    s.resumeTarget(&search);
    EXPECT_EQ(s.secondsUntilUpdateWork(), 0) << "without a demand: work in every frame";
    s.unscheduleUpdate(&search);
    EXPECT_EQ(s.secondsUntilUpdateWork(), kNever);
}

TEST_F(SchedulerTest, AQuietTimerWakesNoOneAndGetsTheWholeTimeLate) {
    Scheduler s;
    int owner = 0;
    float counted = 0;
    int calls = 0;
    s.schedule([&](float dt) { counted += dt, ++calls; }, &owner, 1.0f, false, "count");
    s.schedule([](float) {}, &owner, 0.5f, false, "other");
    // A quiet timer is left out of the time until the next timer, so it doesn't wake the loop, but
    // it still fires when a frame comes for another reason.
    s.setQuiet("count", &owner);
    EXPECT_DOUBLE_EQ(s.secondsUntilNextTimer(), 0.5) << "only the other timer is waited for";
    s.unschedule("other", &owner);
    EXPECT_EQ(s.secondsUntilNextTimer(), std::numeric_limits<double>::infinity());
    s.update(37.25f); // a long sleep stepped at once
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(counted, 37.25f);
    // 45 frames of 1/60 s add 0.75 s, from 37.25 to 38.0, where the next whole second falls.
    // Counted from the late call instead, the timer would be due at 38.25 and `calls` would stay
    // at 1.
    run(s, 45, 1.0f / 60);
    EXPECT_EQ(calls, 2) << "the next call keeps the beat of whole seconds";
    EXPECT_NEAR(counted, 38.0f, 1e-3) << "all the time so far, counted once";
}

TEST_F(SchedulerTest, OwnerThatIsNotANodeKeepsASecondTimer) {
    struct Pacer {
        int seconds = 0;
    } pacer;
    Director::getInstance()->getScheduler()->schedule([&](float) { ++pacer.seconds; }, &pacer, 1.0f, false,
                                                      "pace");
    // 210 frames make 3.5 s; the half second over keeps rounding of 1/60 from deciding whether the
    // third call has happened.
    frames(210, 1.0f / 60);
    EXPECT_EQ(pacer.seconds, 3);
    // The callback refers to a local variable while the scheduler belongs to the Director, so it
    // has to be removed before `pacer` goes out of scope.
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(&pacer);
}

TEST_F(SchedulerTest, NodeSchedulesFollowTheStageAndMayRemoveTheirNode) {
    Node* n = Node::create();
    // Off stage nothing else owns the node, and the frames below would drain it away. Once the
    // scene has it, this reference is given back.
    n->retain();
    int calls = 0;
    n->scheduleOnce([&](float) { ++calls; }, 0.2f, "once");
    // These 0.5 s exceed the 0.2 s delay, but time off stage doesn't count; the delay runs only
    // after the node is added.
    frames(5, 0.1f);
    EXPECT_EQ(calls, 0); // not on stage yet
    scene->addChild(n);
    n->release();
    frames(2, 0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(n->isScheduled("once"));

    // A repeating timer that removes its own node, then keeps using it within the call.
    const long live = Ref::liveObjects();
    int seen = 0;
    // Removal drops the scene's reference, the last lasting one, yet the node must stay valid
    // until the callback returns. `seen` ends at 1 only if the node is already off stage within
    // the call and the timer never fires again.
    n->schedule(
        [n, &seen](float) {
            n->removeFromParent();
            seen += n->isRunning() ? 100 : 1;
        },
        0.1f, "remove");
    frames(3, 0.1f);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(Ref::liveObjects(), live - 1);
}

TEST_F(SchedulerTest, UpdateCallsTheNodesUpdateWithFrameTime) {
    struct Counter : Node {
        float total = 0;
        void update(float dt) override { total += dt; }
    };
    auto* c = new Counter();
    // A node made with `new` starts with a reference of its own; this hands it to the pool, so
    // that the scene alone owns the node after the drain.
    c->autorelease();
    scene->addChild(c);
    c->scheduleUpdate();
    frames(10, 0.05f);
    EXPECT_NEAR(c->total, 0.5f, 1e-5);
    c->unscheduleUpdate();
    frames(10, 0.05f);
    EXPECT_NEAR(c->total, 0.5f, 1e-5);
}
