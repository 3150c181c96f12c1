// Daily challenge: day stamps, the day's two codes, the day's progress and its file.
#include "DailyChallenge.h"

#include "BufferNimbo.h"
#include "FileUtility.h"
#include "GameCodes.h"

#include <algorithm>
#include <cstdint>

namespace {

// Two's complement wrap of the low 32 bits, as the stored arithmetic is 32-bit.
int wrap32(int64_t v) {
    // Converting through unsigned types drops the high bits without overflowing a signed type, so
    // 4294967301 becomes 5.
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// The product is taken in unsigned arithmetic, which wraps modulo 2^32; overflow in a signed
// multiplication would be undefined behaviour.
int mul32(int a, int b) {
    return static_cast<int>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

} // namespace

int DailyChallenge::dayStamp(int year, int month, int day) {
    return wrap32(static_cast<int64_t>(mul32(year, 366)) + static_cast<int64_t>(mul32(month, 31)) + day);
}

std::vector<int> DailyChallenge::dailyCodesFor(int year, int month, int day) {
    int stamp = dayStamp(year, month, day);
    int index = mul32(day, stamp) % GameCodes::kEasyCount;
    // Only a nonsense date makes the product negative; the index must stay inside the table.
    if (index < 0) index += GameCodes::kEasyCount;
    int64_t gap = static_cast<int64_t>(year) - day;
    int spread = wrap32(gap < 0 ? -gap : gap);
    // The product taken whole: in 32 bits it wraps from 2423 on and the code came out negative. Before
    // then both agree. A remainder of 0 is the last game number, so every date has a game to play.
    constexpr int64_t codes = GameCodes::kMaxCode;
    int64_t second = static_cast<int64_t>(stamp) * spread % codes;
    if (second <= 0) second += codes;
    return {GameCodes::easyCodes()[static_cast<size_t>(index)], static_cast<int>(second)};
}

bool DailyChallenge::readState(BufferNimbo& buffer, int& stamp, std::vector<int>& done) {
    if (buffer.Empty()) return false;
    stamp = buffer.ReadInt();
    done = buffer.ReadIntVector();
    return true;
}

void DailyChallenge::writeState(BufferNimbo& buffer, int stamp, const std::vector<int>& done) {
    buffer.WriteInt(stamp);
    buffer.WriteIntVector(done);
}

bool DailyChallenge::isSoundState(BufferNimbo& content) {
    int stamp = 0;
    std::vector<int> done;
    if (!readState(content, stamp, done)) return false;
    // Writing the parsed values back exposes a count that was cut while reading, or extra bytes
    // after the list, since neither is reproduced. The comparison ignores the cursor that
    // readState has moved.
    BufferNimbo again;
    writeState(again, stamp, done);
    return again.HasSameContent(content);
}

bool DailyChallenge::load(int& stamp, std::vector<int>& done) {
    BufferNimbo buffer;
    // If the file cannot be used, the buffer stays empty, so readState returns false and both
    // outputs keep the caller's values.
    buffer.ReadFile(kFileName, true);
    return readState(buffer, stamp, done);
}

bool DailyChallenge::save(int stamp, const std::vector<int>& done) {
    BufferNimbo buffer;
    writeState(buffer, stamp, done);
    if (!BufferNimbo::KeepDamaged(kFileName, true, &isSoundState)) return false;
    return buffer.SaveFile(kFileName, true);
}

void DailyChallenge::checkDaily(const std::string& timeText, int& dailyStamp, std::vector<int>& dailyCodes,
                                std::vector<int>& dailyDone) {
    load(dailyStamp, dailyDone);
    tTimeSeperatePara now = FileUtility::genTimeSeperateParaByString(timeText);
    int today = dayStamp(now.year, now.month, now.day);
    if (today != dailyStamp) {
        dailyStamp = today;
        // The codes belong to the old date; clearing them makes the last step derive the new pair.
        dailyCodes.clear();
        dailyDone.clear();
        save(dailyStamp, dailyDone);
    }
    // The file holds no codes, so they are derived again from the date whenever the caller has
    // none.
    if (dailyCodes.empty()) dailyCodes = dailyCodesFor(now.year, now.month, now.day);
}

bool DailyChallenge::dailyComHandler(int code, int dailyStamp, const std::vector<int>& dailyCodes,
                                     std::vector<int>& dailyDone) {
    if (std::find(dailyCodes.begin(), dailyCodes.end(), code) == dailyCodes.end()) return false;
    // Refusing a repeat keeps each code in the list once and avoids a needless rewrite of the
    // file.
    if (std::find(dailyDone.begin(), dailyDone.end(), code) != dailyDone.end()) return false;
    dailyDone.push_back(code);
    save(dailyStamp, dailyDone);
    return true;
}
