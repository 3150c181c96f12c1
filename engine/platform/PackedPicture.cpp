// Packing a picture's rows into runs and drawing them.
#include "PackedPicture.h"

#include <algorithm>
#include <cstring>

namespace eng {

namespace {

// A run of one colour this long is kept as a fill: shorter ones cost less inside a literal.
constexpr int kMinFill = 4;
// A picture of at most this many opaque colours keeps them once, in a palette, and its fills and
// opaque literals as 16-bit places in it.
constexpr size_t kMaxPalette = 65536;
// In the palette form a fill is one word: 2 bits of kind, 16 of place and 14 of length, so a run
// there can't pass 16383 pixels.
constexpr int kMaxNarrowRun = (1 << 14) - 1;

// Length of the run of equal pixels starting at x, which must lie within the row; the result is at
// least 1.
int sameFrom(const uint32_t* row, int x, int w) {
    int n = 1;
    while (x + n < w && row[x + n] == row[x])
        ++n;
    return n;
}

// Opaque colours to their places in the palette: open addressing, no colour is 0 (they are opaque).
class ColourPlaces {
  public:
    // For a picture of `pixels` pixels: twice as many slots as it can have colours.
    explicit ColourPlaces(size_t pixels) {
        // At least twice as many slots as colours keeps the table half empty or more, so a probe
        // in add() soon meets a free slot. For 4096 pixels it grows from 64 to 8192 slots, and
        // shift_ falls from 26 to 19 with it.
        while (slots_ < 2 * std::min(pixels, kMaxPalette)) {
            slots_ *= 2;
            --shift_;
        }
        keys_.assign(slots_, 0);
        places_.assign(slots_, 0);
    }
    // Adds the colour; false once there are more than kMaxPalette.
    bool add(uint32_t c) {
        size_t i = slot(c);
        while (keys_[i] != 0 && keys_[i] != c)
            i = (i + 1) & (slots_ - 1);
        if (keys_[i] == c) return true;
        // Tested only after the lookup, so a full palette still accepts a colour it already has.
        // The last place given out is 65535, which just fits 16 bits.
        if (colours_.size() >= kMaxPalette) return false;
        keys_[i] = c;
        places_[i] = static_cast<uint16_t>(colours_.size());
        colours_.push_back(c);
        return true;
    }
    // Only for colours that add() has taken: the probe stops at the colour itself and not at an
    // empty slot.
    uint16_t place(uint32_t c) const {
        size_t i = slot(c);
        while (keys_[i] != c)
            i = (i + 1) & (slots_ - 1);
        return places_[i];
    }
    std::vector<uint32_t>& colours() { return colours_; }

