// Atlas property lists: frames, sizes and scales, damaged files, textures from asset bytes.
#include "AppTestOptions.h"
#include "RenderSupport.h"

#include "Director.h"
#include "FileUtils.h"
#include "Log.h"
#include "Sprite.h"
#include "SpriteFrame.h"
#include "SpriteFrameCache.h"
#include "Texture.h"
#include "View.h"

namespace {

using eng::SpriteFrameCache;

class AtlasTest : public rt::RenderTest {
  protected:
    // The instance is asked for at each call, so the fixture keeps no pointer to it when a test
    // replaces the driver.
    SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }
};

TEST_F(AtlasTest, FramesCarryPixelRectAndSizeInDesignUnits) {
    // Two pixels per unit, as the atlas holds its pictures: they are used as they are.
    driver.reset();
    // A window of 320 by 240 pixels over a design of 160 by 120 units gives the two pixels per
    // unit.
    start(320, 240);
    eng::Director::getInstance()->getView()->setDesignResolutionSize(160, 120,
                                                                     eng::ResolutionPolicy::FixedWidth);
    // Everything below rests on this scale: it matches the atlas scale of 2, so the frames keep
    // the rectangles written in the list.
    ASSERT_EQ(eng::Director::getInstance()->getView()->getScale(), 2.0f);
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("atlas.plist"));
    EXPECT_EQ(cache()->frameCount(), 5u);
    eng::SpriteFrame* quad = cache()->getSpriteFrameByName("quad.png");
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->getPixelRect(), eng::Rect(0, 0, 32, 32));
    EXPECT_EQ(quad->getOriginalSize(), eng::Size(16, 16)); // metadata scale 2
    // The whole atlas is 64 pixels wide, so the frame points into the shared picture and not into
    // a copy of its own.
    EXPECT_EQ(quad->getTexture()->getPixelsWide(), 64);
    // A frame's own scale wins over the atlas scale.
    EXPECT_EQ(cache()->getSpriteFrameByName("half.png")->getOriginalSize(), eng::Size(16, 16));
    EXPECT_FALSE(cache()->hasFrame("missing.png"));
    // Sprites take the frame's size; unknown frames give no sprite.
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("white.png");
    ASSERT_NE(s, nullptr);
    // The frame is 16 by 16 pixels, and divided by the atlas scale of 2 that makes 8 by 8 units.
    EXPECT_EQ(s->getContentSize(), eng::Size(8, 8));
    EXPECT_EQ(eng::Sprite::createWithSpriteFrameName("nope.png"), nullptr);
}

// In a window of fewer pixels per unit than the atlas, the pictures are kept at the size they are
// drawn and the atlas itself is not kept: the frames keep their size in design units.
TEST_F(AtlasTest, PicturesDrawnSmallerAreKeptAtTheirDrawnSize) {
    // The fixture's usual window has one pixel per unit, half of what the atlas offers, so the
    // pictures get resampled.
    ASSERT_EQ(eng::Director::getInstance()->getView()->getScale(), 1.0f);
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("atlas.plist"));
    EXPECT_EQ(cache()->frameCount(), 5u);
    EXPECT_EQ(eng::TextureCache::getInstance()->getTextureForKey("atlas.png"), nullptr);
    eng::SpriteFrame* quad = cache()->getSpriteFrameByName("quad.png");
    ASSERT_NE(quad, nullptr);
    // The quad has 32 pixels in the atlas, which at scale 2 is 16 units, and at one pixel per unit
    // those take 16 pixels. The frame's scale becomes 1 to match, so that 16 / 1 still gives 16
    // units.
    EXPECT_EQ(quad->getPixelRect().size, eng::Size(16, 16));
    EXPECT_EQ(quad->getOriginalSize(), eng::Size(16, 16));
    EXPECT_EQ(quad->getScale(), 1.0f);
    // Keeping resampled pictures pays only if their texture has fewer pixels than the atlas it
    // replaces, which has 64 * 64 = 4096.
    EXPECT_LT(quad->getTexture()->getPixelsWide() * quad->getTexture()->getPixelsHigh(), 64 * 64);
    EXPECT_EQ(cache()->getSpriteFrameByName("half.png")->getOriginalSize(), eng::Size(16, 16));
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("white.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), eng::Size(8, 8));
}

