// A picture held as runs of its rows, drawn 1:1 onto an XRGB image exactly as a blended copy would be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

// Card faces are mostly runs of one colour: each row is kept as runs of fully transparent pixels
// (0x00000000), of one opaque colour, and literal pixels (opaque ones copied, the others blended). A
// picture of at most 65536 opaque colours keeps them once, in a palette, and its fills and opaque
// literals as 16-bit places in it (the grain of the felt too). A fully opaque picture of more colours
// whose runs would not save a quarter is kept as three bytes a pixel instead. The picture's pixels
// come back exactly (unpack), and a 1:1 copy drawn from any form writes what SDL's blended copy of the
// plain picture writes to an XRGB8888 image (the byte above red, green and blue aside, which nothing
// shows).
class PackedPicture {
  public:
    // w x h 0xAARRGGBB pixels, rows `pitch` pixels apart, packed; empty when no form fits in
    // `maxBytes`.
    static PackedPicture pack(const uint32_t* argb, int pitch, int w, int h, size_t maxBytes);

    bool empty() const { return rowAt_.empty() && rgb_.empty(); }
    int width() const { return w_; }
    int height() const { return h_; }
    size_t bytes() const {
        return (runs_.size() + rowAt_.size() + palette_.size() + marks_.size()) * sizeof(uint32_t) +
               rgb_.size();
    }

    // The pixels again, into rows `pitch` pixels apart.
    void unpack(uint32_t* argb, int pitch) const;
    // Those of columns [sx, sx + w) of rows [sy, sy + h) only.
    void unpack(int sx, int sy, int w, int h, uint32_t* argb, int pitch) const {
        paint(sx, sy, w, h, argb, static_cast<size_t>(pitch), false, false, true);
    }
    // Columns [sx, sx + w) of rows [sy, sy + h) (within the picture) drawn onto the image pixels at
    // `out`, rows `pitch` pixels apart, as a blended copy mirrored across (left to right) and/or down
    // (top to bottom) when asked: transparent pixels leave the image as it is, opaque ones replace it,
    // the others are mixed by their alpha.
    void draw(int sx, int sy, int w, int h, uint32_t* out, size_t pitch, bool across = false,
              bool down = false) const {
        paint(sx, sy, w, h, out, pitch, across, down, false);
    }

    // One translucent pixel over an image pixel, by SDL's per-pixel blend.
    static uint32_t blend(uint32_t src, uint32_t dst) {
        const uint32_t a = src >> 24, na = 255 - a;
        const auto channel = [&](int shift, uint32_t s) {
            return (((s * a) >> 8) + ((((dst >> shift) & 0xffu) * na) >> 8)) << shift;
        };
        return channel(24, 255) | channel(16, (src >> 16) & 0xffu) | channel(8, (src >> 8) & 0xffu) |
               channel(0, src & 0xffu);
    }

  private:
    static PackedPicture packOpaque(const uint32_t* argb, int pitch, int w, int h, size_t maxBytes);
    // The words of the runs of the picture (with places in the palette when `places` is given),
    // written into `into` when given.
    static size_t encode(const uint32_t* argb, int pitch, int w, int h, const void* places,
                         PackedPicture* into);
    // draw, or (`exact`) the picture's own pixels written, clear and translucent ones too.
    void paint(int sx, int sy, int w, int h, uint32_t* out, size_t pitch, bool across, bool down,
               bool exact) const;
    // Columns [sx, sx + w) of row y of the three-byte form, reversed when `across`.
    void opaqueRow(int sx, int y, int w, uint32_t* out, bool across) const;

    // A run's first word: its kind in the top two bits, its length below. Fills are followed by their
    // colour, literals by their pixels.
    enum Kind : uint32_t { kClear = 0, kFill = 1, kOpaque = 2, kBlend = 3 };
    static constexpr uint32_t kLengthMask = (1u << 30) - 1;
    static constexpr int kMarkStep = 128;
    // Where each row's runs reach every kMarkStep-th column, so a copy from the right of a wide sheet
    // starts there instead of walking the row from its left end.
    void mark();
    // The words that follow a run's first word.
    size_t payload(Kind kind, uint32_t n) const;

    int w_ = 0, h_ = 0;
    std::vector<uint32_t> runs_;
    std::vector<uint32_t> rowAt_;   // where each row's runs start
    std::vector<uint32_t> palette_; // the opaque colours, when the runs keep places in it
    std::vector<uint8_t> rgb_;      // or red, green, blue of each pixel, rows w_ * 3 bytes apart
    // For each row and each kMarkStep-th column: where the run holding it starts in runs_, and its
    // first column. Only for pictures wider than a step.
    std::vector<uint32_t> marks_;
    int marksPerRow_ = 0;
};

} // namespace eng