  private:
    // The top bits of a multiplicative hash.
    size_t slot(uint32_t c) const { return static_cast<size_t>((c * 2654435761u) >> shift_); }
    size_t slots_ = 64;
    int shift_ = 26; // 32 - log2(slots_)
    std::vector<uint32_t> keys_;
    std::vector<uint16_t> places_;
    std::vector<uint32_t> colours_;
};

} // namespace

// Gives back an empty picture when three bytes a pixel exceed maxBytes or some pixel isn't opaque.
// The sizes and the pointer are not checked here; pack() has done that.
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

// One walk serves both for counting (`into` null) and for writing, so the count matches what is
// written; a change to one branch must keep both in step. The count covers runs_ only, not the row
// starts or the palette. `places` is untyped because the header can't name ColourPlaces, which is
// local to this source.
size_t PackedPicture::encode(const uint32_t* argb, int pitch, int w, int h, const void* places,
                             PackedPicture* into) {
    const auto* palette = static_cast<const ColourPlaces*>(places);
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
            // Only the all-zero pixel counts as clear. One with alpha 0 but some colour left goes
            // to a blend run below, so that unpack can give it back exactly.
            if (px == 0) {
                n = sameFrom(row, x, w);
                head(kClear, n);
            } else if (a == 255 && (n = sameFrom(row, x, w)) >= kMinFill) {
                if (palette) {
                    n = std::min(n, kMaxNarrowRun);
                    ++words;
                    if (into)
                        into->runs_.push_back((static_cast<uint32_t>(kFill) << 30) |
                                              (static_cast<uint32_t>(palette->place(px)) << 14) |
                                              static_cast<uint32_t>(n));
                } else {
                    head(kFill, n);
                    literal(row + x, 1);
                }
            } else if (a == 255) {
                // Opaque pixels up to the next fill or the next pixel that is not opaque.
                n = 0;
                // The first pixel has already failed the fill test above, so n ends at 1 or more
                // and the row always advances. A A A B B B B becomes a literal of 3 and then a
                // fill of 4.
                while (x + n < w && (row[x + n] >> 24) == 255 && sameFrom(row, x + n, w) < kMinFill)
                    ++n;
                head(kOpaque, n);
                if (!palette) {
                    literal(row + x, n);
                } else {
                    // Two places a word, the first in the low half.
                    words += static_cast<size_t>(n + 1) / 2;
                    // Nothing is looked up while counting. Five pixels take three words; the high
                    // half of the last stays 0 and is never read, as the run's length is odd.
                    for (int i = 0; into && i < n; i += 2) {
                        const uint32_t lo = palette->place(row[x + i]);
                        const uint32_t hi = i + 1 < n ? palette->place(row[x + i + 1]) : 0u;
                        into->runs_.push_back(lo | (hi << 16));
                    }
                }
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
    // The opaque colours, when few enough for a palette.
    ColourPlaces places(static_cast<size_t>(w) * static_cast<size_t>(h));
    // A row wider than a narrow fill's length can hold rules out the palette, whatever the number
    // of colours.
    bool narrow = w <= kMaxNarrowRun;
    for (int y = 0; y < h && narrow; ++y) {
        const uint32_t* row = argb + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        // No opaque pixel equals 0, so the first one is always added; after that, repeats of the
        // last opaque colour skip the hash.
        uint32_t last = 0;
        for (int x = 0; x < w && narrow; ++x)
            if ((row[x] >> 24) == 255 && row[x] != last) {
                narrow = places.add(row[x]);
                last = row[x];
            }
    }
    const ColourPlaces* palette = narrow ? &places : nullptr;
    // Counted first: a picture that doesn't pack allocates nothing more for the attempt.
    const size_t paletteWords = narrow ? places.colours().size() : 0;
    const size_t bytes =
        (encode(argb, pitch, w, h, palette, nullptr) + static_cast<size_t>(h) + paletteWords) *
        sizeof(uint32_t);
    if (bytes > maxBytes) return packOpaque(argb, pitch, w, h, maxBytes);
    // Reached only when maxBytes allows more than three bytes a pixel. If some pixel isn't opaque,
    // packOpaque comes back empty and the runs are used after all.
    if (bytes > static_cast<size_t>(w) * static_cast<size_t>(h) * 3) {
        PackedPicture opaque = packOpaque(argb, pitch, w, h, maxBytes);
        if (!opaque.empty()) return opaque;
    }
    PackedPicture p;
    // Taking the row starts and the palette off again leaves just the words encode counted, so the
    // second pass never has to grow runs_.
    p.runs_.reserve(bytes / sizeof(uint32_t) - static_cast<size_t>(h) - paletteWords);
    p.rowAt_.reserve(static_cast<size_t>(h));
    encode(argb, pitch, w, h, palette, &p);
    // Must come before mark(), which tells the narrow form by a palette that isn't empty. A
    // picture without opaque pixels leaves it empty too, which does no harm: its clear and blend
    // runs read the same in both forms.
    if (narrow) p.palette_ = std::move(places.colours());
    p.w_ = w;
    p.h_ = h;
    p.mark();
    return p;
}

// Has to agree with what encode writes and with how far paint moves on after each run, or the walk
// would take pixels for run heads.
size_t PackedPicture::payload(Kind kind, uint32_t n) const {
    const bool narrow = !palette_.empty();
    switch (kind) {
    case kClear:
        return 0;
    case kFill:
        return narrow ? 0 : 1;
    case kOpaque:
        return narrow ? (n + 1) / 2 : n;
    case kBlend:
        return n;
    }
    return 0;
}

void PackedPicture::mark() {
    if (w_ <= kMarkStep) return;
    // Rounded up: a row of 300 pixels gets 3 marks, for columns 0, 128 and 256.
    marksPerRow_ = (w_ + kMarkStep - 1) / kMarkStep;
    marks_.assign(static_cast<size_t>(h_) * static_cast<size_t>(marksPerRow_) * 2, 0);
    const bool narrow = !palette_.empty();
    for (int y = 0; y < h_; ++y) {
        uint32_t at = rowAt_[static_cast<size_t>(y)];
        uint32_t* row = marks_.data() + static_cast<size_t>(y) * static_cast<size_t>(marksPerRow_) * 2;
        int next = 0; // the next mark to set
        for (int x = 0; x < w_ && next < marksPerRow_;) {
            const uint32_t word = runs_[at];
            const auto kind = static_cast<Kind>(word >> 30);
            const auto n = kind == kFill && narrow ? word & kMaxNarrowRun : word & kLengthMask;
            // A long run may hold several marks: one over columns 100 to 399 sets those for 128,
            // 256 and 384, all with its own start and first column 100.
            for (; next < marksPerRow_ && next * kMarkStep < x + static_cast<int>(n); ++next) {
                row[2 * next] = at;
                row[2 * next + 1] = static_cast<uint32_t>(x);
            }
            at += 1 + static_cast<uint32_t>(payload(kind, n));
            x += static_cast<int>(n);
        }
    }
}

void PackedPicture::unpack(uint32_t* argb, int pitch) const {
    for (int y = 0; y < h_; ++y)
        paint(0, y, w_, 1, argb + static_cast<size_t>(y) * static_cast<size_t>(pitch), 0, false, false, true);
}

void PackedPicture::opaqueRow(int sx, int y, int w, uint32_t* out, bool across) const {
    const uint8_t* in =
        rgb_.data() + (static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(sx)) * 3;
    for (int x = 0; x < w; ++x, in += 3)
        out[across ? w - 1 - x : x] =
            0xff000000u | (static_cast<uint32_t>(in[0]) << 16) | (static_cast<uint32_t>(in[1]) << 8) | in[2];
}

void PackedPicture::paint(int sx, int sy, int w, int h, uint32_t* out, size_t pitch, bool across, bool down,
                          bool exact) const {
    // A rectangle reaching outside the picture is not clipped: nothing at all is drawn.
    if (w <= 0 || h <= 0 || sx < 0 || sy < 0 || sx + w > w_ || sy + h > h_) return;
    const bool narrow = !palette_.empty();
    const int x0 = sx, x1 = sx + w;
    for (int j = 0; j < h; ++j, out += pitch) {
        const int y = down ? sy + h - 1 - j : sy + j;
        if (!rgb_.empty()) {
            opaqueRow(sx, y, w, out, across);
            continue;
        }
        // Where source column i of the rectangle lands in the row.
        const auto at = [&](int i) { return across ? x1 - 1 - i : i - x0; };
        const uint32_t* op = runs_.data() + rowAt_[static_cast<size_t>(y)];
        int x = 0;
        if (!marks_.empty()) {
            // For x0 = 300 this is the mark of column 256. Its run starts at or before that
            // column, so x may still lie left of the rectangle, but never past its first column.
            const size_t m = (static_cast<size_t>(y) * static_cast<size_t>(marksPerRow_) +
                              static_cast<size_t>(x0 / kMarkStep)) *
                             2;
            op = runs_.data() + marks_[m];
            x = static_cast<int>(marks_[m + 1]);
        }
        while (x < x1) {
            const uint32_t word = *op++;
            const auto kind = static_cast<Kind>(word >> 30);
            const auto n =
                static_cast<int>(kind == kFill && narrow ? word & kMaxNarrowRun : word & kLengthMask);
            // For a run wholly left of the rectangle, `from` is not below `to` and nothing is
            // drawn, yet op must still pass its payload to reach the next run.
            const int from = std::max(x, x0), to = std::min(x + n, x1);
            switch (kind) {
            case kClear:
                if (exact)
                    for (int i = from; i < to; ++i)
                        out[at(i)] = 0;
                break;
            case kFill: {
                const uint32_t c = narrow ? palette_[(word >> 14) & 0xffffu] : *op++;
                if (from < to) {
                    // Mirrored, later columns land further left, so the ends swap. With x0 = 0 and
                    // x1 = 10, columns 2 to 4 fill places 5 to 7.
                    if (across)
                        std::fill(out + at(to - 1), out + at(from) + 1, c);
                    else
                        std::fill(out + at(from), out + at(to - 1) + 1, c);
                }
                break;
            }
            case kOpaque:
                if (narrow) {
                    // Two places a word; from the first one wanted to the last, left to right or back.
                    int k = from - x;
                    const int end = to - x;
                    uint32_t* d = out + at(from);
                    const ptrdiff_t step = across ? -1 : 1;
                    // An odd start lies in the high half of its word. From 3 to 7 (end excluded),
                    // this takes pixel 3, the loop takes 4 and 5 as a pair, and the last line
                    // takes 6 from a low half.
                    if (k < end && (k & 1) != 0) {
                        *d = palette_[op[k >> 1] >> 16];
                        d += step;
                        ++k;
                    }
                    for (; k + 1 < end; k += 2, d += 2 * step) {
                        const uint32_t pair = op[k >> 1];
                        d[0] = palette_[pair & 0xffffu];
                        d[step] = palette_[pair >> 16];
                    }
                    if (k < end) *d = palette_[op[k >> 1] & 0xffffu];
                    // Past the whole run, however little of it was drawn.
                    op += (n + 1) / 2;
                } else {
                    if (from < to && !across)
                        std::memcpy(out + at(from), op + (from - x), static_cast<size_t>(to - from) * 4);
                    else
                        for (int i = from; i < to; ++i)
                            out[at(i)] = op[i - x];
                    op += n;
                }
                break;
            case kBlend:
                for (int i = from; i < to; ++i) {
                    const uint32_t s = op[i - x];
                    uint32_t& d = out[at(i)];
                    // Alpha 0 is left out when drawing since blend() would still darken the image:
                    // a channel of 255 would become 255 * 255 >> 8 = 254.
                    if (exact)
                        d = s;
                    else if ((s >> 24) != 0)
                        d = blend(s, d);
                }
                op += n;
                break;
            }
            x += n;
        }
    }
}

} // namespace eng
