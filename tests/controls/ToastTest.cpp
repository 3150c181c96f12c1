// The toast's timeline, replacement, text fitting and that it never takes a touch.
#include "Toast.h"
#include "Stage.h"

#include "Label.h"
#include "LayerColor.h"

namespace {

// Shows toasts on the running scene and follows them frame by frame through fading, replacement,
// fitting and removal. A toast is found again through its tag, because the tests take no pointer
// from showToast, and its text and bar are picked from its direct children by type. A toast
// removes itself, so after time has passed or another toast was shown, the tests look it up anew.
class ToastTest : public Stage {
  protected:
    Toast* current() const { return dynamic_cast<Toast*>(scene->getChildByTag(Toast::kTag)); }
    static eng::Label* textOf(Toast* t) {
        for (eng::Node* n : t->getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(n)) return l;
        return nullptr;
    }
    static eng::LayerColor* barOf(Toast* t) {
        for (eng::Node* n : t->getChildren())
            if (auto* l = dynamic_cast<eng::LayerColor*>(n)) return l;
        return nullptr;
    }
    int toastCount() const {
        int n = 0;
        for (eng::Node* c : scene->getChildren())
            n += c->getTag() == Toast::kTag ? 1 : 0;
        return n;
    }
};

TEST_F(ToastTest, FadesInHoldsFadesOutAndRemovesItselfAfterItsDuration) {
    Toast::showToast("Press back again to exit", 4.0f, 116.0f);
    Toast* t = current();
    ASSERT_NE(t, nullptr);
    // One constant serves as both the tag and the z order.
    EXPECT_EQ(t->getLocalZOrder(), Toast::kTag);
    eng::Label* text = textOf(t);
    eng::LayerColor* bar = barOf(t);
    ASSERT_TRUE(text && bar);
    EXPECT_EQ(text->getString(), "Press back again to exit");
    // No frame has run since the call, so the toast must already start out invisible instead of
    // flashing for one frame.
    EXPECT_EQ(text->getOpacity(), 0);
    EXPECT_EQ(bar->getOpacity(), 0);
    // The bar spans 116 .. 196 across the window.
    const eng::Rect r = worldRect(bar);
    EXPECT_FLOAT_EQ(r.getMinX(), 0);
    EXPECT_FLOAT_EQ(r.getMaxX(), win().width);
    EXPECT_FLOAT_EQ(r.getMinY(), 116);
    EXPECT_FLOAT_EQ(r.getMaxY(), 196);
    // The text is centred in the bar: (116 + 196) / 2 = 156.
    EXPECT_EQ(text->getParent()->convertToWorldSpace(text->getPosition()), eng::Vec2(win().width / 2, 156));

    run(0.1f);
    EXPECT_GT(text->getOpacity(), 0);
    EXPECT_LT(text->getOpacity(), 255);
    run(0.2f); // 0.3 s
    EXPECT_EQ(text->getOpacity(), 255);
    // The bar stops at 220, so it stays slightly see-through even when the text is fully opaque.
    EXPECT_EQ(bar->getOpacity(), 220);
    run(3.1f); // 3.4 s: still holding
    EXPECT_EQ(text->getOpacity(), 255);
    run(0.35f); // 3.75 s: fading out
    EXPECT_LT(text->getOpacity(), 255);
    EXPECT_GT(text->getOpacity(), 0);
    EXPECT_LT(bar->getOpacity(), 220);
    run(0.2f); // 3.95 s
    EXPECT_EQ(current(), t);
    run(0.1f); // 4.05 s
    // The toast has left the scene, so t, text and bar may point to destroyed nodes and must not
    // be used from here on.
    EXPECT_EQ(current(), nullptr);
}

TEST_F(ToastTest, ANewToastReplacesTheOldOneAndRestartsTheTimeline) {
    Toast::showToast("first", 4.0f, 116.0f);
    run(2.0f);
    Toast::showToast("second", 4.0f, 116.0f);
    // Replacement happens within the call: no frame runs before the count, so two toasts never
    // overlap.
    EXPECT_EQ(toastCount(), 1);
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(textOf(current())->getString(), "second");
    EXPECT_EQ(textOf(current())->getOpacity(), 0);
    run(3.9f); // 5.9 s after the first call: the first would be gone by now
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(textOf(current())->getString(), "second");
    // 4.1 s after the second call, past its own duration.
    run(0.2f);
    EXPECT_EQ(toastCount(), 0);
}

TEST_F(ToastTest, TextWiderThanTheWindowLess16IsShrunkToFit) {
    Toast::showToast("short", 4.0f, 116.0f);
    EXPECT_FLOAT_EQ(textOf(current())->getScale(), 1.0f);
    std::string longText(200, 'M');
    Toast::showToast(longText, 4.0f, 116.0f);
    eng::Label* text = textOf(current());
    // The scaled width is measured, since the content size ignores the label's own scale. The
    // shrunk text fills the allowed width exactly.
    EXPECT_NEAR(text->getScale() * text->getContentSize().width, win().width - 16, 1e-3);
}

TEST_F(ToastTest, TouchesPassThroughToWhatLiesBelow) {
    Below* below = addListenerBelow();
    Toast::showToast("hello", 4.0f, 116.0f);
    run(1.0f);
    // After one second the toast is fully shown, and the tap hits the middle of its bar. Both the
    // start and the end of the touch must arrive below.
    tap({win().width / 2, 156});
    EXPECT_EQ(below->began, 1);
    EXPECT_EQ(below->ended, 1);
}

TEST_F(ToastTest, SurvivesItsOpenerButNeedsARunningScene) {
    eng::Node* screen = eng::Node::create();
    scene->addChild(screen);
    Toast::showToast("kept", 4.0f, 116.0f);
    // The toast hangs on the scene, not on the node that was open when it was shown.
    screen->removeFromParent();
    run(1.0f);
    EXPECT_NE(current(), nullptr);

    // Purging leaves no running scene. The fixture's scene pointer must not be used after this,
    // which is why current() is not asked again.
    director()->purge();
    ASSERT_EQ(director()->getRunningScene(), nullptr);
    Toast::showToast("nowhere", 4.0f, 116.0f); // no scene: nothing happens
    frame();
}

TEST_F(ToastTest, TooShortADurationStillEndsOnTime) {
    Toast::showToast("blink", 0.5f, 116.0f);
    // The usual fades and hold do not fit into half a second, yet the toast must be gone just
    // after it.
    run(0.55f);
    EXPECT_EQ(current(), nullptr);
}

} // namespace
