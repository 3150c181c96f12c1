// The desktop's sharp card pages: every card, the back and the slots, at 4.5 pixels per unit (324 x 450
// pixels, still 72 x 100 units), each page a well-formed atlas of its own beside its QOI picture.
#include "AssetFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {
constexpr int kGutter = 2;
constexpr int kCardPixelsWide = 324, kCardPixelsHigh = 450;

struct Page {
    std::string stem;
    std::vector<std::string> frames;
};

// One page per suit, one for the back and the slots.
std::vector<Page> pages() {
    std::vector<Page> out;
    for (const char suit : std::string("cdhs")) {
        Page& page = out.emplace_back(Page{std::string("desktop_cards_") + suit, {}});
        for (int rank = 1; rank <= 13; ++rank)
            page.frames.push_back(std::to_string(rank) + suit + ".png");
    }
    out.push_back({"desktop_cards_table", {"back.png", "foundation.png", "freecell.png"}});
    return out;
}

int be32(const std::string& p, size_t at) {
    return static_cast<int>((uint32_t(uint8_t(p[at])) << 24) | (uint32_t(uint8_t(p[at + 1])) << 16) |
                            (uint32_t(uint8_t(p[at + 2])) << 8) | uint32_t(uint8_t(p[at + 3])));
}
} // namespace

TEST(DesktopCards, EveryPageHoldsItsCardsSharpAtTheCardsSizeInUnits) {
    std::set<std::string> named;
    size_t bytes = 0;
    for (const Page& page : pages()) {
        SCOPED_TRACE(page.stem);
        const std::string& stem = page.stem;
        const auto xml = assets::readFile(stem + ".pv.plist");
        const auto picture = assets::readFile(stem + ".qoi");
        ASSERT_TRUE(xml && picture);
        bytes += picture->size();
        const auto plist = assets::parsePlist(*xml);
        ASSERT_TRUE(plist && plist->dict.count("frames") && plist->dict.count("metadata"));
        const auto& meta = plist->dict.at("metadata").dict;
        EXPECT_EQ(meta.at("textureFileName").text, stem + ".qoi");
        EXPECT_EQ(meta.at("scale").text, "4.5");

        ASSERT_GE(picture->size(), 22u);
        ASSERT_EQ(picture->substr(0, 4), "qoif");
        EXPECT_EQ(uint8_t((*picture)[12]), 4) << "RGBA";
        const int tw = be32(*picture, 4), th = be32(*picture, 8);
        int mw = 0, mh = 0;
        ASSERT_TRUE(assets::parseSize(meta.at("size").text, mw, mh));
        EXPECT_EQ(mw, tw);
        EXPECT_EQ(mh, th);
        // About two megapixels at most: each page decodes quickly and on its own.
        EXPECT_LE(static_cast<long>(tw) * th, 2200L * 1000);

        const auto& frames = plist->dict.at("frames").dict;
        EXPECT_EQ(frames.size(), page.frames.size());
        for (const std::string& name : page.frames) {
            ASSERT_TRUE(frames.count(name)) << name;
            const auto& f = frames.at(name).dict;
            int x = 0, y = 0, w = 0, h = 0;
            ASSERT_TRUE(assets::parseRect(f.at("frame").text, x, y, w, h)) << name;
            EXPECT_EQ(w, kCardPixelsWide) << name;
            EXPECT_EQ(h, kCardPixelsHigh) << name;
            EXPECT_FALSE(f.count("scale")) << name << ": the page's 4.5 pixels per unit, so 72 x 100 units";
            EXPECT_EQ(f.at("rotated").kind, "false");
            EXPECT_GE(x, kGutter);
            EXPECT_GE(y, kGutter);
            EXPECT_LE(x + w + kGutter, tw);
            EXPECT_LE(y + h + kGutter, th);
            EXPECT_TRUE(named.insert(name).second) << name << " on two pages";
        }
    }
    // Every card and slot of the phone's atlas has its sharp picture.
    for (const std::string& name : assets::requiredFrames()) {
        if (name.find_first_of("0123456789") == 0 || name == "foundation.png" || name == "freecell.png") {
            EXPECT_TRUE(named.count(name)) << name;
        }
    }
    EXPECT_EQ(named.size(), 55u);
    EXPECT_LE(bytes, 3u << 20) << "the pages stay small";
}
