// One entry point that runs every reader of the game's files over arbitrary bytes, shared by the
// libFuzzer target and the damage test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace fctest {

// Never crashes, never loops for long, and aborts when a reader breaks one of its promises.
void fuzzReaders(const uint8_t* data, size_t size);
inline void fuzzReaders(const std::string& bytes) {
    fuzzReaders(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Puts a FIFO, a link to /dev/zero and a sparse file far beyond any real size in place of each of
// the game's files in the writable directory (a folder ending in '/') and loads them all through the
// game's load paths: each must read as no file, without blocking. Aborts otherwise.
void loadHostileFiles(const std::string& dir);

// The bytes written as a file larger than any of the game's: every load path must ignore it.
void loadOversized(const std::string& dir, const uint8_t* data, size_t size);

// Real files as the game writes them, by file name (Base64 text for ".adv", plain text otherwise).
std::map<std::string, std::string> realFiles();

} // namespace fctest
