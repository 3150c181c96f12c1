// Packing a picture's rows into runs and drawing them.
#include "PackedPicture.h"

#include <algorithm>
#include <cstring>

namespace eng {

namespace {

// A run of one colour this long is kept as a fill: shorter ones cost less inside a literal.
constexpr int kMinFill = 4;

int sameFrom(const uint32_t* row, int x, int w) {
    int n = 1;
    while (x + n < w && row[x + n] == row[x])
        ++n;
    return n;
}

} // namespace

PackedPicture PackedPicture::packOpaque(const uint32_t* argb, int pitch, int w, int h, size_t maxBytes) {
    PackedPicture p;
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (n * 3 > maxBytes) return p;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = argb + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        if (!std::all_of(row, row + w, [](uint32_t px) { return (px >> 24) == 255; })) return p;
    }
    p.rgb_.resize(n * 3);
    uint8_t* out = p.rgb_.data();
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = argb + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        for (int x = 0; x < w; ++x, out += 3) {
            out[0] = static_cast<uint8_t>(row[x] >> 16);
            out[1] = static_cast<uint8_t>(row[x] >> 8);
            out[2] = static_cast<uint8_t>(row[x]);
        }
    }
    p.w_ = w;
    p.h_ = h;
    return p;
}

size_t PackedPicture::encode(const uint32_t* argb, int pitch, int w, int h, PackedPicture* into) {
    size_t words = 0;
    const auto head = [&](Kind kind, int n) {
        ++words;
        if (into) into->runs_.push_back((static_cast<uint32_t>(kind) << 30) | static_cast<uint32_t>(n));
    };
    const auto literal = [&](const uint32_t* from, int n) {
        words += static_cast<size_t>(n);
        if (into) into->runs_.insert(into->runs_.end(), from, from + n);
    };
    for (int y = 0; y < h; ++y) {
        if (into) into->rowAt_.push_back(static_cast<uint32_t>(into->runs_.size()));
        const uint32_t* row = argb + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        int x = 0;
        while (x < w) {
            const uint32_t px = row[x];
            const uint32_t a = px >> 24;
            int n = 1;
            if (px == 0) {
                n = sameFrom(row, x, w);
                head(kClear, n);
            } else if (a == 255 && (n = sameFrom(row, x, w)) >= kMinFill) {
                head(kFill, n);
                literal(row + x, 1);
            } else if (a == 255) {
                // Opaque pixels up to the next fill or the next pixel that is not opaque.
                n = 0;
                while (x + n < w && (row[x + n] >> 24) == 255 && sameFrom(row, x + n, w) < kMinFill)
                    ++n;
                head(kOpaque, n);
                literal(row + x, n);
            } else {
                n = 0;
                while (x + n < w && row[x + n] != 0 && (row[x + n] >> 24) != 255)
                    ++n;
                head(kBlend, n);
                literal(row + x, n);
            }
            x += n;
        }
    }
    return words;
}

PackedPicture PackedPicture::pack(const uint32_t* argb, int pitch, int w, int h, size_t maxBytes) {
    if (!argb || w <= 0 || h <= 0 || pitch < w || static_cast<uint32_t>(w) > kLengthMask) return {};
    // Counted first: a picture that doesn't pack allocates nothing for the attempt.
    const size_t bytes = (encode(argb, pitch, w, h, nullptr) + static_cast<size_t>(h)) * sizeof(uint32_t);
    if (bytes > maxBytes) return packOpaque(argb, pitch, w, h, maxBytes);
    if (bytes > static_cast<size_t>(w) * static_cast<size_t>(h) * 3) {
        PackedPicture opaque = packOpaque(argb, pitch, w, h, maxBytes);
        if (!opaque.empty()) return opaque;
    }
    PackedPicture p;
    p.runs_.reserve(bytes / sizeof(uint32_t) - static_cast<size_t>(h));
    p.rowAt_.reserve(static_cast<size_t>(h));
    encode(argb, pitch, w, h, &p);
    p.w_ = w;
    p.h_ = h;
    return p;
}

void PackedPicture::unpack(uint32_t* argb, int pitch) const {
    if (!rgb_.empty()) {
        for (int y = 0; y < h_; ++y)
            opaqueRow(0, y, w_, argb + static_cast<size_t>(y) * static_cast<size_t>(pitch), false);
        return;
    }
    for (int y = 0; y < h_; ++y) {
        uint32_t* out = argb + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        const uint32_t* op = runs_.data() + rowAt_[static_cast<size_t>(y)];
        for (int x = 0; x < w_;) {
            const uint32_t word = *op++;
            const auto n = static_cast<int>(word & kLengthMask);
            switch (static_cast<Kind>(word >> 30)) {
            case kClear:
                std::fill_n(out + x, n, 0u);
                break;
            case kFill:
                std::fill_n(out + x, n, *op++);
                break;
            case kOpaque:
            case kBlend:
                std::memcpy(out + x, op, static_cast<size_t>(n) * sizeof(uint32_t));
                op += n;
                break;
            }
            x += n;
        }
    }
}

void PackedPicture::opaqueRow(int sx, int y, int w, uint32_t* out, bool across) const {
    const uint8_t* in =
        rgb_.data() + (static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(sx)) * 3;
    if (across) {
        for (int x = w - 1; x >= 0; --x, in += 3)
            out[x] = 0xff000000u | (static_cast<uint32_t>(in[0]) << 16) |
                     (static_cast<uint32_t>(in[1]) << 8) | in[2];
        return;
    }
    for (int x = 0; x < w; ++x, in += 3)
        out[x] =
            0xff000000u | (static_cast<uint32_t>(in[0]) << 16) | (static_cast<uint32_t>(in[1]) << 8) | in[2];
}

void PackedPicture::drawMirrored(int sx, int sy, int w, int h, uint32_t* out, size_t pitch, bool across,
                                 bool down) const {
    if (rgb_.empty() || w <= 0 || h <= 0 || sx < 0 || sy < 0 || sx + w > w_ || sy + h > h_) return;
    for (int y = 0; y < h; ++y, out += pitch)
        opaqueRow(sx, down ? sy + h - 1 - y : sy + y, w, out, across);
}

void PackedPicture::draw(int sx, int sy, int w, int h, uint32_t* out, size_t pitch) const {
    if (w <= 0 || h <= 0 || sx < 0 || sy < 0 || sx + w > w_ || sy + h > h_) return;
    if (!rgb_.empty()) {
        drawMirrored(sx, sy, w, h, out, pitch, false, false);
        return;
    }
    const int x0 = sx, x1 = sx + w;
    for (int y = 0; y < h; ++y, out += pitch) {
        const uint32_t* op = runs_.data() + rowAt_[static_cast<size_t>(sy + y)];
        for (int x = 0; x < x1;) {
            const uint32_t word = *op++;
            const auto kind = static_cast<Kind>(word >> 30);
            const auto n = static_cast<int>(word & kLengthMask);
            const int from = std::max(x, x0), to = std::min(x + n, x1);
            if (kind == kFill) {
                if (from < to) std::fill(out + (from - x0), out + (to - x0), *op);
                ++op;
            } else if (kind != kClear) {
                if (from < to && kind == kOpaque) {
                    std::memcpy(out + (from - x0), op + (from - x), static_cast<size_t>(to - from) * 4);
                } else {
                    for (int i = from; i < to; ++i) {
                        const uint32_t s = op[i - x];
                        if ((s >> 24) != 0) out[i - x0] = blend(s, out[i - x0]);
                    }
                }
                op += n;
            }
            x += n;
        }
    }
}

} // namespace eng
