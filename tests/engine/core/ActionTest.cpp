// Actions: exact timing across frame sizes, leftover hand-on in composites, the concrete actions,
// easings, and callbacks that remove nodes or restart actions.
#include "EngineFixture.h"

#include "ActionManager.h"
#include "Actions.h"
#include "Easing.h"

#include <cmath>
#include <numbers>

using namespace eng;

using ActionTest = EngineTest;

TEST_F(ActionTest, SequenceTimingIsExactWhateverTheStepSize) {
    const float steps[] = {0.5f, 0.25f, 0.2f, 0.1f, 0.07f, 1.0f / 60, 1.0f / 30, 0.01f, 0.013f, 0.3f, 0.7f};
    for (float dt : steps) {
        SCOPED_TRACE(dt);
        Node* n = addNode();
        // Both are captured by reference, so the callback notes the frame it runs in. The -1 would
        // remain if it never ran.
        int endFrame = -1, frame = 0;
        n->runAction(Sequence::create({DelayTime::create(0.3f), MoveTo::create(0.2f, {100, 0}),
                                       CallFunc::create([&] { endFrame = frame; })}));
        // The sequence lasts 0.3 + 0.2 = 0.5 seconds and ends in the first frame that reaches it:
        // frame 5 for steps of 0.1, frame 8 for 0.07 (0.5 / 0.07 is about 7.14). The small
        // subtraction absorbs float rounding: 0.01f is slightly below 0.01, so the quotient comes
        // out just over 50 and would otherwise round up to 51.
        const int expectedEnd = static_cast<int>(std::ceil(0.5 / dt - 1e-4));
        // Two frames more than needed, to see that the node stays at its goal and no action comes
        // back.
        for (frame = 1; frame <= expectedEnd + 2; ++frame) {
            frames(1, dt);
            const double t = static_cast<double>(frame) * dt;
            // Zero during the delay, then the share of the move that is done. With steps of 0.2,
            // frame 2 is at 0.4 seconds, half of the move, so x is 50.
            const double progress = std::clamp((t - 0.3) / 0.2, 0.0, 1.0);
            EXPECT_NEAR(n->getPositionX(), 100 * progress, 1e-3) << "frame " << frame;
            EXPECT_EQ(n->getNumberOfRunningActions(), frame < expectedEnd ? 1u : 0u) << "frame " << frame;
        }
        EXPECT_EQ(endFrame, expectedEnd);
        n->removeFromParent();
    }
}

