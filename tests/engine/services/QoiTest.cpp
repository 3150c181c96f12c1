// QOI decoding: every kind of chunk, files cut short, and the headers that are refused.
#include "Qoi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string header(uint32_t w, uint32_t h, unsigned char channels = 4, unsigned char space = 0) {
    std::string s = "qoif";
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8)
            s += static_cast<char>((v >> shift) & 0xff);
    s += static_cast<char>(channels);
    s += static_cast<char>(space);
    return s;
}

const std::string kEnd("\0\0\0\0\0\0\0\1", 8);

// Eight pixels, one chunk of each kind: RGB, DIFF, LUMA, RGBA, INDEX and a RUN of three.
const std::string kChunks =
    std::string("\xfe\x0a\x14\x1e", 4) + "\x79" + "\xa5\x5a" + "\xff\x01\x02\x03\x04" + "\x09" + "\xc2";

uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return (r << 24) | (g << 16) | (b << 8) | a;
}

TEST(Qoi, DecodesEachKindOfChunk) {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(eng::Qoi::decode(header(8, 1) + kChunks + kEnd, 64, px, w, h));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 1);
    const uint32_t first = rgba(10, 20, 30, 255);
    EXPECT_EQ(px, (std::vector<uint32_t>{first, rgba(11, 20, 29, 255), rgba(13, 25, 36, 255),
                                         rgba(1, 2, 3, 4), first, first, first, first}));
}

TEST(Qoi, FilesCutShortRepeatTheLastPixel) {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    // Without its run: the last three pixels repeat the one before.
    ASSERT_TRUE(eng::Qoi::decode(header(8, 1) + kChunks.substr(0, kChunks.size() - 1) + kEnd, 64, px, w, h));
    EXPECT_EQ(px.back(), rgba(10, 20, 30, 255));
    EXPECT_EQ(px.size(), 8u);
    // Cut inside the RGBA chunk: everything from it on is the LUMA pixel.
    ASSERT_TRUE(eng::Qoi::decode(header(8, 1) + kChunks.substr(0, 9) + kEnd, 64, px, w, h));
    EXPECT_EQ(px[2], rgba(13, 25, 36, 255));
    EXPECT_EQ(px[3], rgba(13, 25, 36, 255));
    EXPECT_EQ(px[7], rgba(13, 25, 36, 255));
    // Nothing but the header and the end: the starting pixel, opaque black.
    ASSERT_TRUE(eng::Qoi::decode(header(2, 2) + kEnd, 64, px, w, h));
    EXPECT_EQ(px, std::vector<uint32_t>(4, rgba(0, 0, 0, 255)));
}

TEST(Qoi, RefusesBadHeaders) {
    const std::string body = kChunks + kEnd;
    const std::string cases[] = {
        "",
        header(8, 1).substr(0, 10),
        header(8, 1),                           // no end marker
        "qoix" + header(8, 1).substr(4) + body, // magic
        header(0, 1) + body,                    // empty
        header(8, 0) + body,
        header(65, 1) + body, // wider than allowed
        header(1, 0xffffffffu) + body,
        header(8, 1, 5) + body,    // channels
        header(8, 1, 4, 2) + body, // colour space
    };
    for (const std::string& c : cases) {
        std::vector<uint32_t> px{1, 2};
        int w = 0, h = 0;
        EXPECT_FALSE(eng::Qoi::decode(c, 64, px, w, h)) << c.size();
        EXPECT_TRUE(px.empty());
    }
    EXPECT_TRUE(eng::Qoi::looksLike(header(8, 1)));
    EXPECT_FALSE(eng::Qoi::looksLike("qoi"));
}

} // namespace
