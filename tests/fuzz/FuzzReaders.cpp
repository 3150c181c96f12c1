// Runs the Base64 and QOI decoders and every file reader (saved game, won list, records, daily state,
// statistics, strings, settings, the atlas's sheets index) over arbitrary bytes and checks what each
// promises.
#include "FuzzReaders.h"

#include "Base64.h"
#include "BufferNimbo.h"
#include "DailyChallenge.h"
#include "FileUtils.h"
#include "GameCodes.h"
#include "Qoi.h"
#include "RecordStore.h"
#include "SavedGame.h"
#include "Settings.h"
#include "SheetsFile.h"
#include "Statistics.h"
#include "StringTable.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fctest {

namespace {

// Aborts instead of returning or throwing, so that a broken promise ends the process as a crash
// that a fuzzer or a test run cannot pass over. Unlike assert, it also holds in builds with
// NDEBUG.
void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "reader promise broken: %s\n", what);
    std::abort();
}

// Every use makes a fresh buffer, so the read position one reader leaves behind does not carry
// over to the next. The length is narrowed to int, so the content must be shorter than 2 GiB.
BufferNimbo bufferOf(const std::string& bytes) {
    BufferNimbo b;
    b.SetData(bytes.data(), static_cast<int>(bytes.size()));
    return b;
}

// Each block below stands alone: it reads the same content from its start as another kind of file.
// Refusing the content is a valid answer; what a reader accepts must then keep its limits, however
// senseless the bytes.
void readersOver(const std::string& content) {
    // Any vector can hold at most one element per remaining byte.
    const size_t bound = content.size() + 1;

    {
        BufferNimbo b = bufferOf(content);
        SavedGame g;
        if (g.read(b)) {
            BufferNimbo again;
            g.write(again);
            SavedGame back;
            check(back.read(again) && back == g, "saved game re-reads as itself");
        }
        // Checked after a refused read too, since a reader that gives up half way must not have
        // run past the end either.
        check(b.GetReadPos() <= b.GetDataLen(), "cursor stays in the content");
    }
    {
        BufferNimbo b = bufferOf(content);
        check(GameCodes::readPlayedCodes(b).size() <= bound, "won list bounded by the bytes");
    }
    {
        BufferNimbo b = bufferOf(content);
        std::vector<RecordStore::Entry> entries = RecordStore::readEntries(b);
        check(entries.size() <= bound, "record entries bounded by the bytes");
        for (const auto& e : entries)
            check(e.size() >= RecordStore::kFieldCount, "entries have five values");
        // Taking the first entry's code sends applyWin to an entry that exists; with no entries,
        // code 1 makes it handle a code it has not seen.
        int code = entries.empty() ? 1 : entries.front()[RecordStore::kCode];
        size_t before = entries.size();
        // applyWin changes entries in place and returns the record from before the win. Even for a
        // code without an entry, that record must have all its fields and carry the code.
        RecordStore::Entry previous = RecordStore::applyWin(entries, code, 10, 20, 30);
        check(previous.size() >= RecordStore::kFieldCount && previous[0] == code,
              "previous record is the code's");
        check(entries.size() == before || entries.size() == before + 1, "a win adds at most one entry");
        BufferNimbo out;
        RecordStore::writeEntries(out, entries);
        check(RecordStore::readEntries(out) == entries, "records re-read as written");
        // The first buffer has been read and entries now includes the win, so the lookup gets the
        // original bytes again.
        BufferNimbo again = bufferOf(content);
        auto found = RecordStore::findEntry(again, code);
        if (found) check((*found)[0] == code, "lookup matches its code");
    }
    {
        BufferNimbo b = bufferOf(content);
        int stamp = 0;
        std::vector<int> done;
        DailyChallenge::readState(b, stamp, done);
        check(done.size() <= bound, "daily list bounded by the bytes");
    }
    {
        BufferNimbo b = bufferOf(content);
        Statistics stats;
        const bool read = stats.read(b);
        BufferNimbo whole = bufferOf(content);
        // Holds in both directions: read may neither accept content that isSoundContent refuses
        // nor refuse content it accepts. The second buffer is needed because read has already
        // moved through the first.
        check(read == Statistics::isSoundContent(whole), "statistics read exactly what is sound");
        if (read) {
            BufferNimbo again;
            stats.write(again);
            // Compares the bytes, which is stricter than the saved game's check of equal objects:
            // accepted statistics have just one written form.
            check(again.HasSameContent(bufferOf(content)), "statistics re-write as read");
            const Statistics::Tally& t = stats.total();
            check(t.won <= t.played && t.winPercent() >= 0 && t.winPercent() <= 100, "win rate in range");
        }
    }
    {
        // The remaining typed readers, one after another over the same content.
        BufferNimbo b = bufferOf(content);
        // These calls share one buffer on purpose: each starts wherever the one before stopped, so
        // the readers are also tried in mid-content and at its end.
        check(b.ReadShortVector().size() <= bound, "short vector bounded");
        check(b.ReadBoolVector().size() <= bound, "bool vector bounded");
        auto strings = b.ReadStringVector();
        check(strings.size() <= bound, "string vector bounded");
        for (const auto& s : strings)
            check(s.size() <= 32767, "string no longer than its prefix allows");
        check(b.GetReadPos() <= b.GetDataLen(), "cursor stays in the content");
    }
    {
        // A picture header may promise any size: the decoder holds it to its limit.
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        // The four bytes put in front are the QOI signature, so arbitrary content gets past that
        // test and is taken as width, height and pixels. With a limit of 64 a side, an accepted
        // picture has at most 64 * 64 = 4096 pixels.
        if (eng::Qoi::decode("qoif" + content, 64, px, w, h))
            check(w > 0 && h > 0 && w <= 64 && h <= 64 && px.size() == static_cast<size_t>(w) * h,
                  "picture as large as its header says, within the limit");
        else
            check(px.empty(), "a refused picture leaves no pixels");
    }
}

