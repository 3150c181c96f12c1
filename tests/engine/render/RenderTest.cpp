// Headless rendering: colour layers, gradients, sprites with tint, flip, rotation and opacity,
// scissor clipping, batching, and a whole composed frame against a golden image.
#include "RenderSupport.h"

#include "Backend.h"
#include "ClipNode.h"
#include "DrawNode.h"
#include "LayerColor.h"
#include "LayerGradient.h"
#include "Renderer.h"
#include "Sprite.h"
#include "SpriteFrame.h"
#include "SpriteFrameCache.h"
#include "Texture.h"
#include "View.h"

#include <algorithm>
#include <cmath>

namespace {

using rt::RGB;

const RGB kBlack{0, 0, 0}, kRedC{255, 0, 0}, kGreenC{0, 255, 0}, kBlueC{0, 0, 255}, kWhiteC{255, 255, 255};

// Clips its children to a rectangle of its own space.
class ClipNode : public eng::Node {
  public:
    static ClipNode* create(const eng::Rect& r) {
        auto* n = new ClipNode();
        n->rect_ = r;
        n->init();
        n->autorelease();
        return n;
    }
    void beforeChildren(eng::Renderer& renderer, const eng::Affine& toWorld) override {
        renderer.pushScissor(toWorld.applyToRect(rect_));
    }
    void afterChildren(eng::Renderer& renderer, const eng::Affine&) override { renderer.popScissor(); }

  private:
    eng::Rect rect_;
};

// Opens a tiny clip and never closes it.
class LeakyClip : public eng::Node {
  public:
    static LeakyClip* create() {
        auto* n = new LeakyClip();
        n->init();
        n->autorelease();
        return n;
    }
    void draw(eng::Renderer& renderer, const eng::Affine&) override {
        renderer.pushScissor(eng::Rect(0, 0, 1, 1));
    }
};

class RenderProbe : public rt::RenderTest {
  protected:
    void SetUp() override {
        rt::RenderTest::SetUp();
        ASSERT_TRUE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
    }
    eng::Sprite* sprite(const char* frame, float x, float y, eng::Node* parent = nullptr) {
        eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(frame);
        s->setPosition(x, y);
        (parent ? parent : static_cast<eng::Node*>(scene))->addChild(s);
        return s;
    }
    eng::LayerColor* layer(const eng::Color4B& c, float x, float y, float w, float h) {
        eng::LayerColor* l = eng::LayerColor::create(c, w, h);
        l->setPosition(x, y);
        scene->addChild(l);
        return l;
    }
    void smallerCopiesAndCores(bool plainPixels);
    // The four quadrant colours of a 16-unit "quad.png" sprite centred at (cx, cy): TL, TR, BL, BR.
    std::vector<RGB> quadrants(float cx, float cy) const {
        return {at(cx - 4, cy + 4), at(cx + 4, cy + 4), at(cx - 4, cy - 4), at(cx + 4, cy - 4)};
    }
};

void expectColors(const std::vector<RGB>& got, const std::vector<RGB>& want, int tol) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(rt::near(got[i], want[i], tol)) << i << ": " << got[i] << " vs " << want[i];
}

TEST_F(RenderProbe, ColourLayersFillAndBlendWithStraightAlpha) {
    layer(eng::Color4B(0, 0, 255, 255), 0, 0, 160, 120);
    layer(eng::Color4B(255, 0, 0, 255), 10, 10, 40, 30);
    layer(eng::Color4B(255, 255, 255, 128), 60, 10, 40, 30);
    eng::LayerColor* faded = layer(eng::Color4B(0, 255, 0, 255), 110, 10, 40, 30);
    faded->setOpacity(0);
    render();
    EXPECT_TRUE(rt::near(at(30, 25), kRedC, 0)) << at(30, 25);
    EXPECT_TRUE(rt::near(at(80, 25), RGB{128, 128, 255}, 3)) << at(80, 25);
    EXPECT_TRUE(rt::near(at(130, 25), kBlueC, 0)) << "opacity 0 draws nothing";
    EXPECT_TRUE(rt::near(at(30, 45), kBlueC, 0)) << "edges: the layer ends at y = 40";
    EXPECT_TRUE(rt::near(at(30, 39.5f), kRedC, 0));
}