TEST_F(ActionTest, CompositesHandOnLeftoverTime) {
    struct Case {
        const char* name;
        // A factory, so each action is built only when its case runs.
        std::function<Action*()> make;
        float dt;
        std::vector<Vec2> positions; // after each frame
    };
    const Case cases[] = {
        {"repeat",
         [] {
             // Each round lasts 0.2 seconds, so the second frame, at 0.3 seconds, is halfway
             // through the second round: 10 + 5 = 15. Losing the leftover at a round's end would
             // make it fall behind. The fifth frame shows that it rests at 30.
             return Repeat::create(MoveBy::create(0.2f, {10, 0}), 3);
         },
         0.15f,
         {{7.5f, 0}, {15, 0}, {22.5f, 0}, {30, 0}, {30, 0}}},
        {"repeat forever",
         [] {
             // The frame is longer than a round: 0.25 seconds finish one round for 10 and leave
             // 0.05 for the next, which adds 2.5.
             return RepeatForever::create(MoveBy::create(0.2f, {10, 0}));
         },
         0.25f,
         {{12.5f, 0}, {25, 0}, {37.5f, 0}}},
        {"spawn then move",
         [] {
             // A spawn lasts as long as its longest part, here 0.3 seconds, though its move is
             // over after 0.1. The second frame reaches 0.4 seconds, so 0.1 is left for the upward
             // move and y is 5.
             return Sequence::create({Spawn::create({MoveBy::create(0.1f, {10, 0}), DelayTime::create(0.3f)}),
                                      MoveBy::create(0.2f, {0, 10})});
         },
         0.2f,
         {{10, 0}, {10, 5}, {10, 10}}},
        {"sequence of moves",
         [] {
             // The first frame crosses from one move into the next: 0.1 seconds complete the
             // first, and the remaining 0.05 make half of the second, giving (10, 5).
             return Sequence::create({MoveBy::create(0.1f, {10, 0}), MoveBy::create(0.1f, {0, 10}),
                                      MoveBy::create(0.1f, {10, 0})});
         },
         0.15f,
         {{10, 5}, {20, 10}, {20, 10}}},
        {"zero-length parts",
         [] {
             // Parts of no length still take effect but use up no time, so the whole first frame
             // goes to the last move: 5 + 5 = 10.
             return Sequence::create(
                 {MoveTo::create(0, {5, 5}), DelayTime::create(0), MoveBy::create(0.2f, {10, 0})});
         },
         0.1f,
         {{10, 5}, {15, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        n->runAction(c.make());
        for (size_t i = 0; i < c.positions.size(); ++i) {
            frames(1, c.dt);
            EXPECT_NEAR(n->getPositionX(), c.positions[i].x, 1e-3) << "frame " << i + 1;
            EXPECT_NEAR(n->getPositionY(), c.positions[i].y, 1e-3) << "frame " << i + 1;
        }
        n->removeFromParent();
    }
}

TEST_F(ActionTest, InstantActionsInARowRunInOneFrame) {
    Node* n = addNode();
    std::vector<int> calls;
    n->runAction(Sequence::create(
        {CallFunc::create([&] { calls.push_back(1); }), Hide::create(), CallFunc::create([&](Node* target) {
             // The node is hidden only between two actions of the same frame, so this can be seen
             // from inside the callback but not after the frame.
             EXPECT_EQ(target, n);
             EXPECT_FALSE(target->isVisible());
             calls.push_back(2);
         }),
         Show::create(), DelayTime::create(0.1f), CallFunc::create([&] { calls.push_back(3); }),
         CallFunc::create([&] { calls.push_back(4); })}));
    // Everything up to the delay runs in this frame, including Show. The next frame completes the
    // 0.1 seconds and runs both remaining callbacks at once.
    frames(1, 0.05f);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_TRUE(n->isVisible());
    frames(1, 0.05f);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ConcreteActionsFollowTheirCurves) {
    struct Case {
        const char* name;
        std::function<void(Node*)> prepare;
        std::function<Action*()> make;
        std::function<void(Node*)> atHalf, atEnd;
    };
    // The starting values tell the variants apart. From 10 degrees, rotating by 90 passes 55 and
    // ends at 100, while rotating to 90 passes 50 and ends at 90. The middle of a fade in is
    // 127.5, so a tolerance of 1 accepts either rounding.
    const Case cases[] = {
        {"jump", [](Node*) {},
         [] {
             // Two hops in one second, so the half-time check falls on the landing between them,
             // where y is back at 0.
             return JumpBy::create(1, {100, 0}, 50, 2);
         },
         [](Node* n) { EXPECT_NEAR(n->getPositionY(), 0, 1e-2); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100, 0)); }},
        {"bezier", [](Node*) {},
         [] {
             return BezierTo::create(1, {0, 100}, {100, 100}, {100, 0});
         },
         [](Node* n) {
             // At the middle of a cubic curve the start, the two control points and the end weigh
             // 1/8, 3/8, 3/8 and 1/8. That gives x = 37.5 + 12.5 = 50 and y = 37.5 + 37.5 = 75.
             EXPECT_NEAR(n->getPositionX(), 50, 1e-3);
             EXPECT_NEAR(n->getPositionY(), 75, 1e-3);
         },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100, 0)); }},
        {"fade from current", [](Node* n) { n->setOpacity(100); }, [] { return FadeTo::create(1, 200); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 150); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 200); }},
        {"fade in", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(1); },
         [](Node* n) { EXPECT_NEAR(n->getOpacity(), 128, 1); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"fade out", [](Node* n) { n->setOpacity(200); }, [] { return FadeOut::create(1); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 100); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"rotate by", [](Node* n) { n->setRotation(10); }, [] { return RotateBy::create(1, 90); },
         [](Node* n) { EXPECT_NEAR(n->getRotation(), 55, 1e-3); },
         [](Node* n) { EXPECT_NEAR(n->getRotation(), 100, 1e-3); }},
        {"rotate to", [](Node* n) { n->setRotation(10); }, [] { return RotateTo::create(1, 90); },
         [](Node* n) { EXPECT_NEAR(n->getRotation(), 50, 1e-3); },
         [](Node* n) { EXPECT_EQ(n->getRotation(), 90); }},
        {"scale to", [](Node* n) { n->setScale(2); }, [] { return ScaleTo::create(1, 1.0f, 3.0f); },
         [](Node* n) {
             // The two axes move separately from the common start of 2: x falls to 1 and y rises
             // to 3.
             EXPECT_NEAR(n->getScaleX(), 1.5f, 1e-4);
             EXPECT_NEAR(n->getScaleY(), 2.5f, 1e-4);
         },
         [](Node* n) {
             EXPECT_EQ(n->getScaleX(), 1.0f);
             EXPECT_EQ(n->getScaleY(), 3.0f);
         }},
        {"eased move", [](Node*) {},
         [] {
             return EaseAction::sineOut(MoveTo::create(1, {100, 0}));
         },
         [](Node* n) { EXPECT_NEAR(n->getPositionX(), 100 * std::sin(std::numbers::pi / 4), 1e-3); },
         [](Node* n) { EXPECT_EQ(n->getPositionX(), 100); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        c.prepare(n);
        n->runAction(c.make());
        frames(5, 0.1f);
        c.atHalf(n);
        // One frame more than the second needs, so rounding in the summed steps cannot leave the
        // action unfinished, and the end value must also hold afterwards.
        frames(6, 0.1f);
        c.atEnd(n);
        n->removeFromParent();
    }
}

