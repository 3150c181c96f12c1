// The sound files: present, short, 44.1 kHz 16-bit mono, audible and never clipped.
#include "AssetFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace {

// Does no bounds check: the caller must know that four bytes exist at `at`. The uint8_t casts stop
// a signed char from spreading its sign into the other bytes.
uint32_t le32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | (uint32_t(uint8_t(s[at + 1])) << 8) |
           (uint32_t(uint8_t(s[at + 2])) << 16) | (uint32_t(uint8_t(s[at + 3])) << 24);
}
uint16_t le16(const std::string& s, size_t at) {
    return uint16_t(uint8_t(s[at]) | (uint8_t(s[at + 1]) << 8));
}

struct Wav {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::string data;
};

// Walks the RIFF chunks; false when the file is not a well-formed WAVE file.
bool readWav(const std::string& f, Wav& out) {
    if (f.size() < 12 || f.compare(0, 4, "RIFF") != 0 || f.compare(8, 4, "WAVE") != 0) return false;
    // The RIFF size leaves out the first 8 bytes, so a file of 1000 bytes must say 992. Bytes
    // appended after the end are refused this way.
    if (le32(f, 4) + 8 != f.size()) return false;
    bool haveFmt = false, haveData = false;
    for (size_t at = 12; at + 8 <= f.size();) {
        std::string id = f.substr(at, 4);
        uint32_t len = le32(f, at + 4);
        // Needed before substr, which would quietly shorten a chunk that runs past the end.
        if (at + 8 + len > f.size()) return false;
        if (id == "fmt ") {
            // The last field read below ends at payload byte 15, so 16 bytes are the least that
            // will do.
            if (len < 16) return false;
            out.format = le16(f, at + 8);
            out.channels = le16(f, at + 10);
            out.rate = int(le32(f, at + 12));
            out.bits = le16(f, at + 22);
            haveFmt = true;
        } else if (id == "data") {
            out.data = f.substr(at + 8, len);
            haveData = true;
        }
        // Chunks start at even offsets, so an odd length has a pad byte: 5 bytes of payload take 8
        // + 5 + 1 = 14. Chunks with other ids are stepped over here.
        at += 8 + len + (len & 1);
    }
    return haveFmt && haveData;
}

// Frame sizes of an MPEG-1 Layer III stream at 44.1 kHz mono; returns the number of frames, or -1.
int countMp3Frames(const std::string& f) {
    static const int kbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, -1};
    size_t at = 0;
    if (f.size() >= 10 && f.compare(0, 3, "ID3") == 0) {
        // The tag size holds seven bits per byte and leaves out the 10-byte header: 00 00 02 01
        // means 2 * 128 + 1 = 257.
        size_t tag = (size_t(f[6] & 0x7f) << 21) | (size_t(f[7] & 0x7f) << 14) | (size_t(f[8] & 0x7f) << 7) |
                     size_t(f[9] & 0x7f);
        at = 10 + tag;
    }
    int frames = 0;
    while (at + 4 <= f.size()) {
        uint8_t b1 = uint8_t(f[at + 1]), b2 = uint8_t(f[at + 2]), b3 = uint8_t(f[at + 3]);
        if (uint8_t(f[at]) != 0xff || (b1 & 0xe0) != 0xe0) return -1;
        if (((b1 >> 3) & 3) != 3 || ((b1 >> 1) & 3) != 1) return -1; // MPEG-1, Layer III
        if (((b2 >> 2) & 3) != 0) return -1;                         // 44100 Hz
        if ((b3 >> 6) != 3) return -1;                               // mono
        // Index 0 (free format) and index 15 (not allowed) give 0 and -1, and both are refused by
        // the next line, since no frame length follows from them.
        int rate = kbps[b2 >> 4];
        if (rate <= 0) return -1;
        // At 128 kbit/s the division gives 417 after truncation, or 418 with the padding bit set.
        size_t len = size_t(144000 * rate / 44100) + ((b2 >> 1) & 1);
        if (at + len > f.size()) return -1;
        at += len;
        ++frames;
    }
    // The last frame must end exactly at the end of the file; one to three leftover bytes also
    // give -1.
    return at == f.size() ? frames : -1;
}

class SoundFile : public ::testing::TestWithParam<std::string> {};

TEST_P(SoundFile, IsShortMonoAndFitsTheFormat) {
    const std::string& name = GetParam();
    auto bytes = assets::readFile(name);
    ASSERT_TRUE(bytes) << "missing " << name;
    EXPECT_LT(bytes->size(), 200u * 1024u) << "sound effects should stay small";
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".mp3") == 0) {
        int frames = countMp3Frames(*bytes);
        ASSERT_GT(frames, 0) << "not a 44.1 kHz mono MPEG-1 Layer III stream";
        // A frame holds 1152 samples, so 133 frames (3.47 s) pass and 134 (just over 3.5 s) do
        // not.
        EXPECT_LE(frames * 1152.0 / 44100.0, 3.5);
        // MP3 data is not decoded, so the peak and clipping checks below cover WAVE files only.
        return;
    }
    Wav w;
    ASSERT_TRUE(readWav(*bytes, w)) << "not a well-formed WAVE file";
    EXPECT_EQ(w.format, 1) << "PCM";
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.rate, 44100);
    EXPECT_EQ(w.bits, 16);
    ASSERT_EQ(w.data.size() % 2, 0u);
    size_t samples = w.data.size() / 2;
    ASSERT_GT(samples, 0u);
    EXPECT_LE(samples / 44100.0, 3.0);
    int peak = 0, clipped = 0;
    for (size_t i = 0; i < samples; ++i) {
        // The int16_t cast restores the sign, and widening to int lets abs handle -32768.
        int v = int16_t(le16(w.data, 2 * i));
        peak = std::max(peak, std::abs(v));
        if (v >= 32767 || v <= -32767) ++clipped;
    }
    EXPECT_EQ(clipped, 0) << "samples at full scale";
    EXPECT_GT(peak, 8000) << "normalised sounds are clearly audible";
}

INSTANTIATE_TEST_SUITE_P(EverySound, SoundFile, ::testing::ValuesIn(assets::requiredSounds()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "deal.wav" becomes "deal_wav".
                             std::string n;
                             for (char c : info.param)
                                 n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return n;
                         });

TEST(SoundReaders, RejectBrokenFiles) {
    Wav w;
    EXPECT_FALSE(readWav("", w));
    EXPECT_FALSE(readWav(std::string("RIFF\x04\x00\x00\x00WAVE", 12), w)) << "size field disagrees";
    std::string noData("RIFF\x1c\x00\x00\x00WAVEfmt \x10\x00\x00\x00", 20);
    // Completes the 16-byte fmt payload. The file is now 36 bytes, matching 0x1c + 8, so only the
    // absent data chunk is left to refuse.
    noData += std::string(16, '\0');
    EXPECT_FALSE(readWav(noData, w)) << "no data chunk";
    EXPECT_EQ(countMp3Frames("not an mp3"), -1);
    // A valid header for 128 kbit/s mono that calls for 417 bytes where only 4 exist.
    EXPECT_EQ(countMp3Frames(std::string("\xff\xfb\x90\xc4", 4)), -1) << "truncated frame";
}

} // namespace