TEST_F(RenderProbe, GradientsRunFromStartToEndAlongTheDirection) {
    struct Case {
        eng::Vec2 dir;
        eng::Vec2 startPoint, endPoint;
        float sx = 1, sy = 1; // mirroring the layer mirrors the shading
    };
    const Case cases[] = {
        {{0, -1}, {80, 118}, {80, 1}},        // top to bottom
        {{0, 0.6f}, {80, 1}, {80, 118}},      // bottom to top, any length
        {{1, 0}, {1, 60}, {158, 60}},         // left to right
        {{1, -1}, {1, 118}, {158, 1}},        // diagonal: shaded triangles
        {{1, 0}, {158, 60}, {1, 60}, -1, 1},  // mirrored left to right
        {{0, -1}, {80, 1}, {80, 118}, 1, -1}, // mirrored top to bottom
        {{1, 0}, {158, 60}, {1, 60}, -1, -1}, // mirrored both ways
        {{0, -1}, {80, 1}, {80, 118}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dir.x << "," << c.dir.y << " scale " << c.sx << "," << c.sy);
        scene->removeAllChildren();
        eng::LayerGradient* g =
            eng::LayerGradient::create(eng::Color4B(255, 255, 255, 255), eng::Color4B(0, 0, 0, 255), c.dir);
        g->setScale(c.sx, c.sy);
        scene->addChild(g);
        render();
        EXPECT_TRUE(rt::near(at(c.startPoint.x, c.startPoint.y), kWhiteC, 8))
            << at(c.startPoint.x, c.startPoint.y);
        EXPECT_TRUE(rt::near(at(c.endPoint.x, c.endPoint.y), kBlack, 8)) << at(c.endPoint.x, c.endPoint.y);
        EXPECT_TRUE(rt::near(at(80, 60), RGB{128, 128, 128}, 8)) << at(80, 60);
    }
    // Alpha shades too, and the node opacity multiplies in: the status bar's band.
    scene->removeAllChildren();
    layer(eng::Color4B(255, 0, 0, 255), 0, 0, 160, 120);
    eng::LayerGradient* band =
        eng::LayerGradient::create(eng::Color4B(0, 0, 0, 255), eng::Color4B(0, 0, 0, 0), {0, 1});
    scene->addChild(band);
    render();
    EXPECT_TRUE(rt::near(at(80, 1), kBlack, 8)) << at(80, 1);
    EXPECT_TRUE(rt::near(at(80, 118), kRedC, 8)) << at(80, 118);
    band->setOpacity(0);
    render();
    EXPECT_TRUE(rt::near(at(80, 1), kRedC, 0)) << at(80, 1);
}

