// BufferNimbo: byte forms of every writer, readers past the end, damaged counts, and the Base64 file
// form with its atomic save.
#include "TempDir.h"

#include "Base64.h"
#include "BufferNimbo.h"
#include "Log.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>

namespace {

using fctest::TempDir;
using namespace std::string_literals;

// Passing false asks for the raw bytes instead of the Base64 form. The buffer is const here, so
// looking at it does not move its read cursor.
std::string bytesOf(const BufferNimbo& b) {
    return b.ToFileBytes(false);
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // The bytes must be unsigned: a plain char of 0x80 or more may be negative, and shifting it
    // would give a negative index into the digits. For 0xFE the two steps give 15 and 14, printed
    // as "FE".
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Returns a fresh buffer holding exactly these bytes, with the read cursor at 0.
BufferNimbo bufferOf(const std::string& bytes) {
    BufferNimbo b;
    b.SetData(bytes.data(), static_cast<int>(bytes.size()));
    return b;
}

// Numbers are stored with the low byte first, in 4 bytes for an int and 2 for a short. A vector
// starts with a 4-byte count and a string with a 2-byte length. Saved files depend on this layout,
// so a change that breaks a row here also makes old files unreadable.
TEST(BufferNimbo, WritersProduceTheDocumentedBytes) {
    struct Case {
        const char* what;
        std::function<void(BufferNimbo&)> write;
        const char* hex;
    } cases[] = {
        {"int vector {7,-2}",
         [](BufferNimbo& b) {
             // The count 2 comes first, then 7, then -2 in two's complement as FE FF FF FF.
             b.WriteIntVector({7, -2});
         },
         "02 00 00 00 07 00 00 00 FE FF FF FF"},
        {"string abc", [](BufferNimbo& b) { b.WriteString("abc"); }, "03 00 61 62 63"},
        {"bool vector",
         [](BufferNimbo& b) {
             // Each bool takes a whole byte; they are not packed into bits.
             b.WriteBoolVector({true, false, true});
         },
         "03 00 00 00 01 00 01"},
        {"short -2", [](BufferNimbo& b) { b.WriteShort(-2); }, "FE FF"},
        {"int min", [](BufferNimbo& b) { b.WriteInt(-2147483647 - 1); }, "00 00 00 80"},
        {"byte and booleans",
         [](BufferNimbo& b) {
             b.WriteByte('\x80');
             b.WriteBoolean(true);
             b.WriteBoolean(false);
         },
         "80 01 00"},
        {"short vector",
         [](BufferNimbo& b) {
             b.WriteShortVector({1, -32768});
         },
         "02 00 00 00 01 00 00 80"},
        {"string vector",
         [](BufferNimbo& b) {
             b.WriteStringVector({"", "x"});
         },
         "02 00 00 00 00 00 01 00 78"},
        {"empty vector", [](BufferNimbo& b) { b.WriteIntVector({}); }, "00 00 00 00"},
        {"raw data",
         [](BufferNimbo& b) {
             b.WriteData("\x01\x02", 2);
             // A length of 0 or below must add nothing, so only the first two bytes appear in the
             // result.
             b.WriteData("zz", 0);
             b.WriteData("zz", -1);
         },
         "01 02"},
    };
    for (const Case& c : cases) {
        BufferNimbo b;
        c.write(b);
        EXPECT_EQ(hex(bytesOf(b)), c.hex) << c.what;
    }
}

TEST(BufferNimbo, ReadsBackWhatWasWrittenInOrder) {
    BufferNimbo b;
    // The bytes carry no type marks, so the reads below have to follow the same order as these
    // writes. One read of the wrong width would shift all those after it.
    b.WriteByte(-5);
    b.WriteBoolean(true);
    b.WriteShort(-12345);
    b.WriteInt(123456789);
    // The length is given so that the NUL and the b after it become part of the string.
    b.WriteString(std::string("a\0b", 3));
    b.WriteIntVector({1, -1, 2147483647});
    b.WriteShortVector({-1, 32767});
    b.WriteStringVector({"one", "", "three"});
    b.WriteBoolVector({false, true});
    b.WriteData("xyz", 3);
    EXPECT_EQ(b.ReadByte(), -5);
    EXPECT_TRUE(b.ReadBoolean());
    EXPECT_EQ(b.ReadShort(), -12345);
    EXPECT_EQ(b.ReadInt(), 123456789);
    EXPECT_EQ(b.ReadString(), std::string("a\0b", 3));
    EXPECT_EQ(b.ReadIntVector(), (std::vector<int>{1, -1, 2147483647}));
    EXPECT_EQ(b.ReadShortVector(), (std::vector<short>{-1, 32767}));
    EXPECT_EQ(b.ReadStringVector(), (std::vector<std::string>{"one", "", "three"}));
    EXPECT_EQ(b.ReadBoolVector(), (std::vector<bool>{false, true}));
    char raw[3];
    b.ReadData(raw, 3);
    // ReadData fills the array without a terminating NUL, so the length has to be passed again.
    EXPECT_EQ(std::string(raw, 3), "xyz");
    EXPECT_EQ(b.GetReadPos(), b.GetDataLen());
    // With all bytes used up, a further read gives 0 and must leave the cursor where it is.
    EXPECT_EQ(b.ReadInt(), 0);
    EXPECT_EQ(b.GetReadPos(), b.GetDataLen());
}

// Reading at or past the end: each missing byte is a zero, the cursor stops at the end.
TEST(BufferNimbo, ReadersOverShortOrOddContent) {
    // The rows with NUL bytes use the s suffix or an explicit length, since a bare literal would
    // end at the first NUL. The literal in front of "ab" is split off because a hex escape takes
    // in each hex digit that follows, and a and b are such digits.
    struct Case {
        std::string bytes;
        std::function<void(BufferNimbo&)> check;
        // The cursor counts bytes really present, not bytes asked for: an int read from two bytes
        // moves it by 2. A length or count that reads as negative, such as FF FF for a string,
        // moves it past the prefix only.
        int cursorAfter;
    } cases[] = {
        {"\x34\x12"s, [](BufferNimbo& b) { EXPECT_EQ(b.ReadInt(), 0x1234); }, 2},
        {"\x34\x12"s,
         [](BufferNimbo& b) {
             // This read uses up both bytes, so the next one starts right at the end.
             b.ReadInt();
             EXPECT_EQ(b.ReadByte(), 0);
         },
         2},
        {"\xFF\xFF"s, [](BufferNimbo& b) { EXPECT_EQ(b.ReadString(), ""); }, 2},
        {"\xFF\xFF\xFF\xFF"s, [](BufferNimbo& b) { EXPECT_TRUE(b.ReadIntVector().empty()); }, 4},
        {"\x00\x00\x00\x80"s, [](BufferNimbo& b) { EXPECT_TRUE(b.ReadStringVector().empty()); }, 4},
        {"\x02"s, [](BufferNimbo& b) { EXPECT_TRUE(b.ReadBoolean()); }, 1},
        {"\xFF"s, [](BufferNimbo& b) { EXPECT_EQ(b.ReadByte(), -1); }, 1},
        {"\xFF"s, [](BufferNimbo& b) { EXPECT_EQ(b.ReadShort(), 0x00FF); }, 1},
        {"", [](BufferNimbo& b) { EXPECT_EQ(b.ReadByte(), 0); }, 0},
        // A string longer than what is left keeps its declared length, padded with NULs.
        {std::string("\x05\x00"
                     "ab",
                     4),
         [](BufferNimbo& b) { EXPECT_EQ(b.ReadString(), std::string("ab\0\0\0", 5)); }, 4},
        // A partly present last element reads with zero high bytes.
        {std::string("\x02\x00\x00\x00\x07\x00\x00\x00\x09", 9),
         [](BufferNimbo& b) {
             // The count says 2 but the second int has only its first byte, 09, and the three
             // missing ones count as zero, which gives 9.
             EXPECT_EQ(b.ReadIntVector(), (std::vector<int>{7, 9}));
         },
         9},
    };
    for (const Case& c : cases) {
        BufferNimbo b = bufferOf(c.bytes);
        c.check(b);
        EXPECT_EQ(b.GetReadPos(), c.cursorAfter) << hex(c.bytes);
    }
}

// A damaged count is cut to the elements that still have a byte in the buffer, so it costs neither
// memory nor time; whatever real bytes there are still come out.
TEST(BufferNimbo, HugeCountsAreCutToTheRemainingBytes) {
    // With the low byte first this is 2147483647, the largest count an int can hold; trusting it
    // would reserve gigabytes.
    std::string huge("\xFF\xFF\xFF\x7F", 4);
    struct Case {
        const char* what;
        std::string tail;
        std::function<size_t(BufferNimbo&)> read;
        // An element counts if at least one of its bytes is there. Six bytes give two ints, 4 + 2,
        // and three bytes give two shorts, 2 + 1. The six bytes of the string row make "x", an
        // empty string, and a last one whose length prefix is itself cut short.
        size_t expected;
    } cases[] = {
        {"ints", "\x01\x00\x00\x00\x02\x00"s, [](BufferNimbo& b) { return b.ReadIntVector().size(); }, 2},
        {"shorts", "\x01\x00\x02"s, [](BufferNimbo& b) { return b.ReadShortVector().size(); }, 2},
        {"bools", "\x01\x00\x02"s, [](BufferNimbo& b) { return b.ReadBoolVector().size(); }, 3},
        {"strings", "\x01\x00x\x00\x00\x01"s, [](BufferNimbo& b) { return b.ReadStringVector().size(); }, 3},
        {"nothing left", "", [](BufferNimbo& b) { return b.ReadIntVector().size(); }, 0},
    };
    for (const Case& c : cases) {
        BufferNimbo b = bufferOf(huge + c.tail);
        EXPECT_EQ(c.read(b), c.expected) << c.what;
        EXPECT_EQ(b.GetReadPos(), b.GetDataLen()) << c.what;
    }
    // The sizes above don't show the values: the second int has just 02 00 left and must still
    // read as 2.
    BufferNimbo ints = bufferOf(huge + std::string("\x01\x00\x00\x00\x02\x00", 6));
    EXPECT_EQ(ints.ReadIntVector(), (std::vector<int>{1, 2}));
}

TEST(BufferNimbo, StringLengthPrefixIsSixteenBits) {
    // The prefix is read as a signed 16-bit number, so 32767 bytes is the longest string that
    // comes back whole.
    std::string longest(32767, 'q');
    BufferNimbo b;
    b.WriteString(longest);
    EXPECT_EQ(b.ReadString(), longest);

    // 65537 bytes: the prefix keeps 1, all bytes are written, so one byte reads as the string.
    std::string tooLong(65537, 'r');
    BufferNimbo c;
    c.WriteString(tooLong);
    // As 65537 is 65536 + 1, the low 16 bits hold 1, but the buffer grows by the 2-byte prefix and
    // the full text.
    EXPECT_EQ(c.GetDataLen(), 2 + 65537);
    EXPECT_EQ(c.ReadString(), "r");

    // 32768 bytes: the prefix reads as -32768, so the string is empty.
    BufferNimbo d;
    d.WriteString(std::string(32768, 's'));
    EXPECT_EQ(d.ReadString(), "");
    // Only the prefix was consumed; the bytes of the text are still ahead of the cursor.
    EXPECT_EQ(d.GetReadPos(), 2);
}

TEST(BufferNimbo, ContentHandling) {
    BufferNimbo b;
    EXPECT_TRUE(b.Empty());
    // An empty buffer has no data pointer, so callers have to check for null before they use it.
    EXPECT_EQ(b.GetDataPtr(), nullptr);
    b.WriteInt(1);
    b.WriteInt(2);
    EXPECT_EQ(b.ReadInt(), 1);
    // Writers append whatever the cursor; SetData keeps the cursor.
    b.WriteInt(3);
    EXPECT_EQ(b.ReadInt(), 2);
    EXPECT_EQ(b.ReadInt(), 3);
    b.SetData("\x05\x00\x00\x00\x06\x00\x00\x00", 8);
    // Three ints were read, so the cursor stands at 12 although the new content has only 8 bytes.
    // Reading from there gives 0, as it does at the end, and the new content can be reached only
    // through the pointer.
    EXPECT_EQ(b.GetReadPos(), 12);
    EXPECT_EQ(b.ReadInt(), 0);
    ASSERT_NE(b.GetDataPtr(), nullptr);
    EXPECT_EQ(b.GetDataPtr()[0], 5);
    b.Clear();
    EXPECT_TRUE(b.Empty());
    // Unlike SetData, Clear also takes the cursor back to the start.
    EXPECT_EQ(b.GetReadPos(), 0);
    // A null pointer or a negative length must not be used for copying; both leave the buffer
    // empty.
    b.SetData(nullptr, 4);
    EXPECT_TRUE(b.Empty());
    b.SetData("ab", -1);
    EXPECT_TRUE(b.Empty());
}

// Gives each test a writable folder of its own and collects the log lines, so that file names can
// be checked and messages compared exactly.
class BufferFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.useAsWritable();
        eng::Log::setSink([this](const std::string& line) { logLines.push_back(line); });
    }
    // The sink points into this fixture, so it must be gone before the fixture is destroyed.
    void TearDown() override { eng::Log::setSink({}); }
    TempDir dir;
    std::vector<std::string> logLines;
};

