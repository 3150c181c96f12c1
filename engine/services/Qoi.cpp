// Decoding of QOI pictures: a single pass over the bytes with a 64-colour cache.
#include "Qoi.h"

#include <algorithm>
#include <array>

namespace eng {

namespace {

// Checks the header against the caller's limit, then walks the chunks once and stores one packed
// pixel per step. The current pixel, the colour cache and the run counter carry state from one
// chunk to the next, so chunks can only be decoded in order. Reading stops before the last eight
// bytes, and when the chunks end early the remaining pixels are filled in.
constexpr size_t kHeader = 14;
constexpr size_t kEnd = 8; // seven zero bytes and a one

uint32_t bigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    uint32_t packed() const {
        return (uint32_t{r} << 24) | (uint32_t{g} << 16) | (uint32_t{b} << 8) | uint32_t{a};
    }
    // Opaque black gives 255 * 11 = 2805, and 2805 % 64 is slot 53.
    size_t slot() const { return (r * 3u + g * 5u + b * 7u + a * 11u) % 64u; }
};

} // namespace

bool Qoi::looksLike(std::string_view bytes) {
    return bytes.size() >= 4 && bytes.substr(0, 4) == "qoif";
}

bool Qoi::decode(std::string_view bytes, int maxSide, std::vector<uint32_t>& rgba, int& width, int& height) {
    rgba.clear();
    if (bytes.size() < kHeader + kEnd || !looksLike(bytes)) return false;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const uint32_t w = bigEndian32(data + 4), h = bigEndian32(data + 8);
    const unsigned channels = data[12], colourSpace = data[13];
    const auto limit = static_cast<uint32_t>(maxSide > 0 ? maxSide : 0);
    if (w == 0 || h == 0 || w > limit || h > limit || (channels != 3 && channels != 4) || colourSpace > 1)
        return false;
    const size_t count = size_t{w} * size_t{h};
    rgba.resize(count);
    std::array<Pixel, 64> seen{};
    // Cache entries start fully transparent, unlike px, which starts opaque; an index to an unused
    // slot has to yield 0x00000000.
    for (Pixel& s : seen)
        s.a = 0;
    Pixel px;
    size_t p = kHeader;
    const size_t chunks = bytes.size() - kEnd;
    unsigned run = 0;
    size_t i = 0;
    for (; i < count; ++i) {
        if (run > 0) {
            --run;
        } else if (p < chunks) {
            const unsigned op = data[p++];
            if (op == 0xfe) {
                if (p + 3 > chunks) break;
                px.r = data[p];
                px.g = data[p + 1];
                px.b = data[p + 2];
                p += 3;
            } else if (op == 0xff) {
                if (p + 4 > chunks) break;
                px.r = data[p];
                px.g = data[p + 1];
                px.b = data[p + 2];
                px.a = data[p + 3];
                p += 4;
            } else if ((op & 0xc0) == 0x00) {
                px = seen[op];
            } else if ((op & 0xc0) == 0x40) {
                // Each two-bit field holds the change plus 2: 0x7b adds 1 to red, 0 to green and 1
                // to blue. The cast wraps, so 255 + 1 becomes 0.
                px.r = static_cast<uint8_t>(px.r + ((op >> 4) & 3) - 2);
                px.g = static_cast<uint8_t>(px.g + ((op >> 2) & 3) - 2);
                px.b = static_cast<uint8_t>(px.b + (op & 3) - 2);
            } else if ((op & 0xc0) == 0x80) {
                if (p + 1 > chunks) break;
                const unsigned next = data[p++];
                const int dg = static_cast<int>(op & 0x3f) - 32;
                // Red and blue changes are stored relative to green's. For 0xa3 0x5a dg is 3, so
                // red changes by 3 - 8 + 5 = 0 and blue by 3 - 8 + 10 = 5.
                px.r = static_cast<uint8_t>(px.r + dg - 8 + static_cast<int>(next >> 4));
                px.g = static_cast<uint8_t>(px.g + dg);
                px.b = static_cast<uint8_t>(px.b + dg - 8 + static_cast<int>(next & 0x0f));
            } else {
                // This step emits the first pixel of the run itself, so 0xc5 leaves 5 repeats and
                // makes 6 pixels.
                run = op & 0x3f;
            }
            seen[px.slot()] = px;
        }
        rgba[i] = px.packed();
    }
    // A file cut short: the rest repeats the last pixel.
    std::fill(rgba.begin() + static_cast<std::ptrdiff_t>(i), rgba.end(), px.packed());
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

} // namespace eng