TEST_F(RenderProbe, SpritesHonourAnchorFlipTintOpacityScaleAndRotation) {
    struct Case {
        const char* name;
        void (*setup)(eng::Sprite*);
        std::vector<RGB> want; // TL, TR, BL, BR
    };
    const Case cases[] = {
        {"plain", [](eng::Sprite*) {}, {kRedC, kGreenC, kBlueC, kWhiteC}},
        {"flipped", [](eng::Sprite* s) { s->setFlippedX(true); }, {kGreenC, kRedC, kWhiteC, kBlueC}},
        {"tinted red",
         [](eng::Sprite* s) { s->setColor(eng::Color3B(255, 0, 0)); },
         {kRedC, kBlack, kBlack, kRedC}},
        {"half opacity",
         [](eng::Sprite* s) { s->setOpacity(128); },
         {{128, 0, 0}, {0, 128, 0}, {0, 0, 128}, {128, 128, 128}}},
        {"rotated 90 clockwise",
         [](eng::Sprite* s) { s->setRotation(90); },
         {kBlueC, kRedC, kWhiteC, kGreenC}},
        {"rotated 180", [](eng::Sprite* s) { s->setRotation(180); }, {kWhiteC, kBlueC, kGreenC, kRedC}},
        {"rotated 180, tinted",
         [](eng::Sprite* s) {
             s->setRotation(180);
             s->setColor(eng::Color3B(0, 0, 255));
         },
         {kBlueC, kBlueC, kBlack, kBlack}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        c.setup(sprite("quad.png", 40, 60));
        render();
        expectColors(quadrants(40, 60), c.want, 4);
        EXPECT_TRUE(rt::near(at(40, 72), kBlack, 0)) << "nothing above the sprite";
    }
    // Anchor (0, 1): the position is the top-left corner. Scale 2 doubles the box.
    scene->removeAllChildren();
    eng::Sprite* s = sprite("white.png", 100, 100);
    s->setAnchorPoint({0, 1});
    s->setScale(2);
    render();
    EXPECT_TRUE(rt::near(at(101, 99), kWhiteC, 0));
    // (The picture is kept at one pixel per unit here, so its outermost pixels blend when doubled.)
    EXPECT_TRUE(rt::near(at(114, 86), kWhiteC, 0));
    EXPECT_TRUE(rt::near(at(117, 83), kBlack, 0));
    EXPECT_TRUE(rt::near(at(99, 99), kBlack, 0));
}

// Pictures drawn at half their pixel size come from a smaller copy, and opaque cores skip blending;
// neither may change what is seen.
// Pictures drawn at a half of their size and at full size (their opaque cores copied without
// blending when they are kept plain) look like the full picture.
void RenderProbe::smallerCopiesAndCores(bool plainPixels) {
    layer(eng::Color4B(0, 0, 255, 255), 0, 0, 160, 120);
    // At half size: clear black next to opaque white averages to white at half alpha, never grey.
    sprite("stripes.png", 20, 20);
    // At full size (scale 2): 32 x 32 units, the top 8 rows clear, the left 4 columns red at half
    // alpha, the rest opaque white.
    eng::Sprite* plain = sprite("edge.png", 40, 60);
    eng::Sprite* flipped = sprite("edge.png", 80, 60);
    flipped->setFlippedX(true);
    eng::Sprite* faded = sprite("edge.png", 120, 60);
    faded->setOpacity(128);
    for (eng::Sprite* s : {plain, flipped, faded})
        s->setScale(2);
    // Upside down and mirrored (a scale of -2 both ways): the clear rows at the bottom, red on the right.
    eng::Sprite* turned = sprite("edge.png", 40, 20);
    turned->setScale(-2, -2);
    render();
    EXPECT_TRUE(rt::near(at(40, 20), kWhiteC, 4)) << at(40, 20);
    EXPECT_TRUE(rt::near(at(40, 8), kBlueC, 4)) << at(40, 8);
    EXPECT_TRUE(rt::near(at(54, 20), RGB{128, 0, 128}, 4)) << at(54, 20);
    EXPECT_TRUE(rt::near(at(26, 20), kWhiteC, 4)) << at(26, 20);
    turned->removeFromParent();
    render();
    EXPECT_TRUE(rt::near(at(20, 20), RGB{128, 128, 255}, 4)) << at(20, 20);
    const RGB purple{128, 0, 128}, sky{128, 128, 255};
    struct Probe {
        float x, y;
        RGB want;
    };
    const Probe probes[] = {
        {40, 60, kWhiteC}, {40, 72, kBlueC},  {26, 60, purple},           {54, 60, kWhiteC}, // plain
        {80, 60, kWhiteC}, {80, 72, kBlueC},  {94, 60, purple},           {66, 60, kWhiteC}, // flipped
        {120, 60, sky},    {120, 72, kBlueC}, {106, 60, RGB{64, 0, 191}},                    // faded
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(rt::near(at(p.x, p.y), p.want, 4)) << p.x << "," << p.y << " " << at(p.x, p.y);
    if (!plainPixels) return;     // pictures kept as runs are copied whole
    driver->view()->invalidate(); // count the copies of a whole frame
    render();
    EXPECT_GE(driver->view()->getBackend()->lastStats().copies, 8u) << "the opaque cores were split off";
}

// The same backend keeping every picture as plain pixels.
class PlainRenderProbe : public RenderProbe {
  protected:
    void SetUp() override {
        eng::Backend::packPictures(false);
        RenderProbe::SetUp();
    }
    void TearDown() override {
        RenderProbe::TearDown();
        eng::Backend::packPictures(true);
    }
};

TEST_F(RenderProbe, SmallerCopiesAndOpaqueCoresLookLikeTheFullPicture) {
    smallerCopiesAndCores(false);
}

TEST_F(PlainRenderProbe, SmallerCopiesAndOpaqueCoresLookLikeTheFullPicture) {
    smallerCopiesAndCores(true);
}

TEST_F(RenderProbe, APlainSpriteNeverInheritsTheTintOfAnEarlierDraw) {
    // Tinted quads that go through geometry (rotated by 180 or 45 degrees) followed by plain copies of
    // the same texture, in the same frame and in the next one.
    for (float degrees : {180.0f, 45.0f, 90.0f}) {
        SCOPED_TRACE(degrees);
        scene->removeAllChildren();
        eng::Sprite* tinted = sprite("white.png", 20, 60);
        tinted->setRotation(degrees);
        tinted->setColor(eng::Color3B(0, 255, 0));
        tinted->setOpacity(200);
        sprite("white.png", 60, 60);
        layer(eng::Color4B(10, 10, 10, 255), 80, 0, 10, 10);
        sprite("white.png", 100, 60);
        render();
        EXPECT_TRUE(rt::near(at(20, 60), RGB{0, 200, 0}, 3)) << at(20, 60);
        EXPECT_TRUE(rt::near(at(60, 60), kWhiteC, 0)) << at(60, 60);
        EXPECT_TRUE(rt::near(at(100, 60), kWhiteC, 0)) << at(100, 60);
        tinted->setVisible(false);
        render();
        EXPECT_TRUE(rt::near(at(60, 60), kWhiteC, 0)) << "next frame " << at(60, 60);
    }
}

TEST_F(RenderProbe, ScissorClipsChildrenAndNestedClipsIntersect) {
    ClipNode* outer = ClipNode::create(eng::Rect(20, 20, 60, 60));
    scene->addChild(outer);
    outer->addChild(eng::LayerColor::create(eng::Color4B(255, 0, 0, 255), 160, 120));
    ClipNode* inner = ClipNode::create(eng::Rect(60, 60, 60, 40));
    outer->addChild(inner);
    inner->addChild(eng::LayerColor::create(eng::Color4B(0, 255, 0, 255), 160, 120));
    ClipNode* empty = ClipNode::create(eng::Rect(0, 0, 0, 0));
    scene->addChild(empty);
    empty->addChild(eng::LayerColor::create(eng::Color4B(0, 0, 255, 255), 160, 120));
    layer(eng::Color4B(255, 255, 255, 255), 150, 110, 10, 10); // after the clips: unclipped
    render();
    EXPECT_TRUE(rt::near(at(30, 30), kRedC, 0)) << at(30, 30);
    EXPECT_TRUE(rt::near(at(10, 10), kBlack, 0)) << "outside the outer clip";
    EXPECT_TRUE(rt::near(at(70, 70), kGreenC, 0)) << "inside both";
    EXPECT_TRUE(rt::near(at(100, 70), kBlack, 0)) << "inner clip limited by the outer one";
    EXPECT_TRUE(rt::near(at(155, 115), kWhiteC, 0));
    EXPECT_TRUE(rt::near(at(5, 100), kBlack, 0)) << "an empty clip shows nothing";
}

// The engine's clip node cuts its own drawing and its children's to its box as it is placed (moved and
// scaled with it), or to the fixed box a node of its kind chooses.
TEST_F(RenderProbe, ClipNodesCutToTheirBoxOrAFixedOne) {
    struct Fixed : eng::ClipNode {
        static Fixed* make() {
            auto* n = new Fixed();
            n->init();
            n->autorelease();
            return n;
        }
        eng::Rect clipBox(const eng::Affine&) const override { return eng::Rect(120, 0, 20, 120); }
    };
    eng::ClipNode* own = eng::ClipNode::create();
    own->setContentSize(eng::Size(20, 10));
    own->setPosition(10, 20);
    own->setScale(2);
    scene->addChild(own);
    eng::LayerColor* red = eng::LayerColor::create(eng::Color4B(255, 0, 0, 255), 160, 120);
    red->setPosition(-5, -5);
    own->addChild(red);
    Fixed* fixed = Fixed::make();
    scene->addChild(fixed);
    fixed->addChild(eng::LayerColor::create(eng::Color4B(0, 255, 0, 255), 160, 120));
    fixed->setPosition(30, 0); // the box stays put
    render();
    const eng::Rect box = own->getBoundingBox();
    ASSERT_EQ(box.size, eng::Size(40, 20));
    EXPECT_TRUE(rt::near(at(box.getMinX() + 1, box.getMinY() + 1), kRedC, 0));
    EXPECT_TRUE(rt::near(at(box.getMaxX() - 1, box.getMaxY() - 1), kRedC, 0));
    EXPECT_TRUE(rt::near(at(box.getMaxX() + 1, box.getMidY()), kBlack, 0)) << "right of the box";
    EXPECT_TRUE(rt::near(at(box.getMidX(), box.getMaxY() + 1), kBlack, 0)) << "above the box";
    EXPECT_TRUE(rt::near(at(box.getMinX() - 1, box.getMidY()), kBlack, 0)) << "left of the box";
    EXPECT_TRUE(rt::near(at(130, 60), kGreenC, 0));
    EXPECT_TRUE(rt::near(at(115, 60), kBlack, 0)) << "outside the fixed box";
    EXPECT_TRUE(rt::near(at(145, 60), kBlack, 0)) << "outside the fixed box";
}

TEST_F(RenderProbe, DrawNodeDrawsLinesRectanglesAndDots) {
    eng::DrawNode* d = eng::DrawNode::create();
    scene->addChild(d);
    d->drawLine({10, 100}, {150, 100}, eng::Color4B(255, 0, 0, 255), 4);
    d->drawLine({20, 10}, {20, 90}, eng::Color4B(0, 255, 0, 255), 4);
    d->drawLine({40, 10}, {70, 40}, eng::Color4B(255, 255, 255, 255), 4);
    d->drawRect({90, 20}, {140, 70}, eng::Color4B(0, 0, 255, 255), 2);
    d->drawDot({115, 45}, 6, eng::Color4B(255, 255, 0, 255));
    d->drawLine({5, 5}, {5, 5}, eng::Color4B::white(), 4); // nothing
    d->drawLine({0, 0}, {std::nanf(""), 1}, eng::Color4B::white(), 4);
    render();
    EXPECT_TRUE(rt::near(at(80, 100), kRedC, 0)) << at(80, 100);
    EXPECT_TRUE(rt::near(at(80, 104), kBlack, 0));
    EXPECT_TRUE(rt::near(at(20, 50), kGreenC, 0)) << at(20, 50);
    EXPECT_TRUE(rt::near(at(24, 50), kBlack, 0));
    EXPECT_TRUE(rt::near(at(55, 25), kWhiteC, 0)) << "the slanted line";
    EXPECT_TRUE(rt::near(at(60, 20), kBlack, 0));
    EXPECT_TRUE(rt::near(at(90, 45), kBlueC, 0)) << at(90, 45);
    EXPECT_TRUE(rt::near(at(100, 30), kBlack, 0)) << "an outline leaves the inside";
    EXPECT_TRUE(rt::near(at(115, 45), RGB{255, 255, 0}, 0)) << at(115, 45);
    EXPECT_TRUE(rt::near(at(115, 53), kBlack, 0));
    const size_t quads = d->quadCount();
    d->setOpacity(0);
    render();
    EXPECT_TRUE(rt::near(at(80, 100), kBlack, 0)) << "faded out";
    d->clear();
    EXPECT_EQ(d->quadCount(), 0u);
    EXPECT_EQ(quads, 3u + 4u + 16u);
}

// Translucent fills take their own path into the image: they must keep their place between other
// draws and respect clips.
TEST_F(RenderProbe, TranslucentFillsKeepTheirPlaceAndTheirClip) {
    sprite("white.png", 40, 60);
    layer(eng::Color4B(0, 0, 0, 128), 0, 0, 160, 120); // the veil darkens what lies below...
    sprite("white.png", 80, 60);                       // ...and not what comes after it
    ClipNode* clip = ClipNode::create(eng::Rect(100, 0, 30, 120));
    scene->addChild(clip);
    eng::LayerColor* red = eng::LayerColor::create(eng::Color4B(255, 0, 0, 128), 160, 120);
    clip->addChild(red);
    render();
    EXPECT_TRUE(rt::near(at(40, 60), RGB{127, 127, 127}, 3)) << at(40, 60);
    EXPECT_TRUE(rt::near(at(80, 60), kWhiteC, 0)) << at(80, 60);
    EXPECT_TRUE(rt::near(at(115, 60), RGB{128, 0, 0}, 3)) << at(115, 60);
    EXPECT_TRUE(rt::near(at(140, 60), kBlack, 0)) << "outside the clip";
    EXPECT_TRUE(rt::near(at(90, 60), kBlack, 0)) << "outside the clip";
}

TEST_F(RenderProbe, DrawListMergesRunsOfOneTextureAndIgnoresUnbalancedPops) {
    for (int i = 0; i < 3; ++i)
        sprite("quad.png", 10.0f + i * 20, 60);
    layer(eng::Color4B(1, 2, 3, 255), 0, 0, 5, 5);
    sprite("white.png", 100, 60);
    sprite("white.png", 120, 60);
    eng::Director* d = eng::Director::getInstance();
    d->buildDrawList();
    const auto& cmds = d->getRenderer().commands();
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].quadCount, 3u);
    EXPECT_EQ(cmds[1].texture, nullptr);
    EXPECT_EQ(cmds[2].quadCount, 2u);
    EXPECT_EQ(d->getRenderer().quadCount(), 6u);

    eng::Renderer r;
    r.popScissor();
    EXPECT_TRUE(r.commands().empty());
    r.pushScissor(eng::Rect(0, 0, 10, 10));
    r.pushScissor(eng::Rect(5, 5, 10, 10));
    EXPECT_EQ(r.commands().back().scissor, eng::Rect(5, 5, 5, 5));
    r.popScissor();
    EXPECT_EQ(r.commands().back().scissor, eng::Rect(0, 0, 10, 10))
        << "the pop names the clip that applies again";
    EXPECT_EQ(r.scissorDepth(), 1u);
    r.begin();
    EXPECT_TRUE(r.commands().empty());
    EXPECT_EQ(r.scissorDepth(), 0u);

    // A frame left with an open clip does not clip the next one.
    scene->removeAllChildren();
    LeakyClip* leaky = LeakyClip::create();
    scene->addChild(leaky);
    layer(eng::Color4B(255, 255, 255, 255), 0, 0, 160, 120);
    render();
    EXPECT_TRUE(rt::near(at(80, 60), kBlack, 0));
    leaky->removeFromParent();
    render();
    EXPECT_TRUE(rt::near(at(80, 60), kWhiteC, 0));
}

