// Pictures kept as runs: they unpack to the same pixels and draw what SDL's blended copy draws.
#include "PackedPicture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// A card-like picture: clear margins, rows of flat runs, noise, soft edges, and clear pixels that
// still carry a colour.
std::vector<uint32_t> cardLike(int w, int h, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t& p = px[static_cast<size_t>(y) * w + x];
            const uint32_t r = rng();
            if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2)
                p = (r % 3 == 0) ? 0u : (r & 0x00ffffffu); // clear, with or without a colour
            else if (x < 4 || x >= w - 4)
                p = ((r % 255) << 24) | (r >> 8 & 0x00ffffffu); // any alpha
            else if ((y / 5) % 3 == 0 && x > w / 3 && x < w / 2)
                p = 0xff000000u | (r & 0x00ffffffu); // opaque noise
            else
                p = (y % 7 == 0) ? 0xffd02020u : 0xffffffffu;
        }
    return px;
}

TEST(PackedPicture, UnpacksToThePixelsItWasMadeFrom) {
    const int w = 61, h = 37;
    const std::vector<uint32_t> px = cardLike(w, h, 7);
    const eng::PackedPicture packed = eng::PackedPicture::pack(px.data(), w, w, h, px.size() * 4);
    ASSERT_FALSE(packed.empty());
    std::vector<uint32_t> back(px.size(), 0x12345678u);
    packed.unpack(back.data(), w);
    EXPECT_EQ(back, px);
    // Mostly flat rows: a fraction of the plain pixels.
    EXPECT_LT(packed.bytes(), px.size() * 4 / 2);
    // Too large for the room given: not packed.
    EXPECT_TRUE(eng::PackedPicture::pack(px.data(), w, w, h, packed.bytes() - 4).empty());
}

// A sheet of pictures side by side, far wider than a run walk should reach: every picture of it, and
// parts starting anywhere in a row, unpack and draw (plain or mirrored) as their own pixels.
TEST(PackedPicture, PartsOfAWideSheetComeOutAsTheirOwnPixels) {
    const int cw = 61, h = 37, n = 13, w = cw * n;
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (int i = 0; i < n; ++i) {
        const std::vector<uint32_t> card = cardLike(cw, h, 20 + static_cast<uint32_t>(i));
        for (int y = 0; y < h; ++y)
            std::copy_n(&card[static_cast<size_t>(y) * cw], cw, &px[static_cast<size_t>(y) * w + i * cw]);
    }
    const eng::PackedPicture packed = eng::PackedPicture::pack(px.data(), w, w, h, px.size() * 4);
    ASSERT_FALSE(packed.empty());
    std::vector<SDL_Rect> parts;
    for (int i = 0; i < n; ++i)
        parts.push_back(SDL_Rect{i * cw, 0, cw, h});
    for (int x : {127, 128, 129, 255, 256, 500, w - 1})
        parts.push_back(SDL_Rect{x, 3, std::min(90, w - x), 20});
    for (const SDL_Rect& r : parts) {
        std::vector<uint32_t> got(static_cast<size_t>(r.w) * r.h, 0x12345678u), mirrored(got.size(), 0u);
        packed.unpack(r.x, r.y, r.w, r.h, got.data(), r.w);
        packed.draw(r.x, r.y, r.w, r.h, mirrored.data(), static_cast<size_t>(r.w), true, false);
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) {
                const uint32_t want = px[static_cast<size_t>(r.y + y) * w + r.x + x];
                ASSERT_EQ(got[static_cast<size_t>(y) * r.w + x], want)
                    << "part at " << r.x << ": " << x << "," << y;
                const uint32_t drawn = mirrored[static_cast<size_t>(y) * r.w + (r.w - 1 - x)];
                if ((want >> 24) == 255) {
                    ASSERT_EQ(drawn & 0x00ffffffu, want & 0x00ffffffu) << "mirrored at " << r.x;
                }
            }
    }
}

// Every part of the picture drawn over noise comes out as SDL's blended blit of the plain pixels.
TEST(PackedPicture, DrawsWhatABlendedCopyDraws) {
    const int w = 61, h = 37;
    const std::vector<uint32_t> px = cardLike(w, h, 11);
    const eng::PackedPicture packed = eng::PackedPicture::pack(px.data(), w, w, h, px.size() * 4);
    ASSERT_FALSE(packed.empty());
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(px.data()), w, h, 32, w * 4,
                                                          SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(src, nullptr);
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    const int iw = 80, ih = 50;
    std::mt19937 rng(3);
    struct Part {
        SDL_Rect s;
        int x, y;
    };
    const Part parts[] = {{{0, 0, w, h}, 5, 4},   {{3, 1, 20, 30}, 0, 0},     {{40, 10, 21, 27}, 59, 23},
                          {{0, 36, w, 1}, 2, 49}, {{w - 1, 0, 1, h}, 79, 13}, {{17, 5, 1, 1}, 40, 40}};
    for (const Part& part : parts) {
        SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, iw, ih, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_NE(image, nullptr);
        auto* pixels = static_cast<uint32_t*>(image->pixels);
        const size_t pitch = static_cast<size_t>(image->pitch) / 4;
        for (int i = 0; i < ih * static_cast<int>(pitch); ++i)
            pixels[i] = rng() & 0x00ffffffu;
        std::vector<uint32_t> ours(pixels, pixels + ih * pitch);
        SDL_Rect to{part.x, part.y, part.s.w, part.s.h};
        SDL_Rect from = part.s;
        ASSERT_EQ(SDL_BlitSurface(src, &from, image, &to), 0);
        packed.draw(part.s.x, part.s.y, part.s.w, part.s.h, ours.data() + part.y * pitch + part.x, pitch);
        for (int y = 0; y < ih; ++y)
            for (int x = 0; x < iw; ++x) {
                const size_t i = y * pitch + x;
                ASSERT_EQ(ours[i] & 0x00ffffffu, pixels[i] & 0x00ffffffu)
                    << "part at " << part.s.x << "," << part.s.y << ": pixel " << x << "," << y;
            }
        SDL_FreeSurface(image);
    }
    SDL_FreeSurface(src);
}