// Both loaders below replace every file in this list, and checkAllLoadAsMissing has one load for
// each; a name added here needs its load there.
const char* const kGameFiles[] = {"save.adv",  "record.adv",  "record1.adv",
                                  "daily.adv", "settings.kv", Statistics::kFileName};

// Loads from the writable path, which the caller must have set.
void checkAllLoadAsMissing() {
    SavedGame g;
    check(!g.load(), "hostile save.adv is no saved game");
    check(GameCodes::loadPlayedCodes().empty(), "hostile record.adv is an empty won list");
    check(!RecordStore::lookupRecord(617).has_value(), "hostile record1.adv holds no entries");
    int stamp = 0;
    std::vector<int> done;
    check(!DailyChallenge::load(stamp, done), "hostile daily.adv is no daily state");
    BufferNimbo stats;
    stats.ReadFile(Statistics::kFileName, true);
    check(stats.Empty(), "hostile stats.adv holds no statistics");
    // Settings is a shared instance, so it is reset before the lookup. Getting the default "unset"
    // back shows that the key was not found.
    eng::Settings::getInstance()->reset();
    check(eng::Settings::getInstance()->getStringForKey("UD_SFX", "unset") == "unset",
          "hostile settings.kv holds no keys");
}

} // namespace

void loadHostileFiles(const std::string& dir) {
    eng::FileUtils::getInstance()->setWritablePath(dir);
    using Make = bool (*)(const std::string& path);
    // Each one defeats a careless load differently: opening a FIFO to read blocks until a writer
    // comes, /dev/zero never reaches an end, and the sparse file claims a huge size.
    const Make makers[] = {
        [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; },
        [](const std::string& p) { return ::symlink("/dev/zero", p.c_str()) == 0; },
        [](const std::string& p) {
            int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            // 40 << 30 is 40 GiB, which overflows a 32-bit int, so the shift is done in off_t.
            // ftruncate only sets the length, and a file system with sparse files stores no data
            // for it.
            bool ok = fd >= 0 && ::ftruncate(fd, off_t{40} << 30) == 0;
            if (fd >= 0) ::close(fd);
            return ok;
        },
    };
    for (Make make : makers) {
        for (const char* name : kGameFiles) {
            // The old file has to go first: mkfifo and symlink fail on an existing name, and open
            // would follow the link to /dev/zero left by the round before. A failed unlink is
            // ignored, as there may be nothing to remove.
            std::string path = dir + name;
            ::unlink(path.c_str());
            check(make(path), "hostile file made");
        }
        checkAllLoadAsMissing();
    }
    // loadOversized opens the same names without removing them first, so nothing may be left
    // behind here.
    for (const char* name : kGameFiles)
        ::unlink((dir + name).c_str());
}

