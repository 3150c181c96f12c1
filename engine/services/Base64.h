// Base64 text form of byte strings: standard alphabet, "=" padding, no line breaks.
#pragma once

#include <string>
#include <string_view>

namespace eng {

class Base64 {
  public:
    static std::string encode(std::string_view bytes);
    // Accepts what common decoders accept: whitespace and line breaks anywhere are skipped, and bits
    // under the padding are ignored. False for any other character outside the alphabet, a length
    // (without whitespace) that is not a multiple of four, or misplaced padding. out is replaced only
    // on success.
    static bool decode(std::string_view text, std::string& out);
};

} // namespace eng
