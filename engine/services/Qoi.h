// Decoding of QOI pictures ("Quite OK Image" format), the format the game's atlas is kept in.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

class Qoi {
  public:
    // True when the bytes start like a QOI file.
    static bool looksLike(std::string_view bytes);
    // Packed 0xRRGGBBAA pixels, rows top to bottom, whatever the file's channel count. False (and
    // `rgba` left empty) for a bad header, a side of 0 or over `maxSide`, or fewer bytes than the
    // header and end marker take; pixels missing from a file cut short repeat the last one decoded.
    static bool decode(std::string_view bytes, int maxSide, std::vector<uint32_t>& rgba, int& width,
                       int& height);
};

} // namespace eng
