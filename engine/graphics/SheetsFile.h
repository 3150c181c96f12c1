// The file that keeps an atlas's pictures resampled for one scale between runs ("<picture>.sheets").
#pragma once

#include "Types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class FileReader;

class SheetsFile {
  public:
    // Layout (native byte order, checked by the key): "FCSHEETS", u64 key, u32 bytes of the index that
    // follows; the index: u32 sheets, per sheet f32 density, f32 factor, i32 w, i32 h, u32 frames, per
    // frame u32 name length, name, f32 x y w h; then each sheet's w * h pixels, packed 0xAARRGGBB as the
    // backend keeps them, so they are read straight into the textures.
    static constexpr size_t kHeadBytes = 8 + sizeof(uint64_t) + sizeof(uint32_t);
    static constexpr uint32_t kMaxIndexBytes = 1u << 22;
    static constexpr int kMaxSide = 16384;

    struct Frame {
        std::string name;
        Rect rect; // in the sheet's pixels
        bool operator==(const Frame& o) const { return name == o.name && rect == o.rect; }
    };
    struct Sheet {
        float density = 1, factor = 1;
        int w = 0, h = 0;
        std::vector<Frame> frames;
        bool operator==(const Sheet& o) const {
            return density == o.density && factor == o.factor && w == o.w && h == o.h && frames == o.frames;
        }
    };

    // The head and index of a file of `sheets`, which their pixels follow; false when the index would
    // be too large.
    static bool head(uint64_t key, const std::vector<Sheet>& sheets, std::string& out);
    // The sheets an index declares and the bytes of pixels they take; false for a damaged index.
    static bool readIndex(std::string_view index, std::vector<Sheet>& sheets, uint64_t& pixelBytes);
    // Where sheet i's pixels start in a file of `sheets`.
    static std::vector<uint64_t> pixelOffsets(const std::vector<Sheet>& sheets);
    // The file at `path`, open, when it holds exactly `expected` under `key` and its pixels fill the
    // rest of it; null otherwise (missing, stale, cut, grown, damaged, or declaring any other sheets than
    // those the atlas needs at this scale), before anything of its size is allocated.
    static std::shared_ptr<FileReader> open(const std::string& path, uint64_t key,
                                            const std::vector<Sheet>& expected);
};

} // namespace eng
