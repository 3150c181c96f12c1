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

PackedPicture PackedPicture::pack(const uint32_t* argb, int pitch, int w, int h, size_t maxBytes) {
    PackedPicture p;
    if (!argb || w <= 0 || h <= 0 || pitch < w || static_cast<uint32_t>(w) > kLengthMask) return p;
    const size_t maxWords = maxBytes / sizeof(uint32_t);
    if (maxWords <= static_cast<size_t>(h)) return p;
    std::vector<uint32_t> runs;
    std::vector<uint32_t> rowAt;
    rowAt.reserve(static_cast<size_t>(h));
    const auto head = [&](Kind kind, int n) {
        runs.push_back((static_cast<uint32_t>(kind) << 30) | static_cast<uint32_t>(n));
    };
    for (int y = 0; y < h; ++y) {
        rowAt.push_back(static_cast<uint32_t>(runs.size()));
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
                runs.push_back(px);
            } else if (a == 255) {
                // Opaque pixels up to the next fill or the next pixel that is not opaque.
                n = 0;
                while (x + n < w && (row[x + n] >> 24) == 255 && sameFrom(row, x + n, w) < kMinFill)
                    ++n;
                head(kOpaque, n);
                runs.insert(runs.end(), row + x, row + x + n);
            } else {
                n = 0;
                while (x + n < w && row[x + n] != 0 && (row[x + n] >> 24) != 255)
                    ++n;
                head(kBlend, n);
                runs.insert(runs.end(), row + x, row + x + n);
            }
            x += n;
            if (runs.size() + rowAt.size() > maxWords) return p;
        }
    }
    p.w_ = w;
    p.h_ = h;
    p.runs_.assign(runs.begin(), runs.end());
    p.rowAt_ = std::move(rowAt);
    return p;
}

void PackedPicture::unpack(uint32_t* argb, int pitch) const {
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

void PackedPicture::draw(int sx, int sy, int w, int h, uint32_t* out, size_t pitch) const {
    if (w <= 0 || h <= 0 || sx < 0 || sy < 0 || sx + w > w_ || sy + h > h_) return;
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
