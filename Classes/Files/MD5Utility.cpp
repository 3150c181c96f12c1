// MD5 digest, written from RFC 1321's description of the algorithm.
#include "MD5Utility.h"

#include <cstring>

namespace MD5Utility {

namespace {

// Per-round shift amounts.
constexpr uint32_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// floor(abs(sin(i + 1)) * 2^32).
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Needs n from 1 to 31, because shifting a 32-bit value by 32 is undefined; the amounts in kShift
// run from 4 to 23.
uint32_t rotateLeft(uint32_t x, uint32_t n) {
    return x << n | x >> (32 - n);
}

// Mixes one 64-byte block into state. Update calls it for full blocks only, so a partial block
// waits in the context.
void transform(uint32_t state[4], const unsigned char block[64]) {
    uint32_t m[16];
    for (int i = 0; i < 16; ++i) {
        // Builds little-endian words byte by byte, independent of host byte order and alignment:
        // bytes 01 02 03 04 give 0x04030201. The casts come before the shifts so that the top byte
        // never lands in the sign bit of an int.
        m[i] = static_cast<uint32_t>(block[i * 4]) | static_cast<uint32_t>(block[i * 4 + 1]) << 8 |
               static_cast<uint32_t>(block[i * 4 + 2]) << 16 | static_cast<uint32_t>(block[i * 4 + 3]) << 24;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            // Each round visits all 16 words once in its own order; this one starts with words 1,
            // 6 and 11.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // The four values move along by one place. The old d is saved first and a is assigned
        // last, because the sum for b still needs the old a.
        uint32_t next = d;
        d = c;
        c = b;
        b = b + rotateLeft(a + f + kSine[i] + m[g], kShift[i]);
        a = next;
    }
    // Adding to the earlier state, not replacing it, chains each block to those before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

// Has to run before the first update. A bitCount of zero also says that block holds no waiting
// bytes.
void MD5_Init_Nimbo(MD5_CTX* ctx) {
    ctx->state[0] = 0x67452301;
    ctx->state[1] = 0xefcdab89;
    ctx->state[2] = 0x98badcfe;
    ctx->state[3] = 0x10325476;
    ctx->bitCount = 0;
    std::memset(ctx->block, 0, sizeof ctx->block);
}

void MD5_Update_Nimbo(MD5_CTX* ctx, const void* data, unsigned long size) {
    if (data == nullptr || size == 0) return;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The fill level of block is derived from bitCount, so it must be read before the count grows.
    // After 70 bytes it is 6.
    size_t used = static_cast<size_t>(ctx->bitCount / 8 % 64);
    ctx->bitCount += static_cast<uint64_t>(size) * 8;
    size_t offset = 0;
    if (used > 0) {
        // Tops up the waiting block first. With 60 bytes waiting and 10 new ones, 4 complete it
        // and the other 6 start the next.
        size_t take = 64 - used < size ? 64 - used : size;
        std::memcpy(ctx->block + used, bytes, take);
        offset = take;
        if (used + take < 64) return;
        transform(ctx->state, ctx->block);
    }
    for (; offset + 64 <= size; offset += 64)
        transform(ctx->state, bytes + offset);
    // Here block is empty or already consumed, so the tail goes to its start.
    if (offset < size) std::memcpy(ctx->block, bytes + offset, size - offset);
}

void MD5_Final_Nimbo(unsigned char* result, MD5_CTX* ctx) {
    // Saved first, because the padding passes through MD5_Update_Nimbo and raises bitCount as
    // well.
    uint64_t bits = ctx->bitCount;
    unsigned char pad[72] = {0x80};
    size_t used = static_cast<size_t>(bits / 8 % 64);
    // Pads to 56 bytes within a block, leaving 8 for the length, and adds at least one byte. With
    // 3 used it is 53; with 56 used it is 64, the maximum, which fits in pad.
    size_t padLen = used < 56 ? 56 - used : 120 - used;
    MD5_Update_Nimbo(ctx, pad, padLen);
    unsigned char length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<unsigned char>(bits >> (8 * i));
    // Completes the last block exactly, so its transform has run before state is read out.
    MD5_Update_Nimbo(ctx, length, 8);
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 4; ++k)
            result[i * 4 + k] = static_cast<unsigned char>(ctx->state[i] >> (8 * k));
    }
}

} // namespace MD5Utility