// The resampled pictures are kept in the writable folder and read back on the next start; a stale
// or damaged file is made again, never trusted.
TEST_F(AtlasTest, ResampledPicturesAreReadBackAndADamagedFileIsMadeAgain) {
    // The file is named after the atlas picture, not after the list.
    const std::string file = eng::FileUtils::getInstance()->getWritablePath() + "/atlas.png.sheets";
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("atlas.plist"));
    // The bytes of the first build are the reference for each later round.
    std::string made;
    ASSERT_TRUE(eng::FileUtils::getInstance()->getContents(file, made));
    // Values are returned instead of the frame pointer, so they can still be compared after
    // removeAll(). A missing frame gives a default pair, which makes the comparison fail instead
    // of crashing the test.
    auto frameOf = [&](const char* name) {
        eng::SpriteFrame* f = cache()->getSpriteFrameByName(name);
        return f ? std::make_pair(f->getPixelRect(), f->getOriginalSize())
                 : std::make_pair(eng::Rect(), eng::Size());
    };
    const auto quad = frameOf("quad.png"), half = frameOf("half.png");
    scene->addChild(eng::Sprite::createWithSpriteFrameName("quad.png"));
    render();
    // A copy is needed because the next render() fills the same buffer again.
    const std::vector<uint32_t> drawn = pixels;
    // The damage is half a file, a mere beginning of 20 bytes, and a file of the right length with
    // wrong content, which a check of the size alone would accept. The last entry is the undamaged
    // file, which has to give the same frames and pixels when it is read back.
    const std::string damaged[] = {made.substr(0, made.size() / 2), made.substr(0, 20),
                                   std::string(made.size(), 'x'), made};
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        // The file must be in place before the frames are dropped and loaded again, since the
        // loading is what reads it.
        ASSERT_TRUE(eng::FileUtils::getInstance()->writeFileAtomically(file, bytes));
        // The sprite of the round before has to go, or it would still be drawn and hide a new one
        // that shows nothing.
        scene->removeAllChildren();
        cache()->removeAll();
        ASSERT_TRUE(cache()->addSpriteFramesWithFile("atlas.plist"));
        EXPECT_EQ(cache()->frameCount(), 5u);
        EXPECT_EQ(frameOf("quad.png"), quad);
        EXPECT_EQ(frameOf("half.png"), half);
        scene->addChild(eng::Sprite::createWithSpriteFrameName("quad.png"));
        render();
        EXPECT_EQ(pixels, drawn);
        std::string now;
        ASSERT_TRUE(eng::FileUtils::getInstance()->getContents(file, now));
        // Comparing byte for byte also asks that building the file twice from the same atlas gives
        // the same bytes.
        EXPECT_EQ(now, made) << "made again in full";
    }
}

TEST_F(AtlasTest, LoadingAgainReplacesFramesAndRemoveAllForgetsThem) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("atlas.plist"));
    // The RefPtr keeps a reference of its own; a plain pointer could be left dangling by
    // removeAll() below.
    eng::RefPtr<eng::SpriteFrame> first = cache()->getSpriteFrameByName("quad.png");
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("atlas.plist"));
    // The second load replaces frames by name, so the count stays 5 and does not grow to 10.
    EXPECT_EQ(cache()->frameCount(), 5u);
    cache()->removeAll();
    EXPECT_EQ(cache()->frameCount(), 0u);
    // Someone still holding a frame keeps it (and its texture) alive.
    EXPECT_EQ(first->getOriginalSize(), eng::Size(16, 16));
    EXPECT_NE(first->getTexture(), nullptr);
}

// One damaged list and what must come of it. The frames are the complete expected set, because the
// test compares their number as well as their names.
struct Damage {
    const char* name;
    std::string plist;
    bool loads;
    std::vector<std::string> frames; // expected to be readable
};

// Keeps what stands before the first marker. If the marker is not found, find() gives npos and the
// whole text comes back undamaged, so a marker has to match the list exactly.
std::string cut(const std::string& s, const std::string& marker) {
    return s.substr(0, s.find(marker));
}

