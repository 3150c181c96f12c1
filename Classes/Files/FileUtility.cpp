// FileUtility's text, random, time, file, geometry, language and digest helpers.
#include "FileUtility.h"

#include "Device.h"
#include "FileUtils.h"
#include "MD5Utility.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

void FileUtility::trim(std::string& text, const char* set) {
    // A null set must be caught here because strchr cannot take one.
    if (set == nullptr || set[0] == '\0') return;
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        // strchr also matches the terminator of set, so without the second test zero bytes inside
        // text would be dropped.
        if (std::strchr(set, c) == nullptr || c == '\0') kept += c;
    }
    text = std::move(kept);
}

int FileUtility::replaceStr(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return 0;
    int count = 0;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Stepping over the inserted text keeps the loop finite when to contains from: replacing
        // "a" by "aa" in "aba" gives "aabaa" and a count of 2.
        pos += to.size();
        ++count;
    }
    return count;
}

bool FileUtility::isStringDigit(const std::string& text) {
    // A sign, space or decimal point fails the test, so "-5" is not a digit string.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> FileUtility::splitString(const std::string& text, const char* separator) {
    std::vector<std::string> pieces;
    if (separator == nullptr || separator[0] == '\0') {
        pieces.push_back(text);
        return pieces;
    }
    std::string sep = separator;
    size_t pos = 0, found;
    while ((found = text.find(sep, pos)) != std::string::npos) {
        pieces.push_back(text.substr(pos, found - pos));
        pos = found + sep.size();
    }
    // The tail is added even when empty, so "a,,b," split at "," gives "a", "", "b" and "".
    pieces.push_back(text.substr(pos));
    return pieces;
}

int FileUtility::randomInt(int low, int high) {
    // The span is computed in 64 bits because high - low + 1 can exceed an int. For 1 to 6 it is
    // 6, and a remainder of 0 to 5 is added to low.
    int64_t span = static_cast<int64_t>(high) - low + 1;
    int64_t r = std::rand();
    // An empty range would divide by zero.
    if (span == 0) return low;
    return static_cast<int>(low + r % span);
}

std::vector<int> FileUtility::chaosVector(int n, int count) {
    std::vector<int> values;
    if (n < 1) return values;
    // More distinct values than exist would never be found.
    count = std::min(count, n);
    // Drawing comes before the size test, which is why a count of zero or less still yields one
    // value. Duplicates are discarded and drawn again, so a count close to n takes more draws.
    do {
        int v = randomInt(0, n - 1);
        if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
    } while (static_cast<int>(values.size()) < count);
    return values;
}

