// The atlas: its property list names every frame the game draws, in the exact form the engine reads.
#include "AssetFiles.h"

#include <cstdio>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>

using assets::PlistValue;

namespace {

// Pixels, not design units.
constexpr int kGutter = 2;

// One atlas entry: its rectangle in texture pixels and the number of pixels per design unit, which
// turns that rectangle into a size on screen.
struct Frame {
    std::string name;
    int x, y, w, h;
    double scale;
};

class AtlasTest : public ::testing::Test {
  protected:
    // Reads and parses once for all tests of the suite. A failed assertion only leaves this
    // function, so the pointers can stay null. A null pointer therefore means that loading stopped
    // early, and an empty optional that the file was missing or refused.
    static void SetUpTestSuite() {
        auto xml = assets::readFile("sprite.pv.plist");
        ASSERT_TRUE(xml) << "missing sprite.pv.plist";
        plist_ = new std::optional<PlistValue>(assets::parsePlist(*xml));
        texture_ = new std::optional<std::string>(assets::readFile("sprite.qoi"));
    }
    static void TearDownTestSuite() {
        delete plist_;
        delete texture_;
    }
    void SetUp() override {
        // A fatal failure here keeps the test body from running, which is why root() and
        // textureSize() can dereference twice without checking.
        ASSERT_TRUE(plist_ && *plist_) << "sprite.pv.plist is not a plist of the expected form";
        ASSERT_TRUE(texture_ && *texture_) << "missing sprite.qoi";
    }
    static const PlistValue& root() { return **plist_; }
    // at() throws on a missing key instead of adding one.
    static const PlistValue& frames() { return root().dict.at("frames"); }
    static double baseScale() { return std::stod(root().dict.at("metadata").dict.at("scale").text); }

    static std::vector<Frame> allFrames() {
        std::vector<Frame> out;
        for (const auto& [name, f] : frames().dict) {
            // Starts with the atlas-wide scale; a "scale" entry of the frame's own replaces it
            // below.
            Frame fr{name, 0, 0, 0, 0, baseScale()};
            // Not fatal: the frame is reported by name and the loop goes on, so one run shows
            // every unreadable rectangle.
            if (!assets::parseRect(f.dict.at("frame").text, fr.x, fr.y, fr.w, fr.h)) ADD_FAILURE() << name;
            if (f.dict.count("scale")) fr.scale = std::stod(f.dict.at("scale").text);
            out.push_back(fr);
        }
        return out;
    }

    // Width, height and channel count from the QOI header ("qoif", then big-endian sizes).
    static void textureSize(int& w, int& h, int& depth, int& colorType) {
        const std::string& p = **texture_;
        // 22 bytes are the 14-byte QOI header plus the 8-byte end marker. A failed assertion
        // returns from this helper alone; the calling test goes on with the zeros it passed in.
        ASSERT_GE(p.size(), 22u);
        ASSERT_EQ(p.substr(0, 4), "qoif");
        auto be32 = [&](size_t at) {
            // Each char goes through uint8_t first, since a signed char of 0x80 or more would
            // spread its sign over the higher bytes. 00 00 08 00 gives 2048.
            return static_cast<int>((uint32_t(uint8_t(p[at])) << 24) | (uint32_t(uint8_t(p[at + 1])) << 16) |
                                    (uint32_t(uint8_t(p[at + 2])) << 8) | uint32_t(uint8_t(p[at + 3])));
        };
        w = be32(4);
        h = be32(8);
        // Not read from the file: QOI always stores 8 bits per channel.
        depth = 8;
        colorType = uint8_t(p[12]) == 4 ? 6 : 2; // four channels: RGBA, as a PNG colour type
        // The length 8 is given because the literal begins with NUL bytes, and without it the
        // string would end at the first one.
        EXPECT_EQ(p.substr(p.size() - 8), std::string("\0\0\0\0\0\0\0\1", 8));
    }