TEST_F(ActionTest, JumpReachesItsHeightMidHop) {
    Node* n = addNode();
    n->runAction(JumpBy::create(1, {100, 0}, 50, 2));
    // A quarter of a second is the middle of the first of two hops, so y is at the full height
    // while x has covered a quarter of its way.
    frames(1, 0.25f);
    EXPECT_NEAR(n->getPositionX(), 25, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 50, 1e-3);
}

TEST_F(ActionTest, BlinkTogglesAndRestoresVisibility) {
    Node* n = addNode();
    n->runAction(Blink::create(1, 2));
    // Two cycles: hidden for the first half of each. -1: on a slice boundary, either is fine.
    const int expected[] = {0, 0, 1, 1, -1, 0, 0, 1, 1};
    // Entry i is the state after (i + 1) * 0.1 seconds. A cycle lasts 0.5 seconds and is hidden
    // for the first 0.25, so 0.1 and 0.2 are hidden, 0.3 and 0.4 visible, and 0.5 is the boundary
    // that is skipped.
    for (int i = 0; i < 9; ++i) {
        frames(1, 0.1f);
        if (expected[i] >= 0) {
            EXPECT_EQ(n->isVisible(), expected[i] == 1) << "after " << (i + 1) * 0.1;
        }
    }
    frames(1, 0.1f);
    EXPECT_TRUE(n->isVisible());
    frames(1, 0.1f);
    EXPECT_TRUE(n->isVisible());

    // Stopped while hidden: visibility comes back.
    n->runAction(Blink::create(1, 2));
    frames(1, 0.1f);
    EXPECT_FALSE(n->isVisible());
    n->stopAllActions();
    EXPECT_TRUE(n->isVisible());

    // A hidden node blinks visible and ends hidden.
    n->setVisible(false);
    // The blink sits inside an easing here, so the state to restore must also survive the wrapper.
    n->runAction(EaseAction::sineIn(Blink::create(1, 3)));
    frames(11, 0.1f);
    EXPECT_FALSE(n->isVisible());
}

TEST_F(ActionTest, EasingCurves) {
    struct Case {
        const char* name;
        std::function<float(float)> f;
        float atQuarter, atHalf;
    };
    // The rate is an exponent: in uses t to the rate and out uses t to 1 / rate, so at a quarter a
    // rate of 0.5 gives 0.5 for in and 0.0625 for out. In-out with rate 2 gives half of 0.5
    // squared, 0.125. A rate of 0 has no usable inverse and must act as linear.
    const Case cases[] = {
        {"linear", ease::linear, 0.25f, 0.5f},
        {"sine in", ease::sineIn, 1 - std::cos(0.125f * std::numbers::pi_v<float>),
         1 - std::cos(0.25f * std::numbers::pi_v<float>)},
        {"sine out", ease::sineOut, std::sin(0.125f * std::numbers::pi_v<float>),
         std::sin(0.25f * std::numbers::pi_v<float>)},
        {"sine in-out", ease::sineInOut, 0.1464466f, 0.5f},
        {"exponential out", ease::exponentialOut, 1 - std::pow(2.0f, -2.5f), 1 - std::pow(2.0f, -5.0f)},
        {"bounce out", ease::bounceOut, 0.47265625f, 0.765625f},
        {"in rate 0.5", [](float t) { return ease::in(t, 0.5f); }, 0.5f, std::sqrt(0.5f)},
        {"out rate 0.5", [](float t) { return ease::out(t, 0.5f); }, 0.0625f, 0.25f},
        {"out rate 0.4", [](float t) { return ease::out(t, 0.4f); }, std::pow(0.25f, 2.5f),
         std::pow(0.5f, 2.5f)},
        {"in-out rate 2", [](float t) { return ease::inOut(t, 2); }, 0.125f, 0.5f},
        {"unusable rate is linear", [](float t) { return ease::in(t, 0); }, 0.25f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.f(0), 0, 1e-5);
        EXPECT_NEAR(c.f(0.25f), c.atQuarter, 1e-5);
        EXPECT_NEAR(c.f(0.5f), c.atHalf, 1e-5);
        // The end has to be met closely by every curve. The bare formula 1 - 2^(-10t) gives about
        // 0.99902 at 1 and would fail here, so exponential out needs its end treated apart.
        EXPECT_NEAR(c.f(1), 1, 1e-5);
        // NaN compares false with everything, so a plain range check can let it through; the
        // result must be a number all the same.
        EXPECT_FALSE(std::isnan(c.f(std::nanf(""))));
    }
}

