// Base64: the RFC 4648 test vectors, round trips of every length and byte value, whitespace and padding bits
// that common decoders accept, and the rejects.
#include "Base64.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct Vector {
    const char* bytes;
    const char* text;
};

TEST(Base64, Rfc4648VectorsBothWays) {
    const Vector vectors[] = {{"", ""},
                              {"f", "Zg=="},
                              {"fo", "Zm8="},
                              {"foo", "Zm9v"},
                              {"foob", "Zm9vYg=="},
                              {"fooba", "Zm9vYmE="},
                              {"foobar", "Zm9vYmFy"}};
    for (const Vector& v : vectors) {
        EXPECT_EQ(eng::Base64::encode(v.bytes), v.text) << v.bytes;
        std::string out = "stale";
        ASSERT_TRUE(eng::Base64::decode(v.text, out)) << v.text;
        EXPECT_EQ(out, v.bytes);
    }
}

TEST(Base64, RoundTripsEveryLengthAndByte) {
    std::mt19937 rng(7);
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    for (size_t len = 0; len <= 300; ++len) {
        std::string bytes;
        for (size_t i = 0; i < len; ++i)
            bytes += len == 256 ? all[i] : static_cast<char>(rng());
        std::string text = eng::Base64::encode(bytes);
        EXPECT_EQ(text.size(), (len + 2) / 3 * 4);
        EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        std::string back;
        ASSERT_TRUE(eng::Base64::decode(text, back)) << len;
        EXPECT_EQ(back, bytes) << len;
    }
}

TEST(Base64, SkipsWhitespaceAndIgnoresBitsUnderPadding) {
    const Vector accepted[] = {
        {"foo", "Zm9v\n"},             // an editor's final newline
        {"foo", "Zm9v\r\n"},           // and its Windows form
        {"foo", " Zm9v"},              // leading space
        {"foobar", "Zm9v\nYmFy\n"},    // wrapped lines
        {"foob", "Zm9v\tY g = =\v\f"}, // whitespace between any two characters
        {"f", "Zh=="},                 // non-zero bits under the padding
        {"fo", "Zm9="},                // non-zero bits under the padding
        {"", " \n\r\t"},               // whitespace only
    };
    for (const Vector& v : accepted) {
        std::string out = "stale";
        ASSERT_TRUE(eng::Base64::decode(v.text, out)) << v.text;
        EXPECT_EQ(out, v.bytes) << v.text;
    }
}

TEST(Base64, RejectsMalformedTextAndKeepsOutput) {
    const std::string rejects[] = {
        "Zg=",                   // length not a multiple of four
        "Zg",                    // no padding
        "Z===",                  // three padding characters
        "====",                  // padding only
        "Zm9v Yg=",              // interior space does not make up a missing digit
        "Zg==Zm9v",              // padding before the end
        "Zm=v",                  // padding inside a group
        "Zm-v",                  // URL-safe alphabet
        "Zm_v",                  // URL-safe alphabet
        std::string("Zm\0v", 4), // NUL
        "Zm9v\xC3\xA9==",        // bytes outside ASCII
    };
    for (const std::string& text : rejects) {
        std::string out = "kept";
        EXPECT_FALSE(eng::Base64::decode(text, out)) << text;
        EXPECT_EQ(out, "kept") << text;
    }
}

} // namespace
