// Static helpers of the files level: text, random numbers, time texts and calendar arithmetic, small
// file helpers, a point-in-rectangle test, the language test and MD5 digests.
#pragma once

#include "Types.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// Local date and time split into six ints.
struct tTimeSeperatePara {
    int year = 0;
    int month = 0; // 1 to 12
    int day = 0;   // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// C calendar record of the given local time, with daylight saving not in effect.
struct tm make_tm(int year, int month, int day, int hour, int minute, int second);

// Engine-free rectangle and point for isRectContainsPoint; origin at the bottom left.
struct UtilRect {
    float x = 0, y = 0, width = 0, height = 0;
};
struct UtilPoint {
    float x = 0, y = 0;
};

class FileUtility {
  public:
    // ---- Text ----
    // Removes every character of set from text, wherever it stands.
    static void trim(std::string& text, const char* set);
    // Replaces every occurrence of from, left to right, never searching inserted text again; returns
    // the count. An empty from replaces nothing.
    static int replaceStr(std::string& text, const std::string& from, const std::string& to);
    // True when every byte is a decimal digit (also for the empty text).
    static bool isStringDigit(const std::string& text);
    // Pieces between separators, empty ones kept; at least one piece. An empty separator gives the
    // whole text as the one piece.
    static std::vector<std::string> splitString(const std::string& text, const char* separator);

    // ---- Random numbers (the C library's rand(), never seeded by the game) ----
    // low + rand() mod (high - low + 1); low when that range is empty.
    static int randomInt(int low, int high);
    // count distinct values of 0..n-1 in the order drawn (at least one when n >= 1; count is cut to n;
    // empty when n < 1).
    static std::vector<int> chaosVector(int n, int count);

    // ---- Time ----
    // Splits "%04d-%02d-%02d %02d:%02d:%02d" into its six fields; malformed parts read as atoi does
    // (saturating instead of overflowing).
    static tTimeSeperatePara genTimeSeperateParaByString(const std::string& text);
    // Seconds from one local time to the other (mktime of each).
    static int64_t getIntervalBetween(const tTimeSeperatePara& from, const tTimeSeperatePara& to);
    // Local time of the given seconds after the epoch as "%04d-%02d-%02d %02d:%02d:%02d".
    static std::string getTimeStringBySeconds(int seconds);
    static int64_t getSecondsByTimeString(const std::string& text);

    // ---- Files ----
    // A packaged asset name or an absolute path.
    static bool isFileExist(const char* path);
    // Reads from whole (an asset name or a path) and writes it to the path to, atomically. Nothing
    // happens when from cannot be read; false when nothing was written.
    static bool copyFileFromPathToPath(const char* from, const char* to);

    // ---- Geometry ----
    // Strictly inside: a point on an edge is outside.
    static bool isRectContainsPoint(const UtilRect& rect, const UtilPoint& point);
    static bool isRectContainsPoint(const eng::Rect& rect, const eng::Vec2& point);

    // ---- Language and digests ----
    static bool isChinese();
    // 32 lowercase hexadecimal digits.
    static std::string calcMD5(const char* data, unsigned long size);
    // The writable directory, the MD5 of the link's bytes, ".jpg".
    static std::string getURLMD5CachedPath(const std::string& url);
};
