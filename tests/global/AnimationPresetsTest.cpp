// The animation presets alone, stepped on nodes of a bare engine: their timing and where they end.
#include "AnimationPresets.h"
#include "EngineFixture.h"

#include "Action.h"

#include <cmath>

// Tests step time by hand. stepFor rounds to the nearest whole frame instead of truncating, so a
// float product just under an integer doesn't lose a frame: 0.21 s gives 21 frames of 0.01 s.
class PresetsTest : public EngineTest {
  protected:
    // Frames of 10 ms.
    static void stepFor(float seconds) { frames(static_cast<int>(std::lround(seconds * 100.0f)), 0.01f); }
};

TEST_F(PresetsTest, TransitionsGoToTheWindowTheyAreGiven) {
    for (const eng::Size window : {eng::Size(640, 1136), eng::Size(640, 900), eng::Size(1280, 720)}) {
        SCOPED_TRACE(window.height);
        eng::Node* down = addNode();
        eng::Node* up = addNode();
        // The x of 30 matters: both nodes must end at x 0, so a transition that moved only y would
        // fail.
        down->setPosition(30, 40);
        up->setPosition(30, -window.height);
        down->runAction(AnimationPresets::transitionDown(window));
        up->runAction(AnimationPresets::transitionUp(window));
        stepFor(0.2f);
        EXPECT_LT(down->getPositionY(), 40.0f);
        EXPECT_GT(down->getPositionY(), -window.height);
        // 0.41 s in total by now, so the move must take more than 0.2 s and at most 0.41 s.
        stepFor(0.21f);
        EXPECT_EQ(down->getPosition(), eng::Vec2(0, -window.height));
        EXPECT_EQ(up->getPosition(), eng::Vec2(0, 0));
        down->removeFromParent();
        up->removeFromParent();
    }
}

TEST_F(PresetsTest, HeartbeatsPulseOnTheirOwnAndWithoutAPause) {
    eng::Node* first = addNode();
    eng::Node* second = addNode();
    first->runAction(AnimationPresets::heartbeat(0.4f));
    stepFor(0.2f);
    // Started 0.2 s after the first, so the two are out of phase: at 0.4 s the first rests in its
    // pause while the second peaks.
    second->runAction(AnimationPresets::heartbeat(0.4f));
    EXPECT_FLOAT_EQ(first->getScale(), 1.16f);
    EXPECT_FLOAT_EQ(second->getScale(), 1.0f);
    stepFor(0.2f);
    EXPECT_FLOAT_EQ(first->getScale(), 1.0f) << "back after 0.3 s, then the pause";
    EXPECT_FLOAT_EQ(second->getScale(), 1.16f);

    // With no pause a cycle lasts 0.3 s.
    eng::Node* quick = addNode();
    quick->runAction(AnimationPresets::heartbeat(0.0f));
    for (int beat = 0; beat < 3; ++beat) {
        // Peaks fall at 0.2, 0.5 and 0.8 s, returns to 1 at 0.3, 0.6 and 0.9 s; a hidden pause
        // would shift the later beats.
        stepFor(0.2f);
        EXPECT_NEAR(quick->getScale(), 1.16f, 1e-4) << beat;
        stepFor(0.1f);
        EXPECT_NEAR(quick->getScale(), 1.0f, 1e-4) << beat;
    }
}

TEST_F(PresetsTest, ABounceEndsAtExactlyOneWhateverTheStart) {
    for (float start : {0.2f, 1.0f, 2.5f}) {
        eng::Node* n = addNode();
        n->setScale(start);
        eng::Action* bounce = n->runAction(AnimationPresets::bounce());
        EXPECT_FLOAT_EQ(bounce->getDuration(), 3.0f);
        stepFor(2.0f);
        EXPECT_FLOAT_EQ(n->getScale(), 1.3f) << start;
        // Runs to 3.05 s, just past the 3 s duration, so the action has finished and left the
        // node.
        stepFor(1.05f);
        EXPECT_EQ(n->getScale(), 1.0f) << start;
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        n->removeFromParent();
    }
}

TEST_F(PresetsTest, TheFadeCycleLastsOnePointSixSeconds) {
    eng::Node* n = addNode();
    n->setOpacity(0);
    n->runAction(AnimationPresets::fadeForever());
    for (int cycle = 0; cycle < 2; ++cycle) {
        // Full at 0.8 s, still full at 1.2 s, gone at 1.6 s; the second pass shows that the cycle
        // repeats from 0.
        stepFor(0.8f);
        EXPECT_EQ(n->getOpacity(), 255) << cycle;
        stepFor(0.4f);
        EXPECT_EQ(n->getOpacity(), 255) << cycle;
        stepFor(0.4f);
        EXPECT_EQ(n->getOpacity(), 0) << cycle;
    }
}
