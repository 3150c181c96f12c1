// Base64 text form of byte strings: standard alphabet, "=" padding, no line breaks.
#pragma once

#include <string>
#include <string_view>

namespace eng {

class Base64 {
  public:
    static std::string encode(std::string_view bytes);
    // Strict: false for any character outside the alphabet (whitespace included), a length that is
    // not a multiple of four, misplaced padding, or padding bits that are not zero. out is replaced
    // only on success.
    static bool decode(std::string_view text, std::string& out);
};

} // namespace eng
