// Game numbers: the easy and hard tables, the codes never dealt, the choice of the next code and the
// list of won games kept in "record.adv".
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

class BufferNimbo;

class GameCodes {
  public:
    static constexpr int kEasyCount = 128;
    static constexpr int kHardCount = 419;
    static constexpr int kMaxCode = 1000000;
    static constexpr const char* kPlayedFile = "record.adv";

    // Kinds of choice for genGameCode.
    enum Type { kRandom = 0, kEasy = 1, kHard = 2, kDaily = 3 };

    static const std::array<int, kEasyCount>& easyCodes();
    // Ascending.
    static const std::array<int, kHardCount>& hardCodes();
    // Codes that are never handed out.
    static const std::array<int, 8>& excludedCodes();
    static bool isExcluded(int code);

    // Draws low..high inclusive; FileUtility::randomInt unless a test supplies another.
    using RandomSource = std::function<int(int low, int high)>;

    // The code to store in curGameCode after a choice of the given type: a code already won is drawn
    // again up to three times, an excluded code always. Daily takes the first of dailyCodes not in
    // dailyDone (skipping excluded codes). Returns curGameCode unchanged when the choice yields no
    // code (type 3 with nothing left, or an unknown type).
    static int genGameCode(int type, const std::vector<int>& playedCodes, const std::vector<int>& dailyCodes,
                           const std::vector<int>& dailyDone, int curGameCode,
                           const RandomSource& random = {});

    // Moves code to the end of playedCodes (adding it when new) and rewrites "record.adv".
    static void addToGameCodePlayed(std::vector<int>& playedCodes, int code);

    // The won list as stored: one int vector. Empty for a missing, empty or undecodable file.
    static std::vector<int> readPlayedCodes(BufferNimbo& buffer);
    static void writePlayedCodes(BufferNimbo& buffer, const std::vector<int>& playedCodes);
    // True when the content is exactly a won list as written (see BufferNimbo::KeepDamaged).
    static bool isSoundPlayedCodes(BufferNimbo& content);
    static std::vector<int> loadPlayedCodes();
    // Rewrites "record.adv"; a damaged file there is first kept as "record.adv.damaged".
    static bool savePlayedCodes(const std::vector<int>& playedCodes);
};