    static std::optional<PlistValue>* plist_;
    static std::optional<std::string>* texture_;
};

std::optional<PlistValue>* AtlasTest::plist_ = nullptr;
std::optional<std::string>* AtlasTest::texture_ = nullptr;

TEST_F(AtlasTest, MetadataDescribesTheTextureItSitsBeside) {
    // These must be fatal, because the at() calls further down would throw without the two dicts.
    ASSERT_TRUE(root().dict.count("frames") && frames().isDict());
    ASSERT_TRUE(root().dict.count("metadata"));
    const auto& meta = root().dict.at("metadata").dict;
    EXPECT_EQ(meta.at("format").kind, "integer");
    EXPECT_EQ(meta.at("format").text, "2");
    EXPECT_EQ(meta.at("textureFileName").text, "sprite.qoi");
    EXPECT_EQ(meta.at("scale").kind, "real");
    EXPECT_DOUBLE_EQ(baseScale(), 2.0);

    int w = 0, h = 0, depth = 0, type = 0;
    textureSize(w, h, depth, type);
    int mw = 0, mh = 0;
    ASSERT_TRUE(assets::parseSize(meta.at("size").text, mw, mh));
    EXPECT_EQ(mw, w);
    EXPECT_EQ(mh, h);
    // The memory budget allows one 2048 x 2048 RGBA texture.
    EXPECT_LE(w, 2048);
    EXPECT_LE(h, 2048);
    EXPECT_EQ(depth, 8);
    EXPECT_EQ(type, 6) << "sprite.qoi must be RGBA";
}

TEST_F(AtlasTest, ListsEveryFrameTheGameDraws) {
    // Checks one direction only: frames in the atlas that the game does not ask for pass
    // unnoticed.
    for (const auto& name : assets::requiredFrames())
        EXPECT_TRUE(frames().dict.count(name)) << name;
}

TEST_F(AtlasTest, FramesAreUnrotatedUntrimmedAndInsideTheTexture) {
    int tw = 0, th = 0, depth = 0, type = 0;
    textureSize(tw, th, depth, type);
    // Extra keys fail here. All of these except "scale" are also required, as the at() calls below
    // throw when one is absent.
    const std::set<std::string> allowed = {"frame",           "offset",     "rotated",
                                           "sourceColorRect", "sourceSize", "scale"};
    for (const auto& [name, f] : frames().dict) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(f.isDict());
        for (const auto& [k, v] : f.dict)
            EXPECT_TRUE(allowed.count(k)) << "unexpected key " << k;
        int x, y, w, h;
        ASSERT_TRUE(assets::parseRect(f.dict.at("frame").text, x, y, w, h));
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
        EXPECT_GE(x, kGutter);
        EXPECT_GE(y, kGutter);
        // The gutter must fit beyond the far edge too: in a texture 2048 wide, a frame of 144
        // pixels may start at x = 1902 at the latest.
        EXPECT_LE(x + w + kGutter, tw);
        EXPECT_LE(y + h + kGutter, th);
        EXPECT_EQ(f.dict.at("offset").text, "{0,0}");
        // The reader stores a boolean's element name as its kind and leaves the text empty, so the
        // kind is what to compare.
        EXPECT_EQ(f.dict.at("rotated").kind, "false");
        // Formatted rather than concatenated: GCC 12 at -O3 warns falsely about "literal" + string.
        char size[64];
        std::snprintf(size, sizeof size, "{%d,%d}", w, h);
        // An untrimmed frame has a source rectangle that starts at 0,0 and has the packed size,
        // for example "{{0,0},{144,200}}".
        EXPECT_EQ(f.dict.at("sourceColorRect").text, std::string("{{0,0},") + size + "}");
        EXPECT_EQ(f.dict.at("sourceSize").text, size);
        if (f.dict.count("scale")) {
            EXPECT_EQ(f.dict.at("scale").kind, "real");
            // The scale is a divisor when design sizes are worked out, so zero must not pass.
            EXPECT_GT(std::stod(f.dict.at("scale").text), 0.0);
        }
    }
}

TEST_F(AtlasTest, FramesKeepTheirGutterFromEachOther) {
    auto all = allFrames();
    for (size_t i = 0; i < all.size(); ++i) {
        // Starting at i + 1 compares each pair once and no frame with itself.
        for (size_t j = i + 1; j < all.size(); ++j) {
            const Frame& a = all[i];
            const Frame& b = all[j];
            // Each frame owns kGutter pixels on every side, so two frames stay 2 * kGutter apart.
            bool apart = a.x + a.w + 2 * kGutter <= b.x || b.x + b.w + 2 * kGutter <= a.x ||
                         a.y + a.h + 2 * kGutter <= b.y || b.y + b.h + 2 * kGutter <= a.y;
            EXPECT_TRUE(apart) << a.name << " and " << b.name << " are too close";
        }
    }
}

// Content sizes in design units (pixels / scale), bounded by where the screens put them.
struct SizeRule {
    const char* frame;
    // Minimum and maximum are equal where the layout needs one exact size.
    double minW, maxW, minH, maxH;
    const char* why;
};