TEST_F(ActionTest, TagsCountsAndStopping) {
    Node* n = addNode();
    Action* tagged = n->runAction(MoveBy::create(1, {10, 0}));
    tagged->setTag(1001);
    n->runAction(DelayTime::create(0.5f));
    EXPECT_EQ(n->getActionByTag(1001), tagged);
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
    // Stopped before any frame has run, which is why the node's x is still 0 at the end.
    n->stopActionByTag(1001);
    EXPECT_EQ(n->getActionByTag(1001), nullptr);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(6, 0.1f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(n->runAction(nullptr), nullptr);
}

TEST_F(ActionTest, CallbackRemovingItsOwnNodeIsSafe) {
    Node* n = addNode();
    // Counted with the node but before its actions exist. To fall below this number, the actions
    // must be released and the node as well.
    const long live = Ref::liveObjects();
    bool after = false;
    // The callback holds a bare pointer, which does not keep the node alive. The move fills the
    // whole frame, so the removal happens in that same update, with parts of the sequence still to
    // come.
    n->runAction(
        Sequence::create({MoveBy::create(0.1f, {10, 0}), CallFunc::create([n] { n->removeFromParent(); }),
                          CallFunc::create([&] { after = true; }), MoveBy::create(0.1f, {10, 0})}));
    frames(1, 0.1f);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_FALSE(after); // removal cleaned the node up: the rest of the sequence never runs
    EXPECT_LT(Ref::liveObjects(), live);
    // Further updates would step anything the manager still held for the removed node.
    frames(2, 0.1f);
}

TEST_F(ActionTest, RemoveSelfAndRemovingOtherNodesMidUpdate) {
    Node* a = addNode();
    Node* b = addNode();
    Node* c = addNode();
    // a runs first and removes b, whose own action must not step afterwards.
    a->runAction(CallFunc::create([b] { b->removeFromParent(); }));
    b->runAction(MoveBy::create(0.1f, {10, 0}));
    c->runAction(Sequence::create({DelayTime::create(0.1f), RemoveSelf::create()}));
    frames(1, 0.1f);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren()[0], a);
    // Nothing is left: the callback of a has finished, the move of b went with its node, and c
    // removed itself when its delay ended in this frame.
    EXPECT_EQ(Director::getInstance()->getActionManager()->totalActions(), 0u);
}

TEST_F(ActionTest, CallbackStoppingAllActionsAndStartingNewOnes) {
    Node* n = addNode();
    Node* other = addNode();
    other->runAction(MoveBy::create(1, {100, 0}));
    // The callback stops the very sequence it runs in, so the move to 999 must never start, while
    // the actions begun here must survive. The same is done to another node during the same
    // update. Both new moves have absolute goals, so the end positions do not depend on how far
    // the old ones got.
    n->runAction(Sequence::create({CallFunc::create([&] {
                                       n->stopAllActions();
                                       n->runAction(MoveTo::create(0.1f, {50, 0}));
                                       other->stopAllActions();
                                       other->runAction(MoveTo::create(0.1f, {0, 50}));
                                   }),
                                   MoveTo::create(1, {999, 0})}));
    frames(5, 0.1f);
    EXPECT_EQ(n->getPosition(), Vec2(50, 0));
    EXPECT_EQ(other->getPosition(), Vec2(0, 50));
}

TEST_F(ActionTest, StoppingTheRunningActionFromItsOwnCallbackStopsIt) {
    Node* n = addNode();
    Action* seq = nullptr;
    int calls = 0;
    // The callback captures seq by reference, since the pointer is only known once runAction has
    // returned; the first call comes later, in a frame. Ten frames leave time for many more
    // rounds, so a count of 3 shows that the stop took hold.
    seq = n->runAction(RepeatForever::create(Sequence::create({CallFunc::create([&] {
                                                                   if (++calls == 3) n->stopAction(seq);
                                                               }),
                                                               DelayTime::create(0.1f)})));
    frames(10, 0.1f);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ClonesAreIndependent) {
    Node* a = addNode();
    Node* b = addNode();
    Action* pulse = RepeatForever::create(Sequence::create(
        {ScaleTo::create(0.2f, 1.16f), ScaleTo::create(0.1f, 1.0f), DelayTime::create(0.4f)}));
    a->runAction(pulse);
    frames(1, 0.1f);
    // Cloned while the original is halfway through its first growth, yet the copy begins at the
    // start. After one more frame the original has had 0.2 seconds and is at 1.16, the copy 0.1
    // seconds and at 1.08. Shared progress would bring both to the same scale.
    b->runAction(pulse->clone());
    frames(1, 0.1f);
    EXPECT_NEAR(a->getScale(), 1.16f, 1e-4);
    EXPECT_NEAR(b->getScale(), 1.08f, 1e-4);
}
