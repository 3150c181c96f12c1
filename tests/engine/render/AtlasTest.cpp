// Atlas property lists: frames, sizes and scales, damaged files, textures from asset bytes.
#include "AppTestOptions.h"
#include "RenderSupport.h"

#include "Director.h"
#include "FileUtils.h"
#include "LayerColor.h"
#include "Log.h"
#include "Qoi.h"
#include "SheetMaker.h"
#include "SheetsFile.h"
#include "Sprite.h"
#include "SpriteFrame.h"
#include "SpriteFrameCache.h"
#include "Texture.h"
#include "View.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using eng::SpriteFrameCache;

class AtlasTest : public rt::RenderTest {
  protected:
    SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }
    // The named pictures in a row over a coloured ground, so colour and coverage both show; empty
    // when one is missing.
    std::vector<uint32_t> drawInRow(const std::vector<const char*>& names) {
        scene->removeAllChildren();
        scene->addChild(eng::LayerColor::create(eng::Color4B(90, 60, 200, 255), 160, 120));
        float x = 2;
        for (const char* name : names) {
            eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(name);
            if (!s) return {};
            s->setAnchorPoint(eng::Vec2(0, 0));
            s->setPosition(x, 3);
            scene->addChild(s);
            x += 20;
        }
        render();
        return pixels;
    }
};

TEST_F(AtlasTest, FramesCarryPixelRectAndSizeInDesignUnits) {
    // Two pixels per unit, as the atlas holds its pictures: they are used as they are.
    driver.reset();
    start(320, 240);
    eng::Director::getInstance()->getView()->setDesignResolutionSize(160, 120,
                                                                     eng::ResolutionPolicy::FixedWidth);
    ASSERT_EQ(eng::Director::getInstance()->getView()->getScale(), 2.0f);
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("atlas.plist"));
    EXPECT_EQ(cache()->frameCount(), 5u);
    eng::SpriteFrame* quad = cache()->getSpriteFrameByName("quad.png");
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->getPixelRect(), eng::Rect(0, 0, 32, 32));
    EXPECT_EQ(quad->getOriginalSize(), eng::Size(16, 16)); // metadata scale 2
    EXPECT_EQ(quad->getTexture()->getPixelsWide(), 64);
    // A frame's own scale wins over the atlas scale.
    EXPECT_EQ(cache()->getSpriteFrameByName("half.png")->getOriginalSize(), eng::Size(16, 16));
    EXPECT_FALSE(cache()->hasFrame("missing.png"));
    // Sprites take the frame's size; unknown frames give no sprite.
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("white.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), eng::Size(8, 8));
    EXPECT_EQ(eng::Sprite::createWithSpriteFrameName("nope.png"), nullptr);
}

// In a window of fewer pixels per unit than the atlas, the pictures are kept at the size they are
// drawn and the atlas itself is not kept: the frames keep their size in design units.
TEST_F(AtlasTest, PicturesDrawnSmallerAreKeptAtTheirDrawnSize) {
    ASSERT_EQ(eng::Director::getInstance()->getView()->getScale(), 1.0f);
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("atlas.plist"));
    EXPECT_EQ(cache()->frameCount(), 5u);
    EXPECT_EQ(eng::TextureCache::getInstance()->getTextureForKey("atlas.png"), nullptr);
    eng::SpriteFrame* quad = cache()->getSpriteFrameByName("quad.png");
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->getPixelRect().size, eng::Size(16, 16));
    EXPECT_EQ(quad->getOriginalSize(), eng::Size(16, 16));
    EXPECT_EQ(quad->getScale(), 1.0f);
    EXPECT_LT(quad->getTexture()->getPixelsWide() * quad->getTexture()->getPixelsHigh(), 64 * 64);
    EXPECT_EQ(cache()->getSpriteFrameByName("half.png")->getOriginalSize(), eng::Size(16, 16));
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("white.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), eng::Size(8, 8));
}

// The scale the pictures are kept at is the one given, whatever the running view's.
TEST_F(AtlasTest, PicturesAreKeptAtTheScaleGiven) {
    ASSERT_EQ(eng::Director::getInstance()->getView()->getScale(), 1.0f);
    const std::pair<float, float> scales[] = {{2, 32}, {1, 16}, {0.5f, 8}, {0, 32}};
    for (const auto& [scale, side] : scales) {
        SCOPED_TRACE(scale);
        cache()->removeAll();
        ASSERT_TRUE(cache()->addSpriteFramesWithFile("atlas.plist", scale));
        cache()->finishWriting();
        eng::SpriteFrame* quad = cache()->getSpriteFrameByName("quad.png");
        ASSERT_NE(quad, nullptr);
        EXPECT_EQ(quad->getPixelRect().size, eng::Size(side, side));
        EXPECT_EQ(quad->getOriginalSize(), eng::Size(16, 16));
    }
}

