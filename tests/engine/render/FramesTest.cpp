// Frames on demand: what makes a frame draw, what leaves it alone, and damaged rectangles drawn
// the same as whole frames.
#include "RenderSupport.h"

#include "Actions.h"
#include "Backend.h"
#include "ClipNode.h"
#include "EditBox.h"
#include "Label.h"
#include "LayerColor.h"
#include "Sprite.h"
#include "SpriteFrame.h"
#include "SpriteFrameCache.h"

#include <functional>
#include <vector>

namespace {

class FramesTest : public rt::RenderTest {
  protected:
    void SetUp() override {
        start(320, 240);
        ASSERT_TRUE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
        backdrop = eng::LayerColor::create(eng::Color4B(20, 90, 40, 255), 320, 240);
        scene->addChild(backdrop, -1);
        sprite = eng::Sprite::createWithSpriteFrameName("quad.png");
        sprite->setPosition(60, 60);
        scene->addChild(sprite);
        label = eng::Label::createWithSystemFont("12:34", "", 20);
        label->setPosition(200, 150);
        scene->addChild(label);
        driver->step(2);
    }
    unsigned long long drawn() const { return driver->view()->getDrawnFrames(); }
    // Frames that drew something over `frames` steps.
    unsigned long long drawsOver(int frames) {
        const unsigned long long before = drawn();
        driver->step(frames);
        return drawn() - before;
    }
    // The picture drawn through damaged rectangles, then the same frame drawn whole.
    void expectSameAsWhole(const char* what) {
        std::vector<uint32_t> partial, whole;
        int w = 0, h = 0;
        ASSERT_TRUE(driver->capture(partial, w, h));
        driver->view()->invalidate();
        ASSERT_TRUE(driver->capture(whole, w, h));
        size_t differ = 0;
        for (size_t i = 0; i < whole.size(); ++i)
            differ += partial[i] != whole[i];
        EXPECT_EQ(differ, 0u) << what;
    }

    eng::LayerColor* backdrop = nullptr;
    eng::Sprite* sprite = nullptr;
    eng::Label* label = nullptr;
};

TEST_F(FramesTest, NothingChangedDrawsNothing) {
    EXPECT_EQ(drawsOver(60), 0u);
    // A timer that changes nothing visible draws nothing either.
    scene->schedule([](float) {}, 0.1f, "idle");
    EXPECT_EQ(drawsOver(60), 0u);
    // Setting what is already there is no change.
    sprite->setPosition(60, 60);
    label->setString("12:34");
    sprite->setOpacity(255);
    EXPECT_EQ(drawsOver(10), 0u);
}

TEST_F(FramesTest, EachKindOfChangeDrawsOnce) {
    eng::Node* extra = nullptr;
    const struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"position", [&] { sprite->setPosition(70, 64); }},
        {"rotation", [&] { sprite->setRotation(30); }},
        {"scale", [&] { sprite->setScale(1.5f); }},
        {"anchor",
         [&] {
             sprite->setAnchorPoint({0, 0});
         }},
        {"opacity", [&] { sprite->setOpacity(100); }},
        {"colour", [&] { sprite->setColor(eng::Color3B(255, 0, 0)); }},
        {"hidden", [&] { sprite->setVisible(false); }},
        {"shown", [&] { sprite->setVisible(true); }},
        {"picture",
         [&] {
             sprite->setSpriteFrame(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("white.png"));
         }},
        {"flip", [&] { sprite->setFlippedX(true); }},
        {"text", [&] { label->setString("12:35"); }},
        {"layer colour", [&] { backdrop->setColor(eng::Color3B(30, 100, 50)); }},
        {"layer size", [&] { backdrop->setContentSize(eng::Size(300, 240)); }},
        {"z order", [&] { label->setLocalZOrder(-2); }},
        {"child added",
         [&] {
             extra = eng::Sprite::createWithSpriteFrameName("white.png");
             extra->setPosition(250, 40);
             scene->addChild(extra);
         }},
        {"child removed", [&] { extra->removeFromParent(); }},
        {"expose", [&] { driver->view()->invalidate(); }},
        {"resize", [&] { driver->view()->resizeWindow(400, 240); }},
        {"resized back", [&] { driver->view()->resizeWindow(320, 240); }},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(drawsOver(30), 1u) << c.name;
        expectSameAsWhole(c.name);
    }
}

TEST_F(FramesTest, RunningActionDrawsEveryFrameThenStops) {
    sprite->runAction(eng::MoveBy::create(0.5f, eng::Vec2(100, 50)));
    EXPECT_EQ(drawsOver(30), 30u);
    expectSameAsWhole("moving");
    driver->step(2);
    EXPECT_EQ(drawsOver(30), 0u) << "still after the action";
}

