// Files that exist but do not decode are kept beside the new file as "<name>.damaged" before any write
// replaces them; sound, missing and non-regular files are simply replaced.
#include "DataDirTest.h"
#include "TempDir.h"

#include "Base64.h"
#include "BufferNimbo.h"
#include "DailyChallenge.h"
#include "GameCodes.h"
#include "Log.h"
#include "RecordStore.h"
#include "SavedGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace {

using fctest::TempDir;
namespace fs = std::filesystem;

// One of the game's files: its name, sound content as the game writes it, and the game's own write.
struct FileKind {
    const char* name;
    // Byte offset into the decoded content, not into the Base64 text. It is 4 for daily.adv
    // because the four-byte stamp comes before the count, and 0 where the content opens with a
    // count.
    size_t countAt; // a count the content must agree with
    std::function<void(BufferNimbo&)> writeSound;
    std::function<void()> gameWrite;
};

std::vector<int> manyCodes() {
    std::vector<int> codes;
    for (int i = 1; i <= 200; ++i)
        codes.push_back(i * 37);
    return codes;
}

// Deals all 52 cards over eight columns, so the first four hold seven cards and the others six. A
// card's value keeps code / 13 in the high four bits and code % 13 in the low ones: code 17 goes
// to column 1 as 1 * 16 + 4 = 20.
SavedGame someGame() {
    SavedGame g;
    for (int code = 0; code < 52; ++code)
        g.columns[static_cast<size_t>(code % 8)].push_back((code / 13) * 16 + code % 13);
    g.gameCode = 617;
    g.scoreText = "0";
    g.movesText = "0";
    return g;
}

// Pairs each file's sound content with a write that goes through the game's own code. The
// record.adv write loads the list first, as a real win does, so the damage must still be noticed
// after a load has already read the file.
std::vector<FileKind> fileKinds() {
    return {
        {"record.adv", 0, [](BufferNimbo& b) { GameCodes::writePlayedCodes(b, manyCodes()); },
         [] {
             std::vector<int> played = GameCodes::loadPlayedCodes();
             GameCodes::addToGameCodePlayed(played, 5);
         }},
        {"record1.adv", 0,
         [](BufferNimbo& b) {
             RecordStore::writeEntries(b, {{617, 120, 300, 90, 2}, {5, -40, 900, 200, 1}});
         },
         [] { RecordStore::updateRecord(999, 1, 2, 3); }},
        {"daily.adv", 4, [](BufferNimbo& b) { DailyChallenge::writeState(b, 740985, {638865}); },
         [] { DailyChallenge::save(740986, {}); }},
        {"save.adv", 0, [](BufferNimbo& b) { someGame().write(b); }, [] { someGame().save(); }},
    };
}

// Gives the file text as it lies on disk, in Base64. The damages below either alter this text
// directly or decode it, change the bytes and encode them again.
std::string soundText(const FileKind& kind) {
    BufferNimbo b;
    kind.writeSound(b);
    return b.ToFileBytes(true);
}

// Uses a non-fatal check because a fatal one cannot stand in a function that returns a value.
std::string decoded(const std::string& text) {
    std::string bytes;
    EXPECT_TRUE(eng::Base64::decode(text, bytes));
    return bytes;
}

class DamagedFiles : public fctest::DataDirTest {};

TEST_F(DamagedFiles, KeptAsideBeforeTheNextWrite) {
    // Each damage turns the sound file text into what lies on disk.
    struct Damage {
        const char* what;
        std::function<std::string(const std::string&, size_t countAt)> apply;
    };
    // The first three damages stay valid Base64, so only a check of the content against its own
    // structure can find them. The last two break the text itself.
    const Damage damages[] = {
        {"count byte changed",
         [](const std::string& t, size_t countAt) {
             std::string bytes = decoded(t);
             // Flipping one bit keeps the length the same, so the count no longer agrees with the
             // data that follows it.
             bytes[countAt] = static_cast<char>(bytes[countAt] ^ 0x40);
             return eng::Base64::encode(bytes);
         }},
        {"byte added", [](const std::string& t, size_t) { return eng::Base64::encode(decoded(t) + '\x01'); }},
        {"truncated content",
         [](const std::string& t, size_t) { return eng::Base64::encode(decoded(t).substr(0, 7)); }},
        {"truncated text", [](const std::string& t, size_t) { return t.substr(0, t.size() - 3); }},
        {"not Base64", [](const std::string& t, size_t) { return "*" + t.substr(1); }},
    };
    for (const FileKind& kind : fileKinds()) {
        for (const Damage& d : damages) {
            SCOPED_TRACE(std::string(kind.name) + ": " + d.what);
            const std::string path = dir.file(kind.name);
            const std::string damaged = d.apply(soundText(kind), kind.countAt);
            TempDir::writeFile(path, damaged);
            // A copy left by the previous damage would hide a write that kept nothing, so it is
            // removed before each round.
            fs::remove(path + ".damaged");
            kind.gameWrite();
            EXPECT_EQ(TempDir::readFile(path + ".damaged"), damaged);
            BufferNimbo now;
            now.ReadFile(kind.name, true);
            // Keeping the old file is not enough: the new content must also have been written and
            // must decode.
            EXPECT_FALSE(now.Empty());
            // The next write finds a sound file and keeps the old copy as it is.
            kind.gameWrite();
            EXPECT_EQ(TempDir::readFile(path + ".damaged"), damaged);
        }
    }
}