TEST_F(BufferFileTest, SavesBase64TextAndReadsItBack) {
    BufferNimbo b;
    b.WriteIntVector({7, -2});
    b.WriteString("abc");
    ASSERT_TRUE(b.SaveFile("t.adv", true));
    std::string text = TempDir::readFile(dir.file("t.adv"));
    EXPECT_EQ(text, eng::Base64::encode(bytesOf(b)));
    // The 17 bytes are 4 for the count, 8 for two ints, 2 for the string length and 3 for its
    // text. Base64 turns each started group of 3 into 4 characters: (17 + 2) / 3 = 6 groups, so 24
    // characters.
    EXPECT_EQ(text.size(), (17u + 2) / 3 * 4); // one run of characters, no line break
    EXPECT_EQ(logLines, std::vector<std::string>{"SaveFilePath " + dir.file("t.adv")});

    BufferNimbo back;
    back.ReadFile("t.adv", true);
    EXPECT_EQ(bytesOf(back), bytesOf(b));
    EXPECT_EQ(back.GetReadPos(), 0);
    EXPECT_EQ(back.ReadIntVector(), (std::vector<int>{7, -2}));
}

TEST_F(BufferFileTest, RawFormWhenNotEncoded) {
    BufferNimbo b;
    b.WriteInt(0x01020304);
    ASSERT_TRUE(b.SaveFile("raw", false));
    // The low byte of 0x01020304 comes first in the file, the same order as in the buffer.
    EXPECT_EQ(TempDir::readFile(dir.file("raw")), "\x04\x03\x02\x01");
    BufferNimbo back;
    back.ReadFile("raw", false);
    EXPECT_EQ(back.ReadInt(), 0x01020304);
}

