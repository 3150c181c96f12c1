// Base64 encoding and decoding.
#include "Base64.h"

#include <array>
#include <cstdint>
#include <utility>

namespace eng {

namespace {

// Turns byte strings into Base64 text and back, keeping no state between calls. Encoding packs
// three bytes into a 24-bit number and looks up its four 6-bit slices in the alphabet. Decoding
// reverses this through a table built from the same alphabet at compile time, so the two
// directions cannot disagree.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Entries outside the alphabet, '=' included, stay -1, which is how decode detects bad characters
// and misplaced padding.
constexpr std::array<int8_t, 256> makeReverse() {
    std::array<int8_t, 256> table{};
    for (auto& v : table)
        v = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}

constexpr std::array<int8_t, 256> kReverse = makeReverse();

} // namespace

std::string Base64::encode(std::string_view bytes) {
    std::string text;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    auto at = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[k])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        text += kAlphabet[v >> 18 & 63];
        text += kAlphabet[v >> 12 & 63];
        text += kAlphabet[v >> 6 & 63];
        text += kAlphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    // One byte fills two digits, the second padded with zero bits: "M" (77) gives 19 and 16, so
    // "TQ==".
    if (rest == 1) {
        uint32_t v = at(i) << 16;
        text += kAlphabet[v >> 18 & 63];
        text += kAlphabet[v >> 12 & 63];
        text += "==";
    } else if (rest == 2) {
        uint32_t v = at(i) << 16 | at(i + 1) << 8;
        text += kAlphabet[v >> 18 & 63];
        text += kAlphabet[v >> 12 & 63];
        text += kAlphabet[v >> 6 & 63];
        text += '=';
    }
    return text;
}

bool Base64::decode(std::string_view text, std::string& out) {
    // Hand-edited files gain line breaks and a final newline; they are not part of the data.
    std::string digits;
    digits.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') digits += c;
    if (digits.size() % 4 != 0) return false;
    std::string bytes;
    bytes.reserve(digits.size() / 4 * 3);
    for (size_t i = 0; i < digits.size(); i += 4) {
        bool last = i + 4 == digits.size();
        int pad = 0;
        if (last) {
            if (digits[i + 3] == '=') pad = digits[i + 2] == '=' ? 2 : 1;
        }
        uint32_t v = 0;
        for (int k = 0; k < 4 - pad; ++k) {
            int8_t d = kReverse[static_cast<unsigned char>(digits[i + k])];
            if (d < 0) return false;
            v = v << 6 | static_cast<uint32_t>(d);
        }
        // Lines a short group up with the 24-bit layout: "TQ==" gives 19 << 6 | 16 = 1232, and
        // shifting by 12 puts 77 in the top byte.
        v <<= 6 * pad;
        bytes += static_cast<char>(v >> 16 & 0xFF);
        if (pad < 2) bytes += static_cast<char>(v >> 8 & 0xFF);
        if (pad < 1) bytes += static_cast<char>(v & 0xFF);
    }
    out = std::move(bytes);
    return true;
}

} // namespace eng