TEST_F(RenderProbe, TexturesMadeBeforeAViewUploadOnFirstDrawAndSurviveAViewChange) {
    eng::Director* d = eng::Director::getInstance();
    d->setView(nullptr);
    const uint32_t px[4] = {rt::kWhite, rt::kWhite, rt::kWhite, rt::kWhite};
    eng::RefPtr<eng::Texture> tex = eng::Texture::createWithPixels(2, 2, px);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->getBackendHandle(), nullptr);
    d->setView(eng::View::createHeadless(160, 120));
    eng::Sprite* s =
        eng::Sprite::createWithSpriteFrame(eng::SpriteFrame::create(tex.get(), eng::Rect(0, 0, 2, 2), 0.1f));
    s->setPosition(80, 60);
    scene->addChild(s);
    render();
    EXPECT_TRUE(rt::near(at(80, 60), kWhiteC, 0)) << "pending pixels went to the new view";
    // Another view: the old handle is dropped, nothing dangles.
    d->setView(eng::View::createHeadless(160, 120));
    render();
    EXPECT_TRUE(rt::near(at(80, 60), kBlack, 0));
}

// A deferred texture's pixels are asked for once, when it is first drawn; pixels that can't be had
// draw nothing and are not asked for again.
TEST_F(RenderProbe, DeferredTexturesAreFilledOnceWhenFirstDrawn) {
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "readable" : "unreadable");
        scene->removeAllChildren();
        int asked = 0;
        eng::RefPtr<eng::Texture> tex =
            eng::Texture::createDeferred(2, 2, true, [&](uint32_t* argb, int pitch) {
                ++asked;
                for (int y = 0; y < 2; ++y)
                    std::fill_n(argb + y * pitch, 2, 0xffffffffu);
                return readable;
            });
        ASSERT_TRUE(tex);
        render();
        EXPECT_EQ(asked, 0) << "not drawn yet";
        EXPECT_TRUE(tex->isDeferred());
        eng::Sprite* s = eng::Sprite::createWithSpriteFrame(
            eng::SpriteFrame::create(tex.get(), eng::Rect(0, 0, 2, 2), 0.1f));
        s->setPosition(80, 60);
        scene->addChild(s);
        render();
        render();
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(tex->isDeferred());
        EXPECT_TRUE(rt::near(at(80, 60), readable ? kWhiteC : kBlack, 0));
    }
}