TEST_F(FramesTest, CaretBlinkDrawsOncePerBlink) {
    eng::EditBox* box = eng::EditBox::create(eng::Size(120, 30), nullptr);
    ASSERT_NE(box, nullptr);
    box->setPosition(100, 20);
    scene->addChild(box);
    driver->step(1);
    box->openKeyboard();
    driver->step(1);
    // 0.5 s on, 0.5 s off: two blinks a second and nothing in between.
    EXPECT_EQ(drawsOver(60), 2u);
    expectSameAsWhole("caret");
    box->closeKeyboard();
    driver->step(1);
    EXPECT_EQ(drawsOver(60), 0u);
}

TEST_F(FramesTest, DamageCoversOnlyWhatChanged) {
    label->setString("12:36");
    driver->step(1);
    const auto& rects = driver->view()->getLastDamage();
    ASSERT_FALSE(rects.empty());
    int area = 0;
    for (const eng::PixelRect& r : rects)
        area += r.w * r.h;
    const eng::Rect box = label->getBoundingBox();
    EXPECT_LE(area, static_cast<int>((box.size.width + 8) * (box.size.height + 8)) * 2)
        << "only around the label";
    EXPECT_LT(area, 320 * 240 / 4);
}

// A translucent, rotated and clipped mix, moved about: every partial redraw equals a whole one.
TEST_F(FramesTest, PartialRedrawsEqualWholeFrames) {
    eng::Sprite* turned = eng::Sprite::createWithSpriteFrameName("edge.png");
    turned->setPosition(150, 100);
    turned->setRotation(20);
    turned->setOpacity(180);
    scene->addChild(turned);
    eng::LayerColor* veil = eng::LayerColor::create(eng::Color4B(0, 0, 0, 90), 100, 60);
    veil->setPosition(120, 80);
    scene->addChild(veil);
    driver->step(1);
    for (int i = 0; i < 12; ++i) {
        turned->setPosition(150 + 7.3f * static_cast<float>(i), 100 - 3.1f * static_cast<float>(i));
        turned->setRotation(20 + 13.0f * static_cast<float>(i));
        sprite->setPosition(60 + 9.7f * static_cast<float>(i), 60 + 4.2f * static_cast<float>(i));
        driver->step(1);
        expectSameAsWhole("step");
    }
}

// Opaque pictures moved about in turn, one mirrored, one inside a clip, one under a translucent
// veil: the redraws leave what their opaque cores hide undrawn, and every one equals a whole frame.
TEST_F(FramesTest, WhatAnOpaquePictureHidesIsNotDrawnTwice) {
    eng::ClipNode* clip = eng::ClipNode::create();
    clip->setContentSize(eng::Size(150, 120));
    clip->setPosition(160, 20);
    scene->addChild(clip);
    auto card = [&](eng::Node* parent, float x, float y) {
        eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("quad.png");
        s->setScale(5);
        s->setPosition(x, y);
        parent->addChild(s);
        return s;
    };
    eng::Sprite* clipped = card(clip, 10, 60); // half out of the clip
    eng::Sprite* plain = card(scene, 70, 120);
    eng::Sprite* mirrored = card(scene, 200, 150);
    mirrored->setFlippedX(true);
    eng::LayerColor* veil = eng::LayerColor::create(eng::Color4B(0, 0, 0, 90), 40, 40);
    veil->setPosition(80, 130);
    scene->addChild(veil);
    driver->step(1);
    eng::Sprite* cards[] = {plain, mirrored, clipped};
    unsigned hidden = 0;
    for (int i = 0; i < 12; ++i) {
        eng::Sprite* moved = cards[i % 3];
        moved->setPosition(moved->getPosition() + eng::Vec2(i % 2 ? 2.5f : -3.2f, 1.7f));
        driver->step(1);
        hidden += driver->view()->getBackend()->lastStats().hidden;
        expectSameAsWhole("step");
    }
    EXPECT_GT(hidden, 0u);
}