// A cache of its own keeps its pictures in the texture cache it was given, at the scale its source
// gives, and they are drawn by that cache's backend only, not by the running view's.
TEST_F(AtlasTest, ACacheOfItsOwnUsesTheTexturesAndScaleItWasGiven) {
    ASSERT_EQ(eng::Director::getInstance()->getView()->getScale(), 1.0f);
    eng::TextureCache textures(*eng::FileUtils::getInstance(), [] { return nullptr; });
    textures.setImageDecoder(eng::TextureCache::getInstance()->imageDecoder());
    SpriteFrameCache mine(*eng::FileUtils::getInstance(), textures, [] { return 2.0f; });
    ASSERT_TRUE(mine.addSpriteFramesWithFile("atlas.plist"));
    EXPECT_EQ(textures.textureCount(), 1u);
    EXPECT_EQ(eng::TextureCache::getInstance()->getTextureForKey("atlas.png"), nullptr);
    EXPECT_FALSE(cache()->hasFrame("quad.png"));
    eng::SpriteFrame* quad = mine.getSpriteFrameByName("quad.png");
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->getPixelRect().size, eng::Size(32, 32)) << "kept at the given scale, not the view's";
    EXPECT_EQ(quad->getTexture(), textures.getTextureForKey("atlas.png"));
    EXPECT_EQ(quad->getTexture()->getBackendHandle(), nullptr) << "its cache has no backend";
    const uint32_t px[4] = {rt::kWhite, rt::kWhite, rt::kWhite, rt::kWhite};
    eng::RefPtr<eng::Texture> drawn = eng::Texture::createWithPixels(2, 2, px);
    ASSERT_TRUE(drawn);
    EXPECT_NE(drawn->getBackendHandle(), nullptr) << "the app's cache draws on the running view";
    mine.removeAll();
    textures.removeAllTextures();
}

// The resampled pictures are kept in the writable folder and read back on the next start, drawn pixel
// for pixel as when they were made; a cut, stale or damaged file is made again in full, never trusted.
TEST_F(AtlasTest, ResampledPicturesAreReadBackAndADamagedFileIsMadeAgain) {
    const std::string file = eng::FileUtils::getInstance()->getWritablePath() + "/atlas.png.sheets";
    const char* const names[] = {"quad.png", "white.png", "half.png", "edge.png", "stripes.png"};
    std::vector<std::string> lines;
    eng::Log::setSink([&](const std::string& l) { lines.push_back(l); });
    auto load = [&] {
        scene->removeAllChildren();
        cache()->removeAll();
        lines.clear();
        const bool ok = cache()->addSpriteFramesWithFile("atlas.plist");
        cache()->finishWriting();
        return ok;
    };
    auto made = [&] {
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.find(" kept at ") != std::string::npos; });
    };
    auto drawAll = [&] { return drawInRow({std::begin(names), std::end(names)}); };
    auto frameOf = [&](const char* name) {
        eng::SpriteFrame* f = cache()->getSpriteFrameByName(name);
        return f ? std::make_pair(f->getPixelRect(), f->getOriginalSize())
                 : std::make_pair(eng::Rect(), eng::Size());
    };
    ASSERT_TRUE(load());
    EXPECT_EQ(made(), 1);
    std::string sound;
    ASSERT_TRUE(eng::FileUtils::getInstance()->getContents(file, sound));
    std::vector<std::pair<eng::Rect, eng::Size>> rects;
    for (const char* name : names)
        rects.push_back(frameOf(name));
    const std::vector<uint32_t> fresh = drawAll();
    ASSERT_FALSE(fresh.empty());

    // Offsets in the file: magic 0, key 8, index length 16, sheet count 20, first sheet's width 32.
    auto with = [&](size_t at, uint32_t v) {
        std::string s = sound;
        std::memcpy(s.data() + at, &v, sizeof v);
        return s;
    };
    uint32_t key = 0, width = 0;
    std::memcpy(&key, sound.data() + 8, sizeof key);
    std::memcpy(&width, sound.data() + 32, sizeof width);
    const std::pair<const char*, std::string> files[] = {
        {"sound", sound},
        {"cut in half", sound.substr(0, sound.size() / 2)},
        {"cut in the head", sound.substr(0, 20)},
        {"last pixel cut", sound.substr(0, sound.size() - 1)},
        {"a byte more", sound + '\0'},
        {"no sheets file at all", std::string(sound.size(), 'x')},
        {"stale key", with(8, key ^ 1)},
        {"index longer than the file", with(16, 0xffffffffu)},
        {"no sheets in the index", with(20, 0)},
        {"a sheet one pixel wider", with(32, width + 1)},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(eng::FileUtils::getInstance()->writeFileAtomically(file, bytes));
        ASSERT_TRUE(load());
        EXPECT_EQ(made(), bytes == sound ? 0 : 1) << "made again only when not sound";
        EXPECT_EQ(cache()->frameCount(), 5u);
        for (size_t i = 0; i < rects.size(); ++i)
            EXPECT_EQ(frameOf(names[i]), rects[i]) << names[i];
        EXPECT_EQ(drawAll(), fresh);
        std::string now;
        ASSERT_TRUE(eng::FileUtils::getInstance()->getContents(file, now));
        EXPECT_EQ(now, sound) << "made again in full";
    }
    eng::Log::setSink(nullptr);
}