// The golden frame: layers, a band, sprites plain, tinted, flipped, rotated, scaled and faded, and a
// clipped group. Set FREECELL_UPDATE_GOLDEN=1 to rewrite the picture after a deliberate change.
TEST_F(RenderProbe, ComposedFrameMatchesTheGoldenImage) {
    driver.reset();
    start(240, 180);
    ASSERT_TRUE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
    layer(eng::Color4B(20, 90, 40, 255), 0, 0, 240, 180);
    eng::LayerGradient* band =
        eng::LayerGradient::create(eng::Color4B(0, 0, 0, 255), eng::Color4B(200, 200, 200, 220), {0, 0.6f});
    band->setContentSize({240, 40});
    scene->addChild(band);
    sprite("quad.png", 20, 150);
    sprite("quad.png", 50, 150)->setFlippedX(true);
    sprite("quad.png", 80, 150)->setColor(eng::Color3B(255, 128, 0));
    sprite("quad.png", 110, 150)->setRotation(30);
    sprite("quad.png", 140, 150)->setScale(0.5f);
    sprite("quad.png", 170, 150)->setOpacity(100);
    sprite("half.png", 205, 150);
    ClipNode* clip = ClipNode::create(eng::Rect(30, 60, 120, 40));
    scene->addChild(clip);
    for (int i = 0; i < 8; ++i) {
        eng::Sprite* s = sprite("quad.png", 20.0f + i * 18, 80, clip);
        s->setRotation(i * 12.0f);
    }
    layer(eng::Color4B(255, 255, 255, 60), 160, 50, 70, 60);
    render();

    const std::string golden = std::string(FIXTURE_DIR) + "/golden_scene.png";
    if (std::getenv("FREECELL_UPDATE_GOLDEN")) {
        ASSERT_TRUE(driver->screenshot(golden));
        GTEST_SKIP() << "golden image rewritten";
    }
    SDL_Surface* loaded = IMG_Load(golden.c_str());
    ASSERT_NE(loaded, nullptr) << golden;
    SDL_Surface* img = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(img->w, width);
    ASSERT_EQ(img->h, height);
    int off = 0, worst = 0;
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(img->pixels) + y * img->pitch);
        for (int x = 0; x < width; ++x) {
            const uint32_t a = row[x], b = pixels[static_cast<size_t>(y) * width + x];
            int d = 0;
            for (int sh : {0, 8, 16})
                d = std::max(
                    d, std::abs(static_cast<int>((a >> sh) & 0xff) - static_cast<int>((b >> sh) & 0xff)));
            worst = std::max(worst, d);
            if (d > 8) ++off;
        }
    }
    SDL_FreeSurface(img);
    // Small differences between SDL builds are fine; anything in the way of a layout change is not.
    EXPECT_LE(off, width * height / 200) << "pixels off by more than 8; worst " << worst;
}

TEST_F(RenderProbe, ScreenshotIsAPngOfTheFrame) {
    layer(eng::Color4B(255, 0, 0, 255), 0, 0, 80, 120);
    const std::string path = driver->dataDir() + "shot.png";
    ASSERT_TRUE(driver->screenshot(path));
    SDL_Surface* img = IMG_Load(path.c_str());
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->w, 160);
    EXPECT_EQ(img->h, 120);
    SDL_FreeSurface(img);
    EXPECT_FALSE(driver->screenshot("/nonexistent-dir/x.png"));
}

} // namespace