// Small sprites moving all over the window, as sparkles do: they are redrawn in many small parts,
// not as one rectangle round them all, and the parts add up to the whole frame.
TEST_F(FramesTest, ScatteredChangesRedrawInPartsThatEqualTheWholeFrame) {
    std::vector<eng::Sprite*> sparks;
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 8; ++col) {
            eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("quad.png");
            s->setScale(0.25f);
            s->setPosition(20 + 40 * static_cast<float>(col), 20 + 48 * static_cast<float>(row));
            scene->addChild(s);
            sparks.push_back(s);
        }
    driver->step(1);
    for (int step = 1; step <= 4; ++step) {
        for (eng::Sprite* s : sparks) {
            s->setPosition(s->getPosition() + eng::Vec2(1.3f, -0.7f));
            s->setRotation(11.0f * static_cast<float>(step));
        }
        driver->step(1);
        const auto& rects = driver->view()->getLastDamage();
        int area = 0;
        for (const eng::PixelRect& r : rects)
            area += r.w * r.h;
        EXPECT_GT(rects.size(), 8u);
        EXPECT_LT(area, 320 * 240 / 3) << "around the sprites only";
        expectSameAsWhole("scattered");
    }
}

} // namespace

namespace {

// A window wider than the design: the design at full height in the middle, the backdrop around it,
// and nothing of the scene outside the design's area.
TEST(LetterboxTest, TheSceneStaysInsideTheVisibleAreaAndTheBackdropFillsTheSides) {
    rt::TempAssets assets;
    eng::TestDriver::Options o;
    o.resourceRoot = assets.root();
    o.pixelWidth = 480;
    o.pixelHeight = 240;
    eng::TestDriver driver(o);
    eng::View* view = driver.view();
    view->setDesignResolutionSize(160, 120, eng::ResolutionPolicy::FixedWidth);
    ASSERT_EQ(view->getVisibleSize().width, 160);
    ASSERT_EQ(view->getVisibleSize().height, 120);
    ASSERT_FLOAT_EQ(view->getScale(), 2.0f);
    ASSERT_TRUE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
    eng::SpriteFrame* white = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("white.png");
    ASSERT_NE(white, nullptr);
    view->setBackdrop(white->getTexture(), white->getPixelRect(), white->getOriginalSize());
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    // Red over the whole design, and blue reaching out of it on both sides and below.
    scene->addChild(eng::LayerColor::create(eng::Color4B(255, 0, 0, 255), 160, 120));
    eng::LayerColor* out = eng::LayerColor::create(eng::Color4B(0, 0, 255, 255), 400, 40);
    out->setPosition(-120, -20);
    scene->addChild(out);
    driver.step(1);
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(driver.capture(px, w, h));
    ASSERT_EQ(w, 480);
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * w + x] & 0xffffffu; };
    // The design covers pixels 80..399; the blue band shows only inside them.
    for (int y : {2, 120, 230}) {
        EXPECT_EQ(at(10, y), 0xffffffu) << "backdrop on the left at " << y;
        EXPECT_EQ(at(470, y), 0xffffffu) << "backdrop on the right at " << y;
        EXPECT_EQ(at(79, y), 0xffffffu);
        EXPECT_EQ(at(400, y), 0xffffffu);
    }
    EXPECT_EQ(at(90, 230), 0x0000ffu) << "the band inside the design";
    EXPECT_EQ(at(240, 100), 0xff0000u);
}

// The backdrop's tiles in a window whose scale makes them a fraction of a pixel wide: every pixel of
// the sides is drawn (no column left between two tiles), and each seam is a mirror.
TEST(LetterboxTest, BackdropTilesMeetWithoutGapsAtAnyScale) {
    rt::TempAssets assets;
    eng::TestDriver::Options o;
    o.resourceRoot = assets.root();
    o.pixelWidth = 500;
    o.pixelHeight = 250;
    eng::TestDriver driver(o);
    eng::View* view = driver.view();
    view->setDesignResolutionSize(160, 120, eng::ResolutionPolicy::FixedWidth);
    ASSERT_TRUE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
    eng::SpriteFrame* quad = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("quad.png");
    ASSERT_NE(quad, nullptr);
    // 16 units a tile at 250 / 120 pixels a unit: 33.3 pixels.
    view->setBackdrop(quad->getTexture(), quad->getPixelRect(), quad->getOriginalSize());
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    scene->addChild(eng::LayerColor::create(eng::Color4B(255, 0, 255, 255), 160, 120));
    driver.step(1);
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(driver.capture(px, w, h));
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * w + x] & 0xffffffu; };
    const int left = static_cast<int>(view->getWindowRect().getMinX() * -view->getScale());
    ASSERT_GT(left, 64);
    int undrawn = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < left || x >= w - left) undrawn += at(x, y) == 0 || at(x, y) == 0xff00ffu;
    EXPECT_EQ(undrawn, 0) << "pixels of the sides left black, or showing the scene";
    // Left of the design: a tile mirrored across, then one as it is; their shared edge is a mirror.
    const int seam = left - 32;
    for (int y : {5, 40, 120})
        EXPECT_EQ(at(seam - 1, y), at(seam, y)) << "the seam at " << seam << ", row " << y;
}

} // namespace