// A kept file whose index declares other sheets than the atlas needs at this scale (huge ones over a
// sparse file, sizes or places that don't match, pixels past its end) is refused before anything of
// its size is made, and the sheets are made again in full.
TEST_F(AtlasTest, AHostileIndexIsRefusedAndTheSheetsMadeAgain) {
    const std::string file = eng::FileUtils::getInstance()->getWritablePath() + "/atlas.png.sheets";
    const std::vector<const char*> names{"quad.png", "white.png", "half.png", "edge.png", "stripes.png"};
    std::vector<std::string> lines;
    eng::Log::setSink([&](const std::string& l) { lines.push_back(l); });
    auto load = [&] {
        scene->removeAllChildren();
        cache()->removeAll();
        lines.clear();
        const bool ok = cache()->addSpriteFramesWithFile("atlas.plist");
        cache()->finishWriting();
        return ok;
    };
    auto made = [&] {
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.find(" kept at ") != std::string::npos; });
    };
    // Per frame, its rectangle and the size of the texture it is drawn from.
    auto shapes = [&] {
        std::vector<std::pair<eng::Rect, eng::Size>> out;
        for (const char* name : names) {
            eng::SpriteFrame* f = cache()->getSpriteFrameByName(name);
            out.emplace_back(f ? f->getPixelRect() : eng::Rect(),
                             f ? eng::Size(static_cast<float>(f->getTexture()->getPixelsWide()),
                                           static_cast<float>(f->getTexture()->getPixelsHigh()))
                               : eng::Size());
        }
        return out;
    };
    ASSERT_TRUE(load());
    std::string sound;
    ASSERT_TRUE(eng::FileUtils::getInstance()->getContents(file, sound));
    const auto soundShapes = shapes();
    const std::vector<uint32_t> fresh = drawInRow(names);
    ASSERT_FALSE(fresh.empty());

    uint64_t key = 0;
    uint32_t indexBytes = 0;
    std::memcpy(&key, sound.data() + 8, sizeof key);
    std::memcpy(&indexBytes, sound.data() + 16, sizeof indexBytes);
    std::vector<eng::SheetsFile::Sheet> index;
    uint64_t pixelBytes = 0;
    ASSERT_TRUE(eng::SheetsFile::readIndex(
        std::string_view(sound).substr(eng::SheetsFile::kHeadBytes, indexBytes), index, pixelBytes));
    ASSERT_EQ(index.size(), 2u);
    // The file of an index with the right key, its pixels a hole of the size the index declares
    // (`extra` bytes more or less).
    auto writeHostile = [&](const std::vector<eng::SheetsFile::Sheet>& sheets, int64_t extra) {
        std::string head;
        if (!eng::SheetsFile::head(key, sheets, head)) return false;
        uint64_t size = head.size();
        for (const auto& sh : sheets)
            size += static_cast<uint64_t>(sh.w) * static_cast<uint64_t>(sh.h) * 4;
        std::filesystem::remove(file);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool ok = fd >= 0 && ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size()) &&
                  ::ftruncate(fd, static_cast<off_t>(static_cast<int64_t>(size) + extra)) == 0;
        if (fd >= 0) ::close(fd);
        return ok;
    };
    using Edit = void (*)(std::vector<eng::SheetsFile::Sheet>&);
    const std::pair<const char*, Edit> cases[] = {
        {"huge sheets over a sparse file",
         [](std::vector<eng::SheetsFile::Sheet>& s) {
             for (auto& sh : s)
                 sh.w = sh.h = eng::SheetsFile::kMaxSide;
         }},
        {"a sheet one pixel wider, its pixels there",
         [](std::vector<eng::SheetsFile::Sheet>& s) { s[0].w += 1; }},
        {"a frame moved in its sheet",
         [](std::vector<eng::SheetsFile::Sheet>& s) { s[0].frames[0].rect.origin.x -= 1; }},
        {"a frame of another size",
         [](std::vector<eng::SheetsFile::Sheet>& s) { s[0].frames[0].rect.size.width -= 1; }},
        {"another scale", [](std::vector<eng::SheetsFile::Sheet>& s) { s[1].factor = 1; }},
        {"a sheet more", [](std::vector<eng::SheetsFile::Sheet>& s) { s.push_back(s[0]); }},
        {"a sheet less", [](std::vector<eng::SheetsFile::Sheet>& s) { s.pop_back(); }},
        {"the sheets swapped", [](std::vector<eng::SheetsFile::Sheet>& s) { std::swap(s[0], s[1]); }},
        {"a frame past its sheet", [](std::vector<eng::SheetsFile::Sheet>&
                                          s) { s[0].frames[0].rect.origin.x = static_cast<float>(s[0].w); }},
    };
    for (const auto& [what, edit] : cases) {
        for (int64_t extra : {int64_t{0}, int64_t{-1}, int64_t{1}}) {
            SCOPED_TRACE(std::string(what) + ", bytes more: " + std::to_string(extra));
            std::vector<eng::SheetsFile::Sheet> sheets = index;
            edit(sheets);
            ASSERT_TRUE(writeHostile(sheets, extra));
            ASSERT_TRUE(load());
            EXPECT_EQ(made(), 1) << "made again";
            EXPECT_EQ(shapes(), soundShapes) << "no texture of the declared size";
            EXPECT_EQ(drawInRow(names), fresh);
            std::string now;
            ASSERT_TRUE(eng::FileUtils::getInstance()->getContents(file, now));
            EXPECT_EQ(now, sound) << "made again in full";
        }
    }
    // The sound index over pixels past the file's end, or short of it.
    for (int64_t extra : {int64_t{-4}, int64_t{4}}) {
        ASSERT_TRUE(writeHostile(index, extra));
        ASSERT_TRUE(load());
        EXPECT_EQ(made(), 1);
        EXPECT_EQ(drawInRow(names), fresh);
    }
    eng::Log::setSink(nullptr);
}