void loadOversized(const std::string& dir, const uint8_t* data, size_t size) {
    eng::FileUtils::getInstance()->setWritablePath(dir);
    for (const char* name : kGameFiles) {
        std::string path = dir + name;
        // Opened without O_TRUNC, so that a file already stretched keeps its length and only its
        // first bytes change.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        check(fd >= 0, "oversized file made");
        // The bytes go at the start; the rest is a hole, made once and kept for later inputs.
        bool ok = size == 0 || ::pwrite(fd, data, size, 0) == static_cast<ssize_t>(size);
        struct stat st {};
        ok = ok && ::fstat(fd, &st) == 0;
        // Even an empty input gives a file one byte over the limit; 10 bytes of input ask for
        // kMaxFileBytes + 11. A file that is already longer is left so, which means that the tail
        // of an earlier, longer input may follow the new bytes.
        const auto oversized = static_cast<off_t>(BufferNimbo::kMaxFileBytes + 1 + size);
        if (ok && st.st_size < oversized) ok = ::ftruncate(fd, oversized) == 0;
        ::close(fd);
        check(ok, "oversized file written");
    }
    checkAllLoadAsMissing();
}

void fuzzReaders(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);

    std::string decoded;
    // Compares the decoded bytes, not the text: the decoder may accept input that is longer than
    // the encoding of what it holds.
    if (eng::Base64::decode(input, decoded)) {
        std::string again;
        check(eng::Base64::decode(eng::Base64::encode(decoded), again) && again == decoded,
              "Base64 round trip");
        check(eng::Base64::encode(decoded).size() <= input.size(), "no more digits than the input had");
    }

    // The file form as ReadFile decodes it, then the same bytes taken as content directly.
    BufferNimbo file;
    if (file.SetFromFileBytes(input, true)) readersOver(file.ToFileBytes(false));
    readersOver(input);

    StringTable strings;
    strings.parseText(input);
    for (const auto& [key, text] : strings.entries()) {
        check(!key.empty() && !text.empty(), "strings entries have a key and a text");
        check(key.size() < StringTable::kPieceBytes && text.size() < StringTable::kPieceBytes,
              "pieces bounded");
    }

    {
        // The index of a kept sheets file: bounded, and read back as written.
        std::vector<eng::SheetsFile::Sheet> sheets;
        uint64_t pixelBytes = 0;
        // readIndex must report the pixel bytes its sheets add up to, at four bytes a pixel. For
        // the two sheets in realFiles that is 76 * 104 * 4 + 40 * 20 * 4 = 34816.
        if (eng::SheetsFile::readIndex(input, sheets, pixelBytes)) {
            uint64_t sum = 0;
            for (const auto& sh : sheets) {
                check(sh.w > 0 && sh.h > 0 && sh.w <= eng::SheetsFile::kMaxSide &&
                          sh.h <= eng::SheetsFile::kMaxSide,
                      "sheet sides within the limit");
                for (const auto& f : sh.frames)
                    check(f.rect.origin.x >= 0 && f.rect.origin.y >= 0 &&
                              f.rect.getMaxX() <= static_cast<float>(sh.w) &&
                              f.rect.getMaxY() <= static_cast<float>(sh.h),
                          "frames inside their sheet");
                sum += static_cast<uint64_t>(sh.w) * static_cast<uint64_t>(sh.h) * 4;
            }
            check(sum == pixelBytes, "pixel bytes as the sheets declare");
            check(sheets.size() <= input.size(), "sheets bounded by the bytes");
            std::string head;
            // Input over kMaxIndexBytes is excused from this check. Otherwise head must succeed
            // and, once its first kHeadBytes are cut off, give the input back byte for byte.
            check(input.size() > eng::SheetsFile::kMaxIndexBytes ||
                      (eng::SheetsFile::head(7, sheets, head) &&
                       head.substr(eng::SheetsFile::kHeadBytes) == input),
                  "sheets index re-reads as written");
        }
    }

    // Any text parses to some settings, so the comparison is between parsed settings and not
    // between texts.
    auto settings = eng::Settings::parse(input);
    check(eng::Settings::parse(eng::Settings::serialize(
              settings, eng::FileUtils::getInstance()->getDataFolderName())) == settings,
          "settings re-read as written");
}

