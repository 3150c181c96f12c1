// The two daily games of each date and the progress of the current day, kept in "daily.adv".
#pragma once

#include <string>
#include <vector>

class BufferNimbo;

class DailyChallenge {
  public:
    static constexpr const char* kFileName = "daily.adv";

    // year * 366 + month * 31 + day in wrapping 32-bit arithmetic.
    static int dayStamp(int year, int month, int day);
    // The easy code at (day * stamp) mod 128, then (stamp * |year - day|) mod 1000000 with the product
    // taken whole, 1000000 in place of 0: a game number from 1 to 1000000 for every date.
    static std::vector<int> dailyCodesFor(int year, int month, int day);

    // Brings the state up to date with the host's time text ("%04d-%02d-%02d %02d:%02d:%02d"): loads
    // "daily.adv", starts a new empty day (and rewrites the file) when the date changed, and fills
    // dailyCodes when empty.
    static void checkDaily(const std::string& timeText, int& dailyStamp, std::vector<int>& dailyCodes,
                           std::vector<int>& dailyDone);
    // Records a win of code when it is one of today's daily codes not yet done; saves the file then.
    // True when dailyDone changed.
    static bool dailyComHandler(int code, int dailyStamp, const std::vector<int>& dailyCodes,
                                std::vector<int>& dailyDone);

    // File content: the stamp (int), then the done codes (int vector). False for an empty buffer.
    static bool readState(BufferNimbo& buffer, int& stamp, std::vector<int>& done);
    static void writeState(BufferNimbo& buffer, int stamp, const std::vector<int>& done);
    // True when the content is exactly a daily state as written (see BufferNimbo::KeepDamaged).
    static bool isSoundState(BufferNimbo& content);
    static bool load(int& stamp, std::vector<int>& done);
    // Rewrites "daily.adv"; a damaged file there is first kept as "daily.adv.damaged".
    static bool save(int stamp, const std::vector<int>& done);
};