TEST_F(BufferFileTest, EmptyBufferLeavesAnEmptyFile) {
    // The file has content beforehand, so the save must really replace it; an empty buffer is not
    // a reason to skip writing.
    TempDir::writeFile(dir.file("e.adv"), "AAAA");
    BufferNimbo empty;
    ASSERT_TRUE(empty.SaveFile("e.adv", true));
    EXPECT_EQ(std::filesystem::file_size(dir.file("e.adv")), 0u);
    BufferNimbo back;
    back.ReadFile("e.adv", true);
    EXPECT_TRUE(back.Empty());
}

TEST_F(BufferFileTest, UnreadableFilesLeaveTheContent) {
    TempDir::writeFile(dir.file("bad.adv"), "not base64!");
    TempDir::writeFile(dir.file("empty.adv"), "");
    for (const char* name : {"missing.adv", "bad.adv", "empty.adv"}) {
        BufferNimbo fresh;
        // Both states are tried for each file: a fresh buffer must stay empty, and a filled one
        // must keep its bytes and its cursor, so that 42 can still be read.
        fresh.ReadFile(name, true);
        EXPECT_TRUE(fresh.Empty()) << name;
        BufferNimbo kept;
        kept.WriteInt(42);
        kept.ReadFile(name, true);
        EXPECT_EQ(kept.ReadInt(), 42) << name;
    }
    // A failed read stays silent; the caller sees it only from the unchanged content.
    EXPECT_TRUE(logLines.empty());
}