// The sheets' 8 MB must not take the room the game's own files need: they are written only once the
// game lets them go, and not at all when less than 64 MB is free, drawn from memory all the same.
TEST_F(AtlasTest, SheetsAreWrittenOnlyWhenLetGoAndWithRoomToSpare) {
    const std::string dir = eng::FileUtils::getInstance()->getWritablePath();
    const std::string file = dir + "/atlas.png.sheets";
    const std::vector<const char*> names{"quad.png", "white.png", "half.png", "edge.png", "stripes.png"};
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("atlas.plist"));
    const std::vector<uint32_t> fresh = drawInRow(names);
    cache()->finishWriting();
    std::string sound;
    ASSERT_TRUE(eng::FileUtils::getInstance()->getContents(file, sound));

    // Held: every sheet is made and drawn, but nothing is written until let go.
    std::filesystem::remove(file);
    scene->removeAllChildren();
    cache()->removeAll();
    cache()->holdWriting(true);
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("atlas.plist"));
    EXPECT_EQ(drawInRow(names), fresh);
    EXPECT_FALSE(std::filesystem::exists(file));
    cache()->holdWriting(false);
    cache()->finishWriting();
    std::string now;
    ASSERT_TRUE(eng::FileUtils::getInstance()->getContents(file, now));
    EXPECT_EQ(now, sound);

    constexpr uint64_t kMB = uint64_t{1} << 20;
    const std::pair<uint64_t, bool> rooms[] = {
        {0, false}, {64 * kMB - 1, false}, {64 * kMB, true}, {UINT64_MAX, true}};
    for (const auto& [free, written] : rooms) {
        SCOPED_TRACE(free);
        std::atomic<int> asked{0};
        std::string askedDir;
        cache()->setFreeSpaceProbe([&, free = free](const std::string& d) {
            askedDir = d;
            ++asked;
            return free;
        });
        std::filesystem::remove(file);
        scene->removeAllChildren();
        cache()->removeAll();
        ASSERT_TRUE(cache()->addSpriteFramesWithFile("atlas.plist"));
        cache()->finishWriting();
        EXPECT_EQ(asked.load(), 1);
        EXPECT_EQ(askedDir, dir);
        EXPECT_EQ(std::filesystem::exists(file), written);
        EXPECT_EQ(drawInRow(names), fresh);
    }
    cache()->setFreeSpaceProbe(nullptr);
}