namespace {

// atoi without its overflow: out-of-range values saturate.
int toInt(const std::string& field) {
    const char* s = field.c_str();
    errno = 0;
    // Parsing skips leading white space and stops at the first character that does not fit, so
    // "07x" gives 7 and a field without digits gives 0. Values beyond long long are already
    // clamped by strtoll and then cut to the int limits below.
    long long v = std::strtoll(s, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Three fields split by the separator; a separator not found counts as position -1, so the next
// search starts again at 0.
void splitThree(const std::string& part, char sep, int out[3]) {
    long long prev = -1;
    // "2024-03-05" is cut at positions 4 and 7 into 2024, 3 and 5. With "2024-03" the second
    // search finds no separator, so the third starts over and gives 2024, 3, 2024. The start is
    // never past the end of the text, so substr does not throw.
    for (int i = 0; i < 3; ++i) {
        size_t start = static_cast<size_t>(prev + 1);
        size_t next = part.find(sep, start);
        std::string field = next == std::string::npos ? part.substr(start) : part.substr(start, next - start);
        out[i] = toInt(field);
        prev = next == std::string::npos ? -1 : static_cast<long long>(next);
    }
}

time_t localSeconds(const tTimeSeperatePara& t) {
    // mktime normalises the record it is given, so it works on a local copy and t stays unchanged.
    // It returns -1 for a time it cannot represent, and the callers pass that on as a number.
    struct tm value = make_tm(t.year, t.month, t.day, t.hour, t.minute, t.second);
    return std::mktime(&value);
}

} // namespace

// The C record counts years from 1900 and months from 0, so March 2024 is stored as year 124 and
// month 2. Fields outside their usual range are stored as they are.
struct tm make_tm(int year, int month, int day, int hour, int minute, int second) {
    struct tm value {};
    // The year field is an int too: saturate rather than overflow on absurd years.
    value.tm_year = year < INT_MIN + 1900 ? INT_MIN : year - 1900;
    value.tm_mon = month == INT_MIN ? INT_MIN : month - 1;
    value.tm_mday = day;
    value.tm_hour = hour;
    value.tm_min = minute;
    value.tm_sec = second;
    // Zero makes mktime read the fields as standard time, whatever the season.
    value.tm_isdst = 0;
    return value;
}

tTimeSeperatePara FileUtility::genTimeSeperateParaByString(const std::string& text) {
    size_t space = text.find(' ');
    std::string datePart = space == std::string::npos ? text : text.substr(0, space);
    // Without a space both halves are the whole text, so a bare date still fills year, month and
    // day.
    std::string timePart = space == std::string::npos ? text : text.substr(space + 1);
    int date[3], clock[3];
    splitThree(datePart, '-', date);
    splitThree(timePart, ':', clock);
    tTimeSeperatePara t;
    t.year = date[0];
    t.month = date[1];
    t.day = date[2];
    t.hour = clock[0];
    t.minute = clock[1];
    t.second = clock[2];
    return t;
}

int64_t FileUtility::getIntervalBetween(const tTimeSeperatePara& from, const tTimeSeperatePara& to) {
    // Both times are widened before subtracting; the result is negative when to is the earlier
    // one.
    return static_cast<int64_t>(localSeconds(to)) - static_cast<int64_t>(localSeconds(from));
}

std::string FileUtility::getTimeStringBySeconds(int seconds) {
    time_t t = seconds;
    struct tm local {};
    // The reentrant call fills the local record instead of the C library's shared one. A failed
    // conversion gives an empty text.
    if (localtime_r(&t, &local) == nullptr) return "";
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

int64_t FileUtility::getSecondsByTimeString(const std::string& text) {
    return static_cast<int64_t>(localSeconds(genTimeSeperateParaByString(text)));
}

bool FileUtility::isFileExist(const char* path) {
    // The null test comes first, so a null path never reaches the engine.
    return path != nullptr && eng::FileUtils::getInstance()->isFileExist(path);
}

bool FileUtility::copyFileFromPathToPath(const char* from, const char* to) {
    if (from == nullptr || to == nullptr) return false;
    std::string bytes;
    // The whole source is held in memory before the target is touched, so a failed read leaves an
    // existing target as it was.
    if (!eng::FileUtils::getInstance()->getContents(from, bytes)) return false;
    return eng::FileUtils::getInstance()->writeFileAtomically(to, bytes);
}

bool FileUtility::isRectContainsPoint(const UtilRect& rect, const UtilPoint& point) {
    // With x = 0 and width = 10, a point at 5 can be inside but 0 and 10 cannot. A rectangle of
    // zero or negative width or height contains no point.
    return rect.x < point.x && point.x < rect.x + rect.width && rect.y < point.y &&
           point.y < rect.y + rect.height;
}

bool FileUtility::isRectContainsPoint(const eng::Rect& rect, const eng::Vec2& point) {
    // Converting to the plain types keeps the edge rule in one place for both overloads.
    return isRectContainsPoint(UtilRect{rect.origin.x, rect.origin.y, rect.size.width, rect.size.height},
                               UtilPoint{point.x, point.y});
}

bool FileUtility::isChinese() {
    return eng::Device::getLanguageCode() == "zh";
}

std::string FileUtility::calcMD5(const char* data, unsigned long size) {
    // The context must go through init, update and final in this order; the digest is filled only
    // by the last step.
    MD5Utility::MD5_CTX ctx;
    MD5Utility::MD5_Init_Nimbo(&ctx);
    MD5Utility::MD5_Update_Nimbo(&ctx, data, size);
    unsigned char digest[16];
    MD5Utility::MD5_Final_Nimbo(digest, &ctx);
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : digest) {
        // The high half of the byte comes first, so 0x3f becomes "3f". The bytes are unsigned,
        // which keeps the shifted index within 0 to 15.
        text += hex[b >> 4];
        text += hex[b & 15];
    }
    return text;
}

std::string FileUtility::getURLMD5CachedPath(const std::string& url) {
    // The same link always maps to the same name. Hashing gives a fixed length and leaves no
    // slashes or query characters from the link in the file name. The extension does not depend on
    // what the link points to.
    return eng::FileUtils::getInstance()->getWritablePath() + calcMD5(url.data(), url.size()) + ".jpg";
}
