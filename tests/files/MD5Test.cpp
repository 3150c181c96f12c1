// MD5: the RFC 1321 test suite, a long input, and byte runs fed in every split.
#include "FileUtility.h"
#include "MD5Utility.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// Checks the one-shot digest from FileUtility::calcMD5 against known hex strings, then uses it as
// the reference when the same bytes go through an MD5 context in pieces. The piecewise test proves
// only that the two routes agree, so it relies on the fixed digests to show that the shared answer
// is right. All digests are compared as 32 lowercase hex characters.
TEST(MD5, Rfc1321TestSuite) {
    struct Case {
        const char* input;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileUtility::calcMD5(c.input, std::strlen(c.input)), c.digest) << c.input;
}

// Runs of 'a' whose padding falls on either side of the block boundaries.
TEST(MD5, PaddingBoundaries) {
    // A message is padded with one byte 0x80 and an 8-byte length, so 55 bytes still fit one
    // 64-byte block (55 + 1 + 8 = 64) while 56 need a second. 119 and 120 sit on the same edge one
    // block later.
    struct Case {
        size_t length;
        const char* digest;
    } cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},  {56, "3b0c8ac703f828b04c6c197006d17218"},
        {57, "652b906d60af96844ebd21b674f35e93"},  {63, "b06521f39153d618550606be297466d5"},
        {64, "014842d480b571495a4a0363793f7367"},  {65, "c743a45e0d2e6a95cb859adae0248435"},
        {119, "8a7bd0732ed6a28ce75f6dabc90e1613"}, {120, "5f61c0ccad4cac44c75ff505e1f1e537"},
        {128, "e510683b3f5ffe4093d021808bc6ff70"},
    };
    for (const Case& c : cases) {
        std::string a(c.length, 'a');
        EXPECT_EQ(FileUtility::calcMD5(a.data(), a.size()), c.digest) << c.length;
    }
}

TEST(MD5, MillionAs) {
    std::string a(1000000, 'a');
    EXPECT_EQ(FileUtility::calcMD5(a.data(), a.size()), "7707d6ae4e027c70eea2a935c2296f21");
}

// Every length around the block and padding boundaries, fed in random pieces, gives the one-shot
// digest.
TEST(MD5, PiecewiseFeedingMatchesOneShot) {
    std::mt19937 rng(5);
    for (size_t len = 0; len <= 200; ++len) {
        std::string data;
        for (size_t i = 0; i < len; ++i)
            data += static_cast<char>(rng());
        std::string whole = FileUtility::calcMD5(data.data(), data.size());

        MD5Utility::MD5_CTX ctx;
        MD5Utility::MD5_Init_Nimbo(&ctx);
        size_t pos = 0;
        while (pos < len) {
            // rng() % 70 gives 0 to 69, so a piece can be empty or longer than a 64-byte block. An
            // empty piece leaves pos where it is and the loop draws again.
            size_t piece = std::min<size_t>(len - pos, rng() % 70);
            MD5Utility::MD5_Update_Nimbo(&ctx, data.data() + pos, piece);
            pos += piece;
        }
        unsigned char digest[16];
        MD5Utility::MD5_Final_Nimbo(digest, &ctx);
        std::string hexText;
        for (unsigned char b : digest) {
            static const char d[] = "0123456789abcdef";
            // The high half of the byte goes first: 0xd4 becomes "d4".
            hexText += d[b >> 4];
            hexText += d[b & 15];
        }
        EXPECT_EQ(hexText, whole) << len;
    }
}

} // namespace