// On a first start the picture is read (and a QOI one decoded) ahead, and what was read then is what
// is used.
TEST_F(AtlasTest, PicturesReadAheadAreTheOnesLoaded) {
    const std::string sheets = eng::FileUtils::getInstance()->getWritablePath() + "/atlas.png.sheets";
    const std::vector<const char*> names{"quad.png", "white.png", "half.png", "edge.png", "stripes.png"};
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("atlas.plist"));
    const std::vector<uint32_t> fresh = drawInRow(names);
    ASSERT_FALSE(fresh.empty());
    cache()->finishWriting();
    std::string kept;
    ASSERT_TRUE(eng::FileUtils::getInstance()->getContents(sheets, kept));

    scene->removeAllChildren();
    cache()->removeAll();
    std::filesystem::remove(sheets);
    cache()->decodeAhead("atlas.plist");
    std::filesystem::remove(assets.path("atlas.png"));
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("atlas.plist")) << "the picture read ahead";
    EXPECT_EQ(drawInRow(names), fresh);
    cache()->finishWriting();
    std::string again;
    ASSERT_TRUE(eng::FileUtils::getInstance()->getContents(sheets, again));
    EXPECT_EQ(again, kept);

    // With the sheets kept, loading reads them back as ever.
    rt::writePng(assets.path("atlas.png"), 64, 64, rt::atlasPixels());
    scene->removeAllChildren();
    cache()->removeAll();
    cache()->decodeAhead("atlas.plist");
    EXPECT_TRUE(cache()->addSpriteFramesWithFile("atlas.plist"));
    EXPECT_EQ(drawInRow(names), fresh);
}

// Sheets, read back or just made, are read when first drawn: a sheet not drawn is never read. The file stays
// open from start, so one replaced or deleted meanwhile still gives the pictures checked at start. Sheets
// just made are drawn alike whether their file is written yet or can't be written at all.
TEST_F(AtlasTest, SheetsAreReadWhenFirstDrawnEvenIfTheFileGoesMeanwhile) {
    const std::string file = eng::FileUtils::getInstance()->getWritablePath() + "/atlas.png.sheets";
    auto load = [&] {
        scene->removeAllChildren();
        cache()->removeAll();
        return cache()->addSpriteFramesWithFile("atlas.plist");
    };
    auto texture = [&](const char* name) { return cache()->getSpriteFrameByName(name)->getTexture(); };
    const auto all = {"quad.png", "white.png", "half.png", "edge.png", "stripes.png"};
    // A folder where the file would go: the sheets can't be kept and are drawn as just resampled.
    ASSERT_TRUE(std::filesystem::create_directory(file));
    ASSERT_TRUE(load());
    cache()->finishWriting();
    const std::vector<uint32_t> fresh = drawInRow(all);
    ASSERT_FALSE(fresh.empty());
    std::filesystem::remove(file);
    // Made now and drawn while the file is written, or after: then those not drawn yet are read from
    // the file as on any later start.
    for (bool drawnFirst : {true, false}) {
        SCOPED_TRACE(drawnFirst);
        std::filesystem::remove(file);
        ASSERT_TRUE(load());
        EXPECT_TRUE(texture("quad.png")->isDeferred());
        if (drawnFirst) drawInRow({"quad.png"});
        cache()->finishWriting();
        EXPECT_EQ(drawInRow(all), fresh);
    }
    std::string sound;
    ASSERT_TRUE(eng::FileUtils::getInstance()->getContents(file, sound));
    for (const char* what : {"kept", "replaced", "deleted"}) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(eng::FileUtils::getInstance()->writeFileAtomically(file, sound));
        ASSERT_TRUE(load());
        // Pictures of two densities: two sheets, neither read yet.
        ASSERT_NE(texture("quad.png"), texture("half.png"));
        EXPECT_TRUE(texture("quad.png")->isDeferred());
        EXPECT_TRUE(texture("half.png")->isDeferred());
        if (std::string(what) == "replaced") {
            ASSERT_TRUE(
                eng::FileUtils::getInstance()->writeFileAtomically(file, std::string(sound.size(), 'x')));
        }
        if (std::string(what) == "deleted") {
            ASSERT_EQ(std::remove(file.c_str()), 0);
        }
        drawInRow({"quad.png"});
        EXPECT_FALSE(texture("quad.png")->isDeferred());
        EXPECT_TRUE(texture("half.png")->isDeferred()) << "a sheet not drawn is not read";
        EXPECT_EQ(drawInRow(all), fresh);
    }
}