// There is one plain copy name, and a later damage replaces the copy already there. Numbered names
// come into use only when the plain name cannot be taken, as the next test shows.
TEST_F(DamagedFiles, NewestDamagedCopyWins) {
    const std::string path = dir.file("record.adv");
    TempDir::writeFile(path, "first damage");
    GameCodes::savePlayedCodes({1});
    TempDir::writeFile(path, "second damage");
    GameCodes::savePlayedCodes({2});
    EXPECT_EQ(TempDir::readFile(path + ".damaged"), "second damage");
}

TEST_F(DamagedFiles, ANameTakenByAFolderKeepsTheCopyUnderTheFirstFreeNumber) {
    for (const FileKind& kind : fileKinds()) {
        SCOPED_TRACE(kind.name);
        const std::string path = dir.file(kind.name);
        // The first folder has something in it and the second is empty, so the test covers both
        // kinds of obstacle. Neither may be removed or filled to make room.
        fs::create_directories(path + ".damaged/inside");
        fs::create_directories(path + ".damaged.1");
        TempDir::writeFile(path, "first damage");
        kind.gameWrite();
        TempDir::writeFile(path, "second damage");
        kind.gameWrite();
        // The plain name and number 1 are folders, so the first copy gets number 2. That file is
        // then in the way itself, and the second copy moves on to 3: numbered copies are not
        // replaced, unlike the plain one.
        EXPECT_EQ(TempDir::readFile(path + ".damaged.2"), "first damage");
        EXPECT_EQ(TempDir::readFile(path + ".damaged.3"), "second damage");
        EXPECT_TRUE(fs::is_directory(path + ".damaged/inside"));
        EXPECT_TRUE(fs::is_empty(path + ".damaged.1"));
        BufferNimbo written;
        written.ReadFile(kind.name, true);
        EXPECT_FALSE(written.Empty());
    }
}

TEST_F(DamagedFiles, ADamagedFileThatCannotBeKeptIsNotWrittenOver) {
    for (const FileKind& kind : fileKinds()) {
        SCOPED_TRACE(kind.name);
        const std::string path = dir.file(kind.name);
        fs::create_directories(path + ".damaged");
        // Occupies each number from 1 to 100, which together with the folder leaves no name to
        // use. A search that went on to 101 would find room, replace the file and fail this test.
        for (int n = 1; n <= 100; ++n)
            TempDir::writeFile(path + ".damaged." + std::to_string(n), "older");
        TempDir::writeFile(path, "damage");
        testing::internal::CaptureStderr();
        kind.gameWrite();
        const std::string err = testing::internal::GetCapturedStderr();
        // When no copy can be made, the new data is given up rather than the damaged file, and the
        // error output says so.
        EXPECT_EQ(TempDir::readFile(path), "damage");
        EXPECT_NE(err.find("cannot keep the damaged " + path), std::string::npos) << err;
    }
}

TEST_F(DamagedFiles, OversizedFileReadsAsMissingAndIsKept) {
    for (const FileKind& kind : fileKinds()) {
        SCOPED_TRACE(kind.name);
        const std::string path = dir.file(kind.name);
        TempDir::writeFile(path, soundText(kind));
        // Growing the file leaves the sound text at its start and fills the rest with zero bytes,
        // one byte past the limit.
        fs::resize_file(path, BufferNimbo::kMaxFileBytes + 1);
        BufferNimbo read;
        read.ReadFile(kind.name, true);
        // An oversized file looks the same as a missing one to the reader, so the write has to
        // tell them apart by itself to keep the copy.
        EXPECT_TRUE(read.Empty());
        kind.gameWrite();
        EXPECT_EQ(fs::file_size(path + ".damaged"), BufferNimbo::kMaxFileBytes + 1);
        fs::remove(path + ".damaged");
    }
}

TEST_F(DamagedFiles, SoundMissingEmptyAndNonRegularFilesAreJustReplaced) {
    struct Start {
        const char* what;
        std::function<void(const FileKind&, const std::string& path)> make;
    };
    // An empty file holds nothing worth keeping and counts as missing. Opening a FIFO for reading
    // can wait forever for a writer, and /dev/zero never ends, so neither may be read like an
    // ordinary file.
    const Start starts[] = {
        {"sound", [](const FileKind& k, const std::string& p) { TempDir::writeFile(p, soundText(k)); }},
        {"missing", [](const FileKind&, const std::string&) {}},
        {"empty", [](const FileKind&, const std::string& p) { TempDir::writeFile(p, ""); }},
        {"FIFO", [](const FileKind&, const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"link to /dev/zero",
         [](const FileKind&, const std::string& p) { fs::create_symlink("/dev/zero", p); }},
    };
    for (const FileKind& kind : fileKinds()) {
        for (const Start& s : starts) {
            SCOPED_TRACE(std::string(kind.name) + ": " + s.what);
            const std::string path = dir.file(kind.name);
            fs::remove(path);
            s.make(kind, path);
            BufferNimbo before;
            // The result is not checked: the point is that the read returns at all for the FIFO
            // and the endless device.
            before.ReadFile(kind.name, true);
            kind.gameWrite();
            EXPECT_FALSE(fs::exists(path + ".damaged"));
            // The status is taken without following links, so the link itself must have been
            // replaced by a regular file, not written through.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        }
    }
}

} // namespace