// Changes the first match only and returns the text as it was when there is none. The text is
// taken by value, so the caller's good list can serve for the next case.
std::string replace(std::string s, const std::string& from, const std::string& to) {
    size_t at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

TEST_F(AtlasTest, DamagedListsGiveTheFramesThatCanBeRead) {
    const std::string good = rt::atlasPlist();
    // A tag opens 5000 times and never gets a name that could be read.
    const std::string deep = std::string(5000, '<') + "dict>";
    std::string nested = "<plist><dict><key>frames</key>";
    // These 2000 dictionaries are opened and never closed, so a reader that follows each level
    // must cope with the depth without running out of stack.
    for (int i = 0; i < 2000; ++i)
        nested += "<dict><key>k</key>";
    // A bad value inside one frame costs that frame alone, while broken markup ends the reading
    // and leaves the frames completed before it. For example, {{60,0},{16,16}} reaches to 60 + 16
    // = 76 in a picture 64 wide, so only white.png is dropped, but a cut inside white.png also
    // loses the frames that follow it.
    const Damage cases[] = {
        {"cut inside the third frame, metadata lost",
         cut(good, "<key>scale</key><real>1"),
         true,
         {"quad.png", "white.png"}},
        {"cut inside a tag", cut(good, "<key>white.png") + "<ke", true, {"quad.png"}},
        {"bad rectangle skipped",
         replace(good, "{{32,0},{16,16}}", "{{32,0},{x,16}}"),
         true,
         {"quad.png", "half.png", "edge.png", "stripes.png"}},
        {"rectangle outside the texture skipped",
         replace(good, "{{32,0},{16,16}}", "{{60,0},{16,16}}"),
         true,
         {"quad.png", "half.png", "edge.png", "stripes.png"}},
        {"negative size skipped",
         replace(good, "{{32,0},{16,16}}", "{{32,0},{-16,16}}"),
         true,
         {"quad.png", "half.png", "edge.png", "stripes.png"}},
        {"unknown element stops the reading",
         replace(good, "<key>white.png</key>", "<key>white.png</key><blob/>"),
         true,
         {"quad.png"}},
        {"missing texture name falls back to the list's name",
         replace(good, "atlas.png", ""),
         true,
         {"quad.png", "white.png", "half.png", "edge.png", "stripes.png"}},
        {"named texture missing", replace(good, "atlas.png", "gone.png"), false, {}},
        {"empty file", "", false, {}},
        {"not a plist", "\x89PNG\r\n\x1a\n garbage \xff\xfe", false, {}},
        {"no frames", "<plist><dict><key>metadata</key><dict></dict></dict></plist>", false, {}},
        {"frames is not a dictionary",
         "<plist><dict><key>frames</key><string>x</string></dict></plist>",
         false,
         {}},
        {"brackets only", deep, false, {}},
        {"deep nesting", nested, false, {}},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        // Both caches are emptied for each case: frames left from the one before would be counted,
        // and a texture still cached could hide that the list no longer leads to one.
        cache()->removeAll();
        eng::TextureCache::getInstance()->removeAllTextures();
        // Named so that a list without metadata finds "atlas.png".
        rt::writeText(assets.path("atlas.damaged.plist"), c.plist);
        std::vector<std::string> lines;
        // The sink writes into a vector local to this round, so it has to be removed before the
        // round ends. That is done ahead of the checks.
        eng::Log::setSink([&](const std::string& l) { lines.push_back(l); });
        const bool ok = cache()->addSpriteFramesWithFile("atlas.damaged.plist");
        eng::Log::setSink(nullptr);
        EXPECT_EQ(ok, c.loads);
        // The count catches frames that were invented, which the check by name can't see.
        EXPECT_EQ(cache()->frameCount(), c.frames.size());
        for (const std::string& f : c.frames)
            EXPECT_TRUE(cache()->hasFrame(f)) << f;
        // The list with the missing texture name still gives all 5 frames, so no log line is
        // demanded of it.
        if (c.frames.size() < 5) {
            EXPECT_FALSE(lines.empty()) << "a damaged list is logged";
        }
    }
}

// Random damage of every kind: flipped bytes, cuts, repeated and dropped spans. The reader must never
// crash or read out of bounds (run under the sanitizers), and never invent frames.
TEST_F(AtlasTest, RandomlyDamagedListsNeverBreakTheReader) {
    const std::string good = rt::atlasPlist();
    // A fixed seed gives the same damage on every run, so the round number printed on failure is
    // enough to repeat it.
    uint32_t seed = 12345;
    auto rnd = [&](uint32_t n) {
        // Unsigned arithmetic wraps round at 32 bits, which this kind of generator relies on. The
        // lowest 8 bits are shifted out because the low bits of such a sequence repeat after few
        // steps. The argument n must not be 0, since it is a divisor.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    // Up to 300 damaged lists would flood the log, so the lines are swallowed.
    eng::Log::setSink([](const std::string&) {});
    for (int round = 0; round < 300; ++round) {
        std::string s = good;
        const int edits = 1 + static_cast<int>(rnd(6));
        // A cut at position 0 empties the text. The loop must stop then, because rnd(0) would
        // divide by zero and there would be no byte left to change.
        for (int e = 0; e < edits && !s.empty(); ++e) {
            const size_t at = rnd(static_cast<uint32_t>(s.size()));
            switch (rnd(4)) {
            case 0:
                s[at] = static_cast<char>(rnd(256));
                break;
            case 1:
                s.resize(at);
                break;
            case 2:
                // substr() copies up to 39 bytes before the insertion moves anything, and it stops
                // at the end of the text by itself, as erase() does below.
                s.insert(at, s.substr(at, rnd(40)));
                break;
            default:
                s.erase(at, rnd(40));
                break;
            }
        }
        rt::writeText(assets.path("atlas.fuzz.plist"), s);
        cache()->removeAll();
        // The result is ignored because either answer is right for a random list; what counts is
        // that the call returns and adds no more frames than the good list has.
        cache()->addSpriteFramesWithFile("atlas.fuzz.plist");
        EXPECT_LE(cache()->frameCount(), 5u) << round;
    }
    // The sink is shared by the whole process, so leaving it in place would silence the tests that
    // follow.
    eng::Log::setSink(nullptr);
}

TEST_F(AtlasTest, CutOffListFindsThePictureOfTheSameName) {
    // Metadata comes last; without it the picture named like the list is used.
    rt::writePng(assets.path("sheet.png"), 64, 64, rt::atlasPixels());
    // The cut removes both the texture name and the atlas scale. The picture is found by dropping
    // ".pv.plist" as a whole, not just its last part, which leads to "sheet.png".
    rt::writeText(assets.path("sheet.pv.plist"), cut(rt::atlasPlist(), "<key>metadata"));
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet.pv.plist"));
    // The frames stand before the metadata, so none is lost by the cut.
    EXPECT_EQ(cache()->frameCount(), 5u);
    // Without the atlas scale the frames count one pixel per unit.
    EXPECT_EQ(cache()->getSpriteFrameByName("quad.png")->getOriginalSize(), eng::Size(32, 32));
}

TEST_F(AtlasTest, TexturesComeFromAssetBytesAndBadPicturesAreRefused) {
    eng::TextureCache* textures = eng::TextureCache::getInstance();
    eng::Texture* t = textures->addImage("atlas.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 64);
    EXPECT_EQ(t->getPixelsHigh(), 64);
    EXPECT_EQ(textures->addImage("atlas.png"), t) << "cached by name";
    EXPECT_EQ(textures->getTextureForKey("atlas.png"), t);
    // A picture cut off in the middle, and one that is no picture at all.
    std::string whole;
    ASSERT_TRUE(eng::FileUtils::getInstance()->getContents("atlas.png", whole));
    rt::writeText(assets.path("cut.png"), whole.substr(0, whole.size() / 2));
    EXPECT_EQ(textures->addImage("cut.png"), nullptr);
    rt::writeText(assets.path("text.png"), "just some text");
    EXPECT_EQ(textures->addImage("text.png"), nullptr);
    EXPECT_EQ(textures->addImage("absent.png"), nullptr);
    EXPECT_EQ(textures->addImage(""), nullptr);
    // Only "atlas.png" is counted: a refused picture leaves no entry behind under its name.
    EXPECT_EQ(textures->textureCount(), 1u);
    // Four pixels are enough for the 2 by 2 case, so there only the null pointer can be the reason
    // for refusal. For 100000 by 2 they are 4 out of 200000, so the size has to be refused before
    // the pixels are read.
    const uint32_t px[4] = {rt::kRed, rt::kGreen, rt::kBlue, rt::kWhite};
    EXPECT_EQ(eng::Texture::createWithPixels(0, 2, px), nullptr);
    EXPECT_EQ(eng::Texture::createWithPixels(2, 2, nullptr), nullptr);
    EXPECT_EQ(eng::Texture::createWithPixels(100000, 2, px), nullptr);
}

// This test brings its own driver with the application's options and reads the game's real asset
// folder, unlike the fixture above with its small made-up atlas.
TEST(GameAtlas, LoadsWithCardsAtSeventyTwoByHundredUnits) {
    eng::TestDriver driver(appTestOptions());
    eng::FileUtils::getInstance()->setSearchPaths({"freecell"});
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sprite.pv.plist"));
    for (const char* name : {"1c.png", "13s.png", "10h.png", "freecell.png", "foundation.png"}) {
        eng::SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        ASSERT_NE(f, nullptr) << name;
        // The tolerance accepts 71 to 73 units, so a card need not come to exactly 72 after its
        // pixels are divided by the scale.
        EXPECT_NEAR(f->getOriginalSize().width, 72, 1) << name;
        EXPECT_NEAR(f->getOriginalSize().height, 100, 1) << name;
    }
    eng::SpriteFrame* bg = SpriteFrameCache::getInstance()->getSpriteFrameByName("bg.png");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getOriginalSize().width, 640);
}

} // namespace