// The atlas decodes to the very pixels SDL2_image gives for it.
TEST(GameAtlas, DecodesAsSdlImageDoes) {
    eng::TestDriver driver(appTestOptions());
    eng::FileUtils::getInstance()->setSearchPaths({"freecell"});
    std::string bytes;
    ASSERT_TRUE(eng::FileUtils::getInstance()->getContents("sprite.qoi", bytes));
    std::vector<uint32_t> ours;
    int w = 0, h = 0;
    ASSERT_TRUE(eng::Qoi::decode(bytes, 16384, ours, w, h));
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* theirs = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(w, theirs->w);
    EXPECT_EQ(h, theirs->h);
    size_t differ = 0;
    for (int y = 0; y < std::min(h, theirs->h); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const char*>(theirs->pixels) +
                                                            static_cast<ptrdiff_t>(y) * theirs->pitch);
        for (int x = 0; x < std::min(w, theirs->w); ++x)
            differ +=
                row[x] != ours[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    }
    SDL_FreeSurface(theirs);
    EXPECT_EQ(differ, 0u);
}

// Resampling spread over threads gives the very pixels of one thread, for pictures of every size:
// the whole atlas, pictures at its edges and small ones; so does making several sheets at once.
TEST(SheetMaker, ThreadsGiveTheSamePixelsAsOne) {
    eng::TestDriver driver(appTestOptions());
    eng::FileUtils::getInstance()->setSearchPaths({"freecell"});
    std::vector<uint32_t> atlas;
    int aw = 0, ah = 0;
    ASSERT_TRUE(eng::TextureCache::getInstance()->decode("sprite.qoi", atlas, aw, ah));
    std::vector<eng::Rect> rects{eng::Rect(0, 0, static_cast<float>(aw), static_cast<float>(ah)),
                                 eng::Rect(0, 0, 7, 300),
                                 eng::Rect(static_cast<float>(aw - 150), 10, 150, 97),
                                 eng::Rect(40, static_cast<float>(ah - 1), 200, 1)};
    for (int i = 0; i < 40; ++i)
        rects.emplace_back(static_cast<float>((i * 97) % (aw - 160)),
                           static_cast<float>((i * 61) % (ah - 210)), static_cast<float>(20 + i * 3),
                           static_cast<float>(30 + i * 4));
    for (float factor : {0.445f, 0.3f, 0.77f}) {
        SCOPED_TRACE(factor);
        eng::SheetMaker::Sheet one, many, all;
        ASSERT_TRUE(eng::SheetMaker::make(atlas, aw, ah, rects, factor, one, 1));
        ASSERT_TRUE(eng::SheetMaker::make(atlas, aw, ah, rects, factor, many, 5));
        ASSERT_TRUE(eng::SheetMaker::make(atlas, aw, ah, rects, factor, all, 0));
        EXPECT_GT(std::count_if(one.argb.begin(), one.argb.end(), [](uint32_t p) { return p >> 24 == 0xff; }),
                  static_cast<long>(one.argb.size() / 4))
            << "mostly opaque pictures";
        // A picture alone in its sheet has the very pixels it has among the others.
        eng::SheetMaker::Sheet alone;
        ASSERT_TRUE(eng::SheetMaker::make(atlas, aw, ah, {rects[2]}, factor, alone, 1));
        auto pixelsOf = [](const eng::SheetMaker::Sheet& sheet, const eng::Rect& r) {
            std::vector<uint32_t> out;
            const auto x0 = static_cast<size_t>(r.origin.x), y0 = static_cast<size_t>(r.origin.y);
            for (size_t y = y0; y < y0 + static_cast<size_t>(r.size.height); ++y)
                for (size_t x = x0; x < x0 + static_cast<size_t>(r.size.width); ++x)
                    out.push_back(sheet.argb[y * static_cast<size_t>(sheet.w) + x]);
            return out;
        };
        EXPECT_EQ(alone.rects[0].size, one.rects[2].size);
        EXPECT_TRUE(pixelsOf(alone, alone.rects[0]) == pixelsOf(one, one.rects[2]));
        // Made together, packed first and resampled after, sheets come out as made one by one, each
        // told of once it is whole; one too large to be a sheet is left empty.
        const std::vector<eng::SheetMaker::Request> requests{
            {rects, factor}, {{rects[0]}, 9}, {{rects[2]}, factor}};
        std::vector<eng::SheetMaker::Sheet> together;
        eng::SheetMaker::packAll(requests, together);
        ASSERT_EQ(together.size(), 3u);
        EXPECT_EQ(together[2].rects, alone.rects);
        EXPECT_TRUE(together[2].argb.empty()) << "no pixels before resampling";
        std::mutex m;
        std::vector<size_t> told;
        std::vector<bool> wholeWhenTold;
        eng::SheetMaker::resampleAll(atlas, aw, ah, requests, together, 3, [&](size_t s) {
            const std::lock_guard<std::mutex> lock(m);
            told.push_back(s);
            wholeWhenTold.push_back(s != 2 || together[2].argb == alone.argb);
        });
        std::sort(told.begin(), told.end());
        EXPECT_EQ(told, (std::vector<size_t>{0, 1, 2}));
        EXPECT_EQ(wholeWhenTold, std::vector<bool>(3, true));
        EXPECT_EQ(together[1].h, 0);
        EXPECT_TRUE(together[1].argb.empty());
        EXPECT_TRUE(together[2].argb == alone.argb);
        for (const eng::SheetMaker::Sheet* s : {&many, &all, &together[0]}) {
            EXPECT_EQ(s->w, one.w);
            EXPECT_EQ(s->h, one.h);
            EXPECT_EQ(s->rects, one.rects);
            EXPECT_TRUE(s->argb == one.argb);
        }
    }
}

