// Every reader over all truncations and seeded random damage of real files, through the fuzz entry
// point and through the real load paths on disk.
#include "DataDirTest.h"
#include "FuzzReaders.h"
#include "TempDir.h"

#include "Base64.h"
#include "BufferNimbo.h"
#include "DailyChallenge.h"
#include "GameCodes.h"
#include "Log.h"
#include "RecordStore.h"
#include "SavedGame.h"
#include "Settings.h"
#include "Statistics.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <random>

namespace {

using fctest::TempDir;

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

// One random edit: flip, replace, insert or delete a byte, or overwrite a run with alphabet text.
std::string damage(std::string bytes, std::mt19937& rng, bool keepAlphabet) {
    auto pick = [&](size_t n) { return n == 0 ? 0 : static_cast<size_t>(rng() % n); };
    auto byte = [&]() {
        return keepAlphabet ? kAlphabet[pick(sizeof kAlphabet - 1)] : static_cast<char>(rng());
    };
    int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        switch (rng() % 5) {
        case 0:
            if (!bytes.empty()) bytes[pick(bytes.size())] ^= static_cast<char>(1 << (rng() % 8));
            break;
        case 1:
            if (!bytes.empty()) bytes[pick(bytes.size())] = byte();
            break;
        case 2:
            bytes.insert(bytes.begin() + static_cast<long>(pick(bytes.size() + 1)), byte());
            break;
        case 3:
            if (!bytes.empty()) bytes.erase(bytes.begin() + static_cast<long>(pick(bytes.size())));
            break;
        default:
            for (size_t i = pick(bytes.size()), n = 0; i < bytes.size() && n < 8; ++i, ++n)
                bytes[i] = byte();
            break;
        }
    }
    return bytes;
}

// Loads a damaged file through each of the game's own load paths.
void loadFromDisk(const TempDir& dir, const std::string& name, const std::string& text) {
    TempDir::writeFile(dir.file(name), text);
    if (name == "save.adv") {
        SavedGame g;
        g.load();
    } else if (name == "record.adv") {
        GameCodes::loadPlayedCodes();
    } else if (name == "record1.adv") {
        RecordStore::lookupRecord(617);
        RecordStore::updateRecord(617, 1, 2, 3);
    } else if (name == "daily.adv") {
        int stamp = 0;
        std::vector<int> codes, done;
        DailyChallenge::checkDaily("2024-06-15 10:00:00", stamp, codes, done);
        DailyChallenge::dailyComHandler(codes.at(0), stamp, codes, done);
    } else if (name == Statistics::kFileName) {
        // Read, or started again with the damaged file kept aside; either way a game counts on it.
        BufferNimbo before;
        before.ReadFile(name, true);
        const bool sound = !before.Empty() && Statistics::isSoundContent(before);
        std::filesystem::remove(dir.file(name + ".damaged"));
        Statistics s;
        s.load({617});
        EXPECT_EQ(std::filesystem::exists(dir.file(name + ".damaged")), !sound && !text.empty());
        const int played = s.total().played;
        s.newDeal(618, Statistics::kEasy, true);
        s.moved(618, Statistics::kEasy);
        s.won(618, 100, 90);
        Statistics again;
        again.load({});
        EXPECT_EQ(again.total().played, std::min(played, INT_MAX - 1) + 1);
        EXPECT_EQ(again.total(), s.total());
    }
}

class ReadersDamage : public fctest::DataDirTest {};

TEST_F(ReadersDamage, EveryTruncationOfEveryRealFile) {
    for (const auto& [name, text] : fctest::realFiles()) {
        std::string content;
        bool encoded = eng::Base64::decode(text, content);
        for (size_t len = 0; len <= text.size(); ++len)
            fctest::fuzzReaders(text.substr(0, len));
        // Truncated content, encoded again so that the readers see it through the file form.
        if (encoded) {
            for (size_t len = 0; len <= content.size(); ++len) {
                std::string cut = eng::Base64::encode(content.substr(0, len));
                fctest::fuzzReaders(cut);
                if (len % 5 == 0) loadFromDisk(dir, name, cut);
            }
        }
    }
}

TEST_F(ReadersDamage, SeededRandomDamage) {
    std::mt19937 rng(1535);
    for (const auto& [name, text] : fctest::realFiles()) {
        std::string content;
        bool encoded = eng::Base64::decode(text, content);
        for (int round = 0; round < 400; ++round) {
            fctest::fuzzReaders(damage(text, rng, round % 2 == 0));
            if (encoded) {
                std::string again = eng::Base64::encode(damage(content, rng, false));
                fctest::fuzzReaders(again);
                if (round % 10 == 0) loadFromDisk(dir, name, again);
            }
        }
    }
}

// The damaged loads above must not have left the files in a state the game cannot start from.
TEST_F(ReadersDamage, GameStartsFromDamagedFiles) {
    std::mt19937 rng(7);
    for (const auto& [name, text] : fctest::realFiles()) {
        std::string content;
        if (!eng::Base64::decode(text, content)) continue;
        TempDir::writeFile(dir.file(name), eng::Base64::encode(damage(content, rng, false)));
    }
    SavedGame g;
    g.load();
    std::vector<int> played = GameCodes::loadPlayedCodes();
    int stamp = 0;
    std::vector<int> codes, done;
    DailyChallenge::checkDaily("2024-06-15 10:00:00", stamp, codes, done);
    EXPECT_EQ(codes.size(), 2u);
    int code = GameCodes::genGameCode(GameCodes::kEasy, played, codes, done, 0);
    EXPECT_GT(code, 0);
    RecordStore::Entry previous = RecordStore::updateRecord(617, 5, 5, 5);
    EXPECT_EQ(previous.at(0), 617);
    EXPECT_EQ(RecordStore::lookupRecord(617).value_or(RecordStore::Entry{}).size(), 5u);
    Statistics stats;
    stats.load(played);
    EXPECT_LE(stats.total().won, stats.total().played);
}

// FIFOs, devices and huge sparse files in place of every file: the game's loads ignore them at once.
TEST_F(ReadersDamage, HostileFilesReadAsMissing) {
    fctest::loadHostileFiles(dir.path());
    const std::string real = fctest::realFiles().at("record.adv");
    fctest::loadOversized(dir.path(), reinterpret_cast<const uint8_t*>(real.data()), real.size());
    eng::Settings::getInstance()->reset();
}

} // namespace
