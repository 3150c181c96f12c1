// MD5 message digest (RFC 1321): initialise a context, feed byte runs, take the 16-byte digest.
#pragma once

#include <cstdint>

namespace MD5Utility {

struct MD5_CTX {
    uint32_t state[4];
    uint64_t bitCount;
    unsigned char block[64];
};

void MD5_Init_Nimbo(MD5_CTX* ctx);
void MD5_Update_Nimbo(MD5_CTX* ctx, const void* data, unsigned long size);
// Writes 16 bytes to result. The context must be initialised again before reuse.
void MD5_Final_Nimbo(unsigned char* result, MD5_CTX* ctx);

} // namespace MD5Utility
