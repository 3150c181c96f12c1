// Labels: font resolution with the CJK fallback, outline and shadow, wrapping and alignment, sizes
// in design units at any pixel scale, and rebuilding the texture only when something changed.
#include "RenderSupport.h"

#include "Label.h"
#include "LayerColor.h"
#include "Renderer.h"
#include "Texture.h"
#include "View.h"

#include <cmath>
#include <limits>

namespace {

using eng::Label;

// Each test gets a fresh 320 by 240 scene. Labels go into it through label(), and pixelsOf() then
// samples the drawn frame, so render() has to run after the last change and before any pixel
// count. Checks on sizes or rebuild counts need no pixels, and some run before any frame at all.
class LabelTest : public rt::RenderTest {
  protected:
    void SetUp() override { start(320, 240); }

    // The default position is the centre of the design area, which is why alignment checks measure
    // ink offsets from 160 and 120.
    Label* label(const std::string& text, const std::string& font, float size, float x = 160, float y = 120) {
        Label* l = Label::createWithSystemFont(text, font, size);
        l->setPosition(x, y);
        scene->addChild(l);
        return l;
    }

    struct Stats {
        int count = 0;
        float cx = 0, cy = 0; // centroid in design units
    };
    // Pixels matching a predicate inside the label's box grown by `margin`.
    template <class Pred> Stats pixelsOf(Label* l, Pred pred, float margin = 6) const {
        // The box follows the content size, which leaves out outline and shadow, so the default
        // margin of 6 is what lets their pixels be counted. Pass 0 to count only what lies inside
        // the box.
        const eng::Rect box = l->getBoundingBox();
        Stats s;
        for (float y = box.getMinY() - margin; y < box.getMaxY() + margin; y += 1)
            for (float x = box.getMinX() - margin; x < box.getMaxX() + margin; x += 1) {
                rt::RGB c = at(x, y);
                // A negative red is dropped before the predicate sees it; otherwise a test for
                // dark pixels such as c.r < 40 would count it as ink.
                if (c.r < 0 || !pred(c)) continue;
                ++s.count;
                s.cx += x;
                s.cy += y;
            }
        // With no match the centroid stays at 0, 0 rather than dividing by zero, so check count
        // before trusting cx and cy.
        if (s.count) {
            s.cx /= s.count;
            s.cy /= s.count;
        }
        return s;
    }
    // The texture pixel width the label draws with this frame.
    int texturePixelsWide() {
        // The list is rebuilt here so that a change of view or text made just before is already in
        // the commands. The first textured command wins, so this suits a scene with a single
        // label.
        eng::Director::getInstance()->buildDrawList();
        for (const auto& c : eng::Director::getInstance()->getRenderer().commands())
            if (c.texture) return c.texture->getPixelsWide();
        return 0;
    }
};

TEST_F(LabelTest, FontsResolveByNameWithACjkFaceForChinese) {
    struct Case {
        const char* text;
        const char* font;
        const char* fileHas;
    };
    const Case cases[] = {
        {"Score", "Arial", "Liberation"},
        {"每日挑战(0/2)", "Arial", "wqy"},
        {"取消", "", "wqy"},
        {"Moves", "", ""}, // the default face, whatever it is here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Label* l = label(c.text, c.font, 30);
        const std::string file = l->getResolvedFontFile();
        EXPECT_FALSE(file.empty());
        EXPECT_NE(file.find(c.fileHas), std::string::npos) << file;
        // An empty fileHas is found at position 0 in any path, so the check above passes for every
        // face. This branch gives that case something to prove: plain Latin text must not land on
        // the Chinese face.
        if (std::string(c.fileHas).empty()) {
            EXPECT_EQ(file.find("wqy"), std::string::npos) << file;
        }
    }
}

TEST_F(LabelTest, FacesFoundAheadAreTheFacesFoundOnDemand) {
    const char* texts[] = {"Score", "每日挑战(0/2)"};
    std::vector<std::string> onDemand;
    Label::clearFontCache();
    for (const char* text : texts)
        onDemand.push_back(label(text, "Arial", 30)->getResolvedFontFile());
    // Without this second clear the faces cached by the first loop would answer again, and the
    // comparison would say nothing about findFontsAhead.
    Label::clearFontCache();
    Label::findFontsAhead({"Arial", "No Such Family At All"}, true);
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(label(texts[i], "Arial", 30)->getResolvedFontFile(), onDemand[i]) << texts[i];
    EXPECT_FALSE(label("Moves", "No Such Family At All", 30)->getResolvedFontFile().empty())
        << "a family fontconfig does not know still gets its nearest face";
    Label::findFontsAhead({"Arial"}, false);
    Label::clearFontCache(); // a lookup still running is waited for, not left behind
}

TEST_F(LabelTest, ChineseAndMixedCaptionsRenderGlyphs) {
    Label* cjk = label("每日挑战", "Arial", 30, 160, 180);
    Label* mixed = label("每日挑战(0/2)", "Arial", 30, 160, 60);
    render();
    auto lit = [](const rt::RGB& c) { return c.r > 128; };
    EXPECT_GT(pixelsOf(cjk, lit).count, 200);
    EXPECT_GT(pixelsOf(mixed, lit).count, pixelsOf(cjk, lit).count) << "the Latin part renders too";
    EXPECT_GT(mixed->getContentSize().width, cjk->getContentSize().width + 20);
    // 30 * 1.2 is 36, so any height from 24 to 48 passes, which leaves room for faces with
    // different line heights.
    EXPECT_NEAR(cjk->getContentSize().height, 30 * 1.2, 12);
}

TEST_F(LabelTest, OutlineSurroundsAndShadowFallsDownRight) {
    // Blue fails all three colour tests below: its red is too low for white and red, and its blue
    // too high for black. It is added first so that it lies under the labels, and a black pixel
    // can then only come from a shadow.
    scene->addChild(eng::LayerColor::create(eng::Color4B(0, 0, 255, 255), 320, 240));
    Label* outlined = label("HH", "Arial", 48, 80, 120);
    outlined->enableOutline(eng::Color4B(255, 0, 0, 255), 2);
    Label* shadowed = label("HH", "Arial", 48, 240, 120);
    shadowed->enableShadow(eng::Color4B(0, 0, 0, 255), eng::Size(3, -3));
    render();
    auto white = [](const rt::RGB& c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    auto red = [](const rt::RGB& c) { return c.r > 200 && c.g < 60 && c.b < 60; };
    auto black = [](const rt::RGB& c) { return c.r < 40 && c.g < 40 && c.b < 40; };
    // The strict thresholds leave out blended edge pixels, so each count covers nearly pure fill
    // or rim.
    const Stats fill = pixelsOf(outlined, white), rim = pixelsOf(outlined, red);
    EXPECT_GT(fill.count, 100);
    EXPECT_GT(rim.count, 100);
    EXPECT_NEAR(rim.cx, fill.cx, 1.5) << "the outline is all around";
    EXPECT_NEAR(rim.cy, fill.cy, 1.5);
    EXPECT_EQ(pixelsOf(outlined, black).count, 0);
    const Stats text = pixelsOf(shadowed, white), shadow = pixelsOf(shadowed, black);
    EXPECT_GT(shadow.count, 50);
    // The text hides most of its shadow, so the black pixels left are the slivers sticking out.
    // With y pointing up, the offset (3, -3) puts their centre right of and below that of the
    // text.
    EXPECT_GT(shadow.cx, text.cx + 1) << "to the right";
    EXPECT_LT(shadow.cy, text.cy - 1) << "and below";
    EXPECT_EQ(pixelsOf(shadowed, red).count, 0);
    // The shadow sticks out of the box but leaves the content size alone.
    Label* bare = label("HH", "Arial", 48, 240, 40);
    EXPECT_EQ(bare->getContentSize(), shadowed->getContentSize());
    // Text colour, then the node colour multiplying into it.
    outlined->disableEffects();
    outlined->setTextColor(eng::Color4B(254, 240, 50, 255));
    shadowed->disableEffects();
    // White text multiplied by (255, 0, 0) keeps its red and loses green and blue, so the same red
    // test now finds the glyphs themselves.
    shadowed->setColor(eng::Color3B(255, 0, 0));
    render();
    EXPECT_GT(
        pixelsOf(outlined, [](const rt::RGB& c) { return c.r > 240 && c.g > 225 && c.b > 40 && c.b < 60; })
            .count,
        100);
    EXPECT_GT(pixelsOf(shadowed, red).count, 100);
    EXPECT_EQ(pixelsOf(shadowed, black).count, 0);
}

TEST_F(LabelTest, RebuildsOnlyWhenTextStyleOrScaleChange) {
    Label* l = label("0:00", "Arial", 32);
    driver->step(3);
    EXPECT_EQ(l->getRebuildCount(), 1);
    struct Step {
        const char* what;
        std::function<void()> change;
        // A running total since the label was made, not the number for this step, so adding,
        // removing or reordering steps shifts every later figure.
        int rebuilds; // after the change and a frame
    };
    const Step steps[] = {
        {"same text", [&] { l->setString("0:00"); }, 1},
        {"position, colour, opacity, scale",
         [&] {
             l->setPosition(10, 10);
             l->setColor(eng::Color3B(1, 2, 3));
             l->setOpacity(10);
             l->setScale(1.5f);
         },
         1},
        {"new text", [&] { l->setString("0:01"); }, 2},
        {"several changes in one frame",
         [&] {
             // Four setters before one frame raise the total from 2 to 3, not to 6: changes only
             // mark the label, and the next frame rebuilds it once.
             l->setString("0:02");
             l->enableOutline(eng::Color4B::black());
             l->enableShadow(eng::Color4B::black(), eng::Size(1, -1));
             l->setTextColor(eng::Color4B(254, 240, 50, 255));
         },
         3},
        {"the same effects again",
         [&] {
             // Equal colours and offsets count as no change, so the total stays at 3.
             l->enableOutline(eng::Color4B::black());
             l->enableShadow(eng::Color4B::black(), eng::Size(1, -1));
         },
         3},
        {"font size", [&] { l->setSystemFontSize(40); }, 4},
        {"font name", [&] { l->setSystemFontName(""); }, 5},
        {"view scale",
         [&] { driver->view()->setDesignResolutionSize(640, 480, eng::ResolutionPolicy::FixedWidth); }, 6},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        // Two frames, so that a label wrongly rebuilt on every frame would overshoot the expected
        // total.
        driver->step(2);
        EXPECT_EQ(l->getRebuildCount(), s.rebuilds);
    }
    // Hidden labels are not rebuilt until they show.
    l->setVisible(false);
    l->setString("9:59");
    driver->step(2);
    EXPECT_EQ(l->getRebuildCount(), 6);
    l->setVisible(true);
    driver->step(1);
    EXPECT_EQ(l->getRebuildCount(), 7);
}

TEST_F(LabelTest, SizeIsInDesignUnitsAndKnownBeforeDrawing) {
    Label* l = label("Moves", "Arial", 28);
    const eng::Size before = l->getContentSize();
    EXPECT_GT(before.width, 40);
    EXPECT_EQ(l->getRebuildCount(), 0) << "measuring does not draw";
    l->setString("Moves Moves");
    const float twice = l->getContentSize().width;
    EXPECT_GT(twice, before.width * 1.8f);
    // Through the plain node interface too (layout code sees a Node*).
    EXPECT_EQ(static_cast<eng::Node*>(l)->getContentSize(), l->getContentSize());
    EXPECT_EQ(l->getBoundingBox().size, l->getContentSize());
    const int px1 = texturePixelsWide();
    // Half the pixels per unit: about the same size in units, a texture half as wide.
    driver->view()->setDesignResolutionSize(640, 480, eng::ResolutionPolicy::FixedWidth);
    const int pxHalf = texturePixelsWide();
    EXPECT_NEAR(l->getContentSize().width, twice, twice * 0.1f);
    // A texture 200 pixels wide must come out at 100, give or take 16. The slack covers rounding
    // and glyph widths that do not scale exactly.
    EXPECT_NEAR(pxHalf, px1 / 2.0, px1 * 0.08);
}

TEST_F(LabelTest, WrapsAtSpacesAroundCjkAndInsideOverlongWords) {
    struct Case {
        const char* text;
        float maxWidth;
        int minLines;
    };
    const Case cases[] = {
        {"Tap a card to move it to the best place for it", 120, 3},
        {"点击一张牌把它移动到最合适的位置上去吧", 120, 3},
        {"Supercalifragilisticexpialidocious", 60, 3},
        {"one\ntwo\nthree", 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Label* l = label(c.text, "Arial", 20);
        l->setMaxLineWidth(c.maxWidth);
        // This label is only measured and stays out of the scene, so its ink cannot add to the
        // count below.
        const float oneLine = Label::createWithSystemFont("Ag", "Arial", 20)->getContentSize().height;
        if (c.maxWidth > 0) {
            EXPECT_LE(l->getContentSize().width, c.maxWidth + 0.5f);
        }
        // Three lines ask for at least 2.7 single heights: two lines fall short, while slightly
        // tighter line spacing still passes.
        EXPECT_GE(l->getContentSize().height, oneLine * c.minLines * 0.9f);
        render();
        EXPECT_GT(pixelsOf(
                      l, [](const rt::RGB& p) { return p.r > 128; }, 0)
                      .count,
                  50);
        // The next label sits at the same place, and leftover ink would let it pass the pixel
        // count without drawing anything.
        l->removeFromParent();
    }
}

TEST_F(LabelTest, FixedBoxAlignsTheText) {
    scene->removeAllChildren();
    struct Case {
        eng::TextHAlignment h;
        eng::TextVAlignment v;
        float dx, dy; // expected offset of the ink from the box centre, sign only
    };
    const Case cases[] = {
        {eng::TextHAlignment::Left, eng::TextVAlignment::Top, -1, 1},
        {eng::TextHAlignment::Center, eng::TextVAlignment::Center, 0, 0},
        {eng::TextHAlignment::Right, eng::TextVAlignment::Bottom, 1, -1},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        Label* l = label("ab", "Arial", 20);
        l->setDimensions(200, 100);
        l->setAlignment(c.h, c.v);
        EXPECT_EQ(l->getContentSize(), eng::Size(200, 100));
        render();
        const Stats ink = pixelsOf(
            l, [](const rt::RGB& p) { return p.r > 128; }, 0);
        ASSERT_GT(ink.count, 20);
        // The 200 by 100 box spans x 60 to 260 and y 70 to 170, so text at an edge has its centre
        // well over 20 units from the middle. Centred text is off by a few units at most and gives
        // 0.
        auto sign = [](float v) { return v > 20 ? 1.0f : v < -20 ? -1.0f : 0.0f; };
        EXPECT_EQ(sign(ink.cx - 160), c.dx) << ink.cx;
        EXPECT_EQ(sign(ink.cy - 120), c.dy) << ink.cy;
    }
}

TEST_F(LabelTest, BadTextAndSizesNeverBreakIt) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Bytes that cannot occur in UTF-8, a three-byte character cut short, an overlong zero, then
    // control characters, with plain text around them that must still show up in the width.
    Label* broken = label(std::string("ok \xff\xfe \xe6\xaf \xc0\x80 end\r\t!"), "Arial", 20);
    Label* empty = label("", "Arial", 20);
    // NaN fails every ordered comparison, so a guard written as size <= 0 would let it through;
    // the negative values below test the ordinary case.
    Label* weird = label("x", "No Such Font At All", nan);
    Label* huge = label("W", "Arial", 1e9f);
    weird->setSystemFontSize(-5);
    weird->setMaxLineWidth(nan);
    weird->setDimensions(-1, nan);
    render();
    EXPECT_GT(broken->getContentSize().width, 40);
    EXPECT_EQ(empty->getContentSize(), eng::Size());
    EXPECT_GT(weird->getContentSize().width, 0) << "an unknown family falls back to some face";
    EXPECT_TRUE(std::isfinite(huge->getContentSize().width));
    EXPECT_LE(huge->getContentSize().height, 16384);
    // Random bytes as text.
    uint32_t seed = 99;
    for (int i = 0; i < 50; ++i) {
        std::string junk;
        for (int k = 0; k < 24; ++k) {
            seed = seed * 1664525u + 1013904223u;
            // The top byte is taken because the low bits of such a generator repeat quickly. The
            // fixed seed makes a failing string come back on the next run.
            junk += static_cast<char>(seed >> 24);
        }
        broken->setString(junk);
        // A frame after each string makes the junk go through drawing as well as storing.
        driver->step(1);
    }
    // A box far beyond any texture keeps its size but draws nothing, without taking gigabytes.
    Label* vast = label("vast", "Arial", 20);
    vast->setDimensions(12000, 12000);
    render();
    EXPECT_EQ(vast->getContentSize(), eng::Size(12000, 12000));
    // The count stays at 0 because no texture is made for this box, though its size is still
    // reported in full.
    EXPECT_EQ(vast->getRebuildCount(), 0);
    // A label that has already been through many frames while empty must still measure properly
    // once it gets text.
    empty->setString("now");
    EXPECT_GT(empty->getContentSize().width, 0);
}

} // namespace