TEST_F(AtlasTest, LoadingAgainReplacesFramesAndRemoveAllForgetsThem) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("atlas.plist"));
    eng::RefPtr<eng::SpriteFrame> first = cache()->getSpriteFrameByName("quad.png");
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("atlas.plist"));
    EXPECT_EQ(cache()->frameCount(), 5u);
    cache()->removeAll();
    EXPECT_EQ(cache()->frameCount(), 0u);
    // Someone still holding a frame keeps it (and its texture) alive.
    EXPECT_EQ(first->getOriginalSize(), eng::Size(16, 16));
    EXPECT_NE(first->getTexture(), nullptr);
}

struct Damage {
    const char* name;
    std::string plist;
    bool loads;
    std::vector<std::string> frames; // expected to be readable
};

std::string cut(const std::string& s, const std::string& marker) {
    return s.substr(0, s.find(marker));
}

std::string replace(std::string s, const std::string& from, const std::string& to) {
    size_t at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

TEST_F(AtlasTest, DamagedListsGiveTheFramesThatCanBeRead) {
    const std::string good = rt::atlasPlist();
    const std::string deep = std::string(5000, '<') + "dict>";
    std::string nested = "<plist><dict><key>frames</key>";
    for (int i = 0; i < 2000; ++i)
        nested += "<dict><key>k</key>";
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
        cache()->removeAll();
        eng::TextureCache::getInstance()->removeAllTextures();
        // Named so that a list without metadata finds "atlas.png".
        rt::writeText(assets.path("atlas.damaged.plist"), c.plist);
        std::vector<std::string> lines;
        eng::Log::setSink([&](const std::string& l) { lines.push_back(l); });
        const bool ok = cache()->addSpriteFramesWithFile("atlas.damaged.plist");
        eng::Log::setSink(nullptr);
        EXPECT_EQ(ok, c.loads);
        EXPECT_EQ(cache()->frameCount(), c.frames.size());
        for (const std::string& f : c.frames)
            EXPECT_TRUE(cache()->hasFrame(f)) << f;
        if (c.frames.size() < 5) {
            EXPECT_FALSE(lines.empty()) << "a damaged list is logged";
        }
    }
}

// Random damage of every kind: flipped bytes, cuts, repeated and dropped spans. The reader must never
// crash or read out of bounds (run under the sanitizers), and never invent frames.
TEST_F(AtlasTest, RandomlyDamagedListsNeverBreakTheReader) {
    const std::string good = rt::atlasPlist();
    uint32_t seed = 12345;
    auto rnd = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    eng::Log::setSink([](const std::string&) {});
    for (int round = 0; round < 300; ++round) {
        std::string s = good;
        const int edits = 1 + static_cast<int>(rnd(6));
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
                s.insert(at, s.substr(at, rnd(40)));
                break;
            default:
                s.erase(at, rnd(40));
                break;
            }
        }
        rt::writeText(assets.path("atlas.fuzz.plist"), s);
        cache()->removeAll();
        cache()->addSpriteFramesWithFile("atlas.fuzz.plist");
        EXPECT_LE(cache()->frameCount(), 5u) << round;
    }
    eng::Log::setSink(nullptr);
}