std::map<std::string, std::string> realFiles() {
    std::map<std::string, std::string> files;

    SavedGame g;
    int next = 0;
    // A game in play: some cards home, two in cells, the rest in the columns.
    for (int suit = 0; suit < 4; ++suit) {
        for (int rank = 0; rank < 13; ++rank) {
            int code = suit * 16 + rank;
            // Suit 0 has no card home, suit 1 one, suit 2 two and suit 3 three: six in all. With
            // two in cells, 44 cards are left for the columns.
            if (rank < suit) {
                g.foundations[static_cast<size_t>(suit)].push_back(code);
            } else if (code == 60 || code == 44) {
                g.freeCells[code == 60 ? 3 : 1] = code;
            } else {
                // next counts only the cards that go to columns, so the others leave no gaps: the
                // first four columns get six cards and the last four get five.
                g.columns[static_cast<size_t>(next++ % 8)].push_back(code);
            }
        }
    }
    g.gameCode = 617;
    g.scoreText = "60";
    g.elapsedSeconds = 75;
    g.movesText = "14";
    g.history = {"1,0,2,5,1", "0,3,1,0,1", "2,1,0,4,1"};
    BufferNimbo save;
    g.write(save);
    files["save.adv"] = save.ToFileBytes(true);

    BufferNimbo played;
    GameCodes::writePlayedCodes(played, {25904, 5152, 617, 1001, 31316});
    files["record.adv"] = played.ToFileBytes(true);

    BufferNimbo records;
    RecordStore::writeEntries(records, {{617, 120, 300, 90, 2}, {5, -40, 900, 200, 1}, {999, 10, 60, 80, 7}});
    files["record1.adv"] = records.ToFileBytes(true);

    BufferNimbo daily;
    DailyChallenge::writeState(daily, 740985, {638865});
    files["daily.adv"] = daily.ToFileBytes(true);

    // Two wins in a row of easy games, then a hard game in play: the version, the tallies of the five
    // kinds and the total (played, won, streaks now and longest, best time and moves, the time and
    // move sums as low and high ints, the timed wins), then the game.
    BufferNimbo stats;
    stats.WriteInt(Statistics::kVersion);
    stats.WriteInt(Statistics::kKindCount + 1);
    std::vector<int> none(13, 0);
    none[6] = none[7] = -1; // no best time or moves yet
    // Two wins with a best time of 200 and a time sum of 520, so the other took 320; likewise 95
    // and 110 moves make 205.
    std::vector<int> easy = {2, 2, 2, 0, 2, 0, 200, 95, 520, 0, 205, 0, 2};
    std::vector<int> hard = none, total = easy;
    // The hard game is played but not won, so the total has 2 + 1 = 3 games played and keeps the
    // easy wins and sums.
    hard[0] = 1;
    total[0] = 3;
    for (const std::vector<int>* t : {&easy, &hard, &none, &none, &none, &total})
        stats.WriteIntVector(*t);
    stats.WriteInt(617);
    stats.WriteInt(Statistics::kHard);
    stats.WriteBoolean(true);
    files[Statistics::kFileName] = stats.ToFileBytes(true);

    files["strings_en"] =
        "Common_OK = OK\nCommon_Win=You win!<br>Well done\nHelp_Content1=<indent>Move cards\n";
    files["settings.kv"] =
        eng::Settings::serialize({{"UD_SFX", "true"}, {"UD_RateTime", "3"}, {"k\\=", "a\nb"}},
                                 eng::FileUtils::getInstance()->getDataFolderName());
    // The index of a kept sheets file, as the atlas writes it after its head: two sheets of pictures.
    std::vector<eng::SheetsFile::Sheet> sheets(2);
    // Frames lie wholly inside their sheets, as fuzzReaders demands: this one ends at 74 by 102 in
    // a sheet of 76 by 104.
    sheets[0] = {2, 0.5f, 76, 104, {{"1c.png", eng::Rect(2, 2, 72, 100)}}};
    sheets[1] = {1, 0.75f, 40, 20, {{"a.png", eng::Rect(2, 2, 16, 16)}, {"b.png", eng::Rect(22, 2, 16, 16)}}};
    std::string head;
    eng::SheetsFile::head(0x1234, sheets, head);
    files["sprite.qoi.sheets index"] = head.substr(eng::SheetsFile::kHeadBytes);
    return files;
}

} // namespace fctest
