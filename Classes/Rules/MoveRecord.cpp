// Building and reading move records, and score/move text arithmetic.
#include "MoveRecord.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace {
std::string formatInt(std::int64_t value) {
    // Callers pass 64-bit sums that may lie outside int. After the clamp the longest text is
    // "-2147483648", 11 characters, which fits the buffer with its terminator.
    const int clamped = static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
    char text[16];
    std::snprintf(text, sizeof text, "%d", clamped);
    return text;
}

// Reads an optionally negative decimal int filling the whole view.
std::optional<int> wholeInt(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    // Rejects an empty text and a lone "-". With ten digits at most, the value stays far inside 64
    // bits, so the loop below cannot overflow and the int range is checked once at the end.
    if (i == text.size() || text.size() - i > 10) return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    if (negative) value = -value;
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}
} // namespace

std::string buildMoveRecord(int code, int fromCell) {
    return formatInt(code) + " " + formatInt(fromCell);
}

std::string buildMoveRecord(int code, const IntPoint& from, int count) {
    return formatInt(code) + " (" + formatInt(from.x) + "," + formatInt(from.y) + ")" + formatInt(count);
}

std::optional<MoveRecord> parseMoveRecord(const std::string& text) {
    const std::string_view all(text);
    const std::size_t space = all.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const auto code = wholeInt(all.substr(0, space));
    if (!code) return std::nullopt;
    const std::string_view source = all.substr(space + 1);

    MoveRecord record;
    record.code = *code;
    // A text ending right after the space leaves an empty source. It has no '(' and fails in
    // wholeInt here, so source.front() further down has a character to read.
    if (source.find('(') == std::string_view::npos) {
        const auto cell = wholeInt(source);
        if (!cell) return std::nullopt;
        record.source = MoveRecord::FromCell;
        record.cell = *cell;
        return record;
    }
    const std::size_t comma = source.find(',');
    const std::size_t close = source.find(')');
    // For "25 (3,5)2" the source is "(3,5)2" with the comma at 2 and the bracket at 4, which cuts
    // out "3", "5" and "2". A comma after the bracket would make the length of the row text wrap
    // around.
    if (source.front() != '(' || comma == std::string_view::npos || close == std::string_view::npos ||
        comma > close)
        return std::nullopt;
    const auto column = wholeInt(source.substr(1, comma - 1));
    const auto row = wholeInt(source.substr(comma + 1, close - comma - 1));
    const auto count = wholeInt(source.substr(close + 1));
    if (!column || !row || !count) return std::nullopt;
    record.source = MoveRecord::FromColumn;
    record.at = IntPoint(*column, *row);
    record.count = *count;
    return record;
}

int decimalTextValue(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    // The index moves past the character only when it is a sign.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // The value stops at INT_MAX + 1, one more than int holds, so that a long negative text
        // can still reach INT_MIN. The positive side is cut to INT_MAX in the return.
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), std::int64_t{INT_MAX} + 1);
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

std::string addToDecimalText(const std::string& text, int delta) {
    // Widened before adding, so a value near the int limit is clamped by formatInt instead of
    // overflowing.
    return formatInt(std::int64_t{decimalTextValue(text)} + delta);
}

std::string chargeDecimalText(const std::string& text, int cost) {
    // A score of "3" charged 5 becomes "0", and so does a negative score.
    return formatInt(std::max<std::int64_t>(0, std::int64_t{decimalTextValue(text)} - cost));
}