TEST_F(AtlasTest, CutOffListFindsThePictureOfTheSameName) {
    // Metadata comes last; without it the picture named like the list is used.
    rt::writePng(assets.path("sheet.png"), 64, 64, rt::atlasPixels());
    rt::writeText(assets.path("sheet.pv.plist"), cut(rt::atlasPlist(), "<key>metadata"));
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet.pv.plist"));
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
    EXPECT_EQ(textures->textureCount(), 1u);
    const uint32_t px[4] = {rt::kRed, rt::kGreen, rt::kBlue, rt::kWhite};
    EXPECT_EQ(eng::Texture::createWithPixels(0, 2, px), nullptr);
    EXPECT_EQ(eng::Texture::createWithPixels(2, 2, nullptr), nullptr);
    EXPECT_EQ(eng::Texture::createWithPixels(100000, 2, px), nullptr);
}

// The atlas decoded ahead gives the very sheets of one decoded when the frames are loaded.
TEST(GameAtlas, DecodedAheadMakesTheSameSheets) {
    eng::TestDriver driver(appTestOptions());
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setSearchPaths({"freecell"});
    const std::string sheets = files->getWritablePath() + "/sprite.qoi.sheets";
    std::string made[2];
    for (int ahead = 0; ahead < 2; ++ahead) {
        SpriteFrameCache::getInstance()->removeAll();
        std::filesystem::remove(sheets);
        if (ahead) SpriteFrameCache::getInstance()->decodeAhead("sprite.pv.plist");
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sprite.pv.plist"));
        SpriteFrameCache::getInstance()->finishWriting();
        ASSERT_TRUE(files->getContents(sheets, made[ahead]));
    }
    EXPECT_FALSE(made[0].empty());
    EXPECT_TRUE(made[0] == made[1]);
}

TEST(GameAtlas, LoadsWithCardsAtSeventyTwoByHundredUnits) {
    eng::TestDriver driver(appTestOptions());
    eng::FileUtils::getInstance()->setSearchPaths({"freecell"});
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sprite.pv.plist"));
    for (const char* name : {"1c.png", "13s.png", "10h.png", "freecell.png", "foundation.png"}) {
        eng::SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_NEAR(f->getOriginalSize().width, 72, 1) << name;
        EXPECT_NEAR(f->getOriginalSize().height, 100, 1) << name;
    }
    eng::SpriteFrame* bg = SpriteFrameCache::getInstance()->getSpriteFrameByName("bg.png");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getOriginalSize().width, 640);
    // Each large picture in a sheet of its own, read only when a screen draws it; the cards share one.
    const eng::Texture* cards = SpriteFrameCache::getInstance()->getSpriteFrameByName("1c.png")->getTexture();
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("13s.png")->getTexture(), cards);
    for (const char* name : {"bg.png", "congra_bg.png", "promote1.png", "other_bg.png"}) {
        eng::SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        ASSERT_NE(f, nullptr) << name;
        constexpr float kBorders = 2 * eng::SheetMaker::kGutter;
        const eng::Size own(f->getPixelRect().size.width + kBorders,
                            f->getPixelRect().size.height + kBorders);
        EXPECT_EQ(eng::Size(static_cast<float>(f->getTexture()->getPixelsWide()),
                            static_cast<float>(f->getTexture()->getPixelsHigh())),
                  own)
            << name;
    }
}

// Drawn large (a 4K window), the small pictures share sheets of about a megabyte, in the list's order:
// one button drawn does not read the card faces listed before it (the desktop's own pages replace them).
TEST(GameAtlas, SmallPicturesShareSheetsOfAboutAMegabyte) {
    eng::TestDriver driver(appTestOptions());
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setSearchPaths({"freecell"});
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sprite.pv.plist", 1.9f));
    std::string list;
    ASSERT_TRUE(files->getContents("sprite.pv.plist", list));
    std::map<const eng::Texture*, std::vector<std::string>> byTexture;
    for (size_t at = list.find("<key>"); at != std::string::npos; at = list.find("<key>", at + 1)) {
        const std::string name = list.substr(at + 5, list.find("</key>", at) - at - 5);
        if (eng::SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
            byTexture[f->getTexture()].push_back(name);
    }
    ASSERT_GT(byTexture.size(), size_t{3});
    const eng::Texture* cards = SpriteFrameCache::getInstance()->getSpriteFrameByName("1c.png")->getTexture();
    for (const auto& [texture, names] : byTexture) {
        if (names.size() < 2) continue;
        // A sheet of its own may be larger; a shared one stops growing past a megabyte.
        EXPECT_LE(texture->getPixelsWide() * texture->getPixelsHigh(), 512 * 512 * 5 / 4) << names.front();
        if (texture == cards) continue;
        EXPECT_EQ(std::count(names.begin(), names.end(), "13s.png"), 0) << names.front();
    }
}

} // namespace
