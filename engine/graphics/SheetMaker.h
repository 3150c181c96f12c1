// Pictures of an atlas resampled to the size they are drawn and packed into one compact sheet.
#pragma once

#include "Types.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

class SheetMaker {
  public:
    // Pixels of transparent border kept around each picture, so filtering at its edge reads its own.
    static constexpr int kGutter = 2;
    static constexpr int kMaxSide = 16384;

    struct Sheet {
        int w = 0, h = 0;
        std::vector<Rect> rects;    // per picture, in the sheet's pixels (gutter excluded)
        std::vector<uint32_t> argb; // packed 0xAARRGGBB, rows top to bottom
    };

    // Resamples the rectangles `rects` of the RGBA8888 atlas (aw x ah, every rectangle inside it) by
    // `factor` into one sheet, on up to `threads` threads (0: one per core). The result does not depend
    // on the number of threads. False when the pictures don't fit a sheet.
    static bool make(const std::vector<uint32_t>& atlas, int aw, int ah, const std::vector<Rect>& rects,
                     float factor, Sheet& out, unsigned threads = 0);
    // Several sheets of one atlas at once, their pictures resampled by one set of threads; each sheet
    // as `make` gives it. A sheet whose pictures don't fit is left empty (w and h 0).
    struct Request {
        std::vector<Rect> rects;
        float factor = 1;
    };
    static void makeAll(const std::vector<uint32_t>& atlas, int aw, int ah,
                        const std::vector<Request>& requests, std::vector<Sheet>& out, unsigned threads = 0);
    // makeAll in two steps: packing gives each sheet's size and places (no pixels yet), so the sheets
    // can be used before their pixels are made by resampleAll, for the same requests.
    static void packAll(const std::vector<Request>& requests, std::vector<Sheet>& out);
    // `done`, when given, is called with a sheet's index as soon as that sheet is resampled, on
    // whichever thread finished it; the sheets are resampled in order.
    static void resampleAll(const std::vector<uint32_t>& atlas, int aw, int ah,
                            const std::vector<Request>& requests, std::vector<Sheet>& sheets,
                            unsigned threads = 0, const std::function<void(size_t)>& done = nullptr);
};

} // namespace eng