TEST_F(BufferFileTest, ReadsFilesWithLineBreaksAnEditorAdded) {
    TempDir::writeFile(dir.file("nl.adv"), eng::Base64::encode("abcdefgh") + "\n");
    // The breaks here are CR LF pairs between groups of four characters and after the last one;
    // the decoder has to skip both characters wherever they stand.
    TempDir::writeFile(dir.file("wrapped.adv"), "YWJj\r\nZGVm\r\nZ2g=\r\n");
    for (const char* name : {"nl.adv", "wrapped.adv"}) {
        BufferNimbo b;
        b.ReadFile(name, true);
        EXPECT_EQ(bytesOf(b), "abcdefgh") << name;
    }
}

TEST_F(BufferFileTest, FailedSaveKeepsTheOldFile) {
    BufferNimbo old;
    old.WriteString("old");
    ASSERT_TRUE(old.SaveFile("keep.adv", true));
    BufferNimbo next;
    // With its prefix this makes 20002 bytes, or 26672 characters in Base64, well above the limit
    // of 4096 set below.
    next.WriteString(std::string(20000, 'n'));
    // A file-size limit makes the write fail part way, as a full disk would.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a write passes the limit. It has to be ignored
    // before the limit is lowered, so that the write reports an error instead.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, which lets an ordinary
    // process raise the soft one again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and the signal are restored, so that the
    // small limit affects nothing but the save.
    bool saved_ok = next.SaveFile("keep.adv", true);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved_ok);
    BufferNimbo back;
    back.ReadFile("keep.adv", true);
    EXPECT_EQ(back.ReadString(), "old");
    // The folder holds just the old file, so the failed save has also removed any temporary file
    // it had begun.
    EXPECT_EQ(TempDir::list(dir.path()), std::vector<std::string>{"keep.adv"});
}

} // namespace