// An opaque picture of grain, too varied for runs, is kept as three bytes a pixel: the same pixels
// again, and the same pixels drawn plain or mirrored either way.
TEST(PackedPicture, KeepsOpaqueGrainInThreeBytesAPixelAndMirrorsIt) {
    const int w = 23, h = 17;
    std::mt19937 rng(5);
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (uint32_t& p : px)
        p = 0xff000000u | (rng() & 0x00ffffffu);
    const eng::PackedPicture packed = eng::PackedPicture::pack(px.data(), w, w, h, px.size() * 3);
    ASSERT_FALSE(packed.empty());
    EXPECT_EQ(packed.bytes(), px.size() * 3);
    std::vector<uint32_t> back(px.size());
    packed.unpack(back.data(), w);
    EXPECT_EQ(back, px);
    // Not all opaque: neither form fits.
    px[40] &= 0x7fffffffu;
    EXPECT_TRUE(eng::PackedPicture::pack(px.data(), w, w, h, px.size() * 3).empty());
    px[40] |= 0xff000000u;
    const int sx = 3, sy = 2, cw = 15, ch = 11;
    for (const bool across : {false, true})
        for (const bool down : {false, true}) {
            std::vector<uint32_t> out(static_cast<size_t>(cw) * ch, 0);
            packed.draw(sx, sy, cw, ch, out.data(), cw, across, down);
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x) {
                    const int fx = across ? sx + cw - 1 - x : sx + x, fy = down ? sy + ch - 1 - y : sy + y;
                    ASSERT_EQ(out[static_cast<size_t>(y) * cw + x], px[static_cast<size_t>(fy) * w + fx])
                        << across << down << " at " << x << "," << y;
                }
        }
}

// Drawn mirrored, a picture comes out as its mirror image drawn plain, whether its colours are kept in a
// palette (few) or as they are (more than a palette holds).
TEST(PackedPicture, DrawsMirroredAsItsMirrorImage) {
    for (const bool manyColours : {false, true}) {
        const int w = manyColours ? 400 : 61, h = manyColours ? 240 : 37;
        std::vector<uint32_t> px = cardLike(w, h, 13);
        if (manyColours) // more distinct opaque colours than a palette holds
            for (size_t i = 0; i < px.size(); ++i)
                if ((px[i] >> 24) == 255) px[i] = 0xff000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
        std::vector<uint32_t> mirrored(px.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                mirrored[static_cast<size_t>(h - 1 - y) * w + (w - 1 - x)] =
                    px[static_cast<size_t>(y) * w + x];
        // Room enough for the runs, however many.
        const eng::PackedPicture packed = eng::PackedPicture::pack(px.data(), w, w, h, px.size() * 8);
        const eng::PackedPicture image = eng::PackedPicture::pack(mirrored.data(), w, w, h, px.size() * 8);
        ASSERT_FALSE(packed.empty());
        ASSERT_FALSE(image.empty());
        std::vector<uint32_t> back(px.size());
        packed.unpack(back.data(), w);
        EXPECT_EQ(back, px);
        std::mt19937 rng(17);
        std::vector<uint32_t> ground(static_cast<size_t>(w) * h);
        for (uint32_t& p : ground)
            p = rng() & 0x00ffffffu;
        // The rectangle (sx, sy, cw, ch) mirrored both ways is the mirror image's (w - sx - cw, ...).
        const int sx = 3, sy = 5, cw = w / 2, ch = h / 2;
        std::vector<uint32_t> ours = ground, theirs = ground;
        packed.draw(sx, sy, cw, ch, ours.data(), static_cast<size_t>(w), true, true);
        image.draw(w - sx - cw, h - sy - ch, cw, ch, theirs.data(), static_cast<size_t>(w));
        for (size_t i = 0; i < ours.size(); ++i)
            ASSERT_EQ(ours[i] & 0x00ffffffu, theirs[i] & 0x00ffffffu) << manyColours << " at " << i;
    }
}

// The blend as SDL mixes one translucent pixel, for every alpha over a spread of colours.
TEST(PackedPicture, BlendsLikeSdlAtEveryAlpha) {
    const int w = 254, h = 64;
    std::vector<uint32_t> src(static_cast<size_t>(w) * h), dst(src.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto a = static_cast<uint32_t>(x + 1), v = static_cast<uint32_t>(y * 4 + 3);
            src[static_cast<size_t>(y) * w + x] = (a << 24) | (v << 16) | ((255 - v) << 8) | (v * 7 & 255);
            dst[static_cast<size_t>(y) * w + x] = ((255 - v) << 16) | ((v * 5 & 255) << 8) | v;
        }
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(src.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* d = SDL_CreateRGBSurfaceWithFormatFrom(dst.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(s && d);
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    std::vector<uint32_t> ours(dst.size());
    for (size_t i = 0; i < dst.size(); ++i)
        ours[i] = eng::PackedPicture::blend(src[i], dst[i]);
    ASSERT_EQ(SDL_BlitSurface(s, nullptr, d, nullptr), 0);
    for (size_t i = 0; i < dst.size(); ++i)
        ASSERT_EQ(ours[i] & 0x00ffffffu, dst[i] & 0x00ffffffu) << "alpha " << (src[i] >> 24);
    SDL_FreeSurface(s);
    SDL_FreeSurface(d);
}

} // namespace