TEST_F(AtlasTest, ContentSizesFitTheLayout) {
    const SizeRule rules[] = {
        {"1c.png", 72, 72, 100, 100, "the table lays cards 72 x 100"},
        {"13s.png", 72, 72, 100, 100, "every card the same size"},
        {"foundation.png", 72, 72, 100, 100, "slots match the cards"},
        {"freecell.png", 72, 72, 100, 100, "slots match the cards"},
        {"bg.png", 640, 640, 1386, 1600, "full width, and tall enough for a 19.5:9 phone"},
        {"settings.png", 40, 64, 40, 64, "status icons sit in a 90-unit band above a caption"},
        {"game.png", 40, 64, 40, 64, "status icons"},
        {"undo.png", 40, 64, 40, 64, "status icons"},
        {"complete.png", 40, 64, 40, 64, "status icons"},
        // Three at scale 1.6 with 80 units between them fill at most the 640-unit width.
        {"btn1.png", 64, 100, 30, 50, "records page buttons"},
        {"btn2.png", 64, 100, 30, 50, "records page buttons"},
        {"btn_info.png", 36, 64, 36, 64, "records button at scale 1.4 beside the won count"},
        // Two beside each other with a 170-unit gap inside 640 units.
        {"btnleft.png", 140, 235, 44, 90, "promotion buttons carry a caption"},
        {"btnright.png", 140, 235, 44, 90, "promotion buttons carry a caption"},
        {"congra_bg.png", 460, 533, 440, 560, "shown at scale 1.2 within 640 units"},
        {"congra_star.png", 48, 100, 48, 100, "stars in the panel's top corners"},
        {"other_bg.png", 440, 640, 280, 420, "dialog round a title, a text box and two buttons"},
        {"inputbox.png", 120, 225, 40, 60, "background of a 225 x 60 text box"},
        {"promote1.png", 400, 545, 360, 470, "at scale 1.1 between the title and the caption"},
        {"par_c.png", 100, 100, 100, 100, "sparkles are scaled from 100 units"},
        {"par_s.png", 100, 100, 100, 100, "sparkles are scaled from 100 units"},
    };
    std::map<std::string, Frame> byName;
    for (auto& f : allFrames())
        byName[f.name] = f;
    for (const auto& r : rules) {
        SCOPED_TRACE(std::string(r.frame) + ": " + r.why);
        // Must come before the lookup: operator[] would add an empty frame with scale 0, and the
        // division below would then give no usable size.
        ASSERT_TRUE(byName.count(r.frame));
        const Frame& f = byName[r.frame];
        // At scale 2 a card of 144 x 200 pixels measures 72 x 100. A frame with its own scale of
        // 1.5 would need 108 x 150 pixels for the same size.
        double w = f.w / f.scale, h = f.h / f.scale;
        // The small tolerance absorbs rounding when the scale does not divide evenly, which
        // matters for rules with an exact size.
        EXPECT_GE(w, r.minW - 1e-6);
        EXPECT_LE(w, r.maxW + 1e-6);
        EXPECT_GE(h, r.minH - 1e-6);
        EXPECT_LE(h, r.maxH + 1e-6);
    }
}

TEST(PlistReader, RejectsWhatTheAtlasMustNeverContain) {
    const std::string ok = "<plist version=\"1.0\"><dict><key>a</key><string>x</string></dict></plist>";
    // The accepted document comes first; otherwise a reader that refuses everything would pass the
    // checks below.
    ASSERT_TRUE(assets::parsePlist(ok));
    // Each entry breaks one rule: a repeated key, an unclosed string, an unsupported element, text
    // after the end, and no plist element around the dict.
    const char* bad[] = {
        "<plist version=\"1.0\"><dict><key>a</key><string>x</string><key>a</key><false/></dict></plist>",
        "<plist version=\"1.0\"><dict><key>a</key><string>x</dict></plist>",
        "<plist version=\"1.0\"><dict><key>a</key><data>AA==</data></dict></plist>",
        "<plist version=\"1.0\"><dict></dict></plist>trailing",
        "<dict></dict>",
    };
    for (const char* b : bad)
        EXPECT_FALSE(assets::parsePlist(b)) << b;
    int x, y, w, h;
    EXPECT_TRUE(assets::parseRect("{{1,2},{3,4}}", x, y, w, h));
    // The trailing space is caught by comparing the consumed length with the text's length, not by
    // the number of values read.
    EXPECT_FALSE(assets::parseRect("{{1,2},{3,4}} ", x, y, w, h));
    EXPECT_FALSE(assets::parseRect("{1,2,3,4}", x, y, w, h));
}

} // namespace
