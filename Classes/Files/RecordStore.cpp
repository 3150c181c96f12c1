// Record files: reading and rewriting the entries of a block, the win update and the lookup.
#include "RecordStore.h"

#include "BufferNimbo.h"

#include <cstdint>
#include <utility>

namespace {

// Vectors that can still start in the buffer: each needs at least its four-byte count.
int cappedEntryCount(const BufferNimbo& buffer, int count) {
    // ReadInt has already run as an argument, so the read position is behind the count here.
    int64_t remaining = static_cast<int64_t>(buffer.GetDataLen()) - buffer.GetReadPos();
    if (remaining < 0) remaining = 0;
    // Rounds up so that a last, cut-off vector is still tried: 10 bytes left allow 3. This keeps a
    // damaged, huge count from driving the loop; a negative count passes through and gives no
    // passes.
    int64_t room = (remaining + 3) / 4;
    return count > room ? static_cast<int>(room) : count;
}

} // namespace

std::string RecordStore::getRecordFileNameByCode(int code) {
    // Codes 1 to 1000 give block 1 and 1001 gives block 2. The 64-bit type keeps the subtraction
    // from overflowing for the smallest int.
    int64_t block = (static_cast<int64_t>(code) - 1) / 1000 + 1;
    return "record" + std::to_string(block) + ".adv";
}

std::vector<RecordStore::Entry> RecordStore::readEntries(BufferNimbo& buffer) {
    std::vector<Entry> entries;
    if (buffer.Empty()) return entries;
    int n = cappedEntryCount(buffer, buffer.ReadInt());
    for (int i = 0; i < n; ++i) {
        Entry v = buffer.ReadIntVector();
        // applyWin indexes entries up to kWins without a size check and relies on this filter.
        if (v.size() >= static_cast<size_t>(kFieldCount)) entries.push_back(std::move(v));
    }
    return entries;
}

void RecordStore::writeEntries(BufferNimbo& buffer, const std::vector<Entry>& entries) {
    buffer.WriteInt(static_cast<int>(entries.size()));
    for (const Entry& e : entries)
        buffer.WriteIntVector(e);
}

// Entries dropped by readEntries are absent from the rewritten copy, so a file containing them
// does not count as sound.
bool RecordStore::isSoundContent(BufferNimbo& content) {
    BufferNimbo again;
    writeEntries(again, readEntries(content));
    return again.HasSameContent(content);
}

bool RecordStore::saveEntries(const std::string& name, const std::vector<Entry>& entries) {
    BufferNimbo buffer;
    writeEntries(buffer, entries);
    // Runs before the file is replaced; on failure the old file is left untouched.
    if (!BufferNimbo::KeepDamaged(name, true, &isSoundContent)) return false;
    return buffer.SaveFile(name, true);
}

RecordStore::Entry RecordStore::applyWin(std::vector<Entry>& entries, int code, int score, int seconds,
                                         int moves) {
    Entry* match = nullptr;
    for (Entry& e : entries) {
        // The search goes on after a hit, so among duplicates the last entry is the one updated.
        if (e[kCode] == code) match = &e;
    }
    if (match == nullptr) {
        entries.push_back({code, score, seconds, moves, 1});
        return {code, -1, -1, -1, 0};
    }
    // Copied before the changes so the caller can compare the win with the old bests.
    Entry previous = *match;
    Entry& e = *match;
    // A higher score but a lower time and move count is better, each judged separately. {7, 500,
    // 90, 60, 2} with score 450, 80 seconds and 60 moves becomes {7, 500, 80, 60, 3}.
    if (score > e[kBestScore]) e[kBestScore] = score;
    if (seconds < e[kBestTime]) e[kBestTime] = seconds;
    if (moves < e[kBestMoves]) e[kBestMoves] = moves;
    // Stops at the largest value, as signed overflow is undefined.
    if (e[kWins] < INT32_MAX) e[kWins] += 1;
    return previous;
}

// Reads and rewrites the whole block file, so the entries of its other codes are carried over.
RecordStore::Entry RecordStore::updateRecord(int code, int score, int seconds, int moves) {
    std::string name = getRecordFileNameByCode(code);
    BufferNimbo buffer;
    buffer.ReadFile(name, true);
    std::vector<Entry> entries = readEntries(buffer);
    Entry previous = applyWin(entries, code, score, seconds, moves);
    saveEntries(name, entries);
    return previous;
}

std::optional<RecordStore::Entry> RecordStore::findEntry(BufferNimbo& buffer, int code) {
    if (buffer.Empty()) return std::nullopt;
    int n = cappedEntryCount(buffer, buffer.ReadInt());
    for (int i = 0; i < n; ++i) {
        Entry v = buffer.ReadIntVector();
        // The size test must come first, since an empty vector has no code to read.
        if (v.size() >= static_cast<size_t>(kFieldCount) && v[kCode] == code) return v;
    }
    return std::nullopt;
}

std::optional<RecordStore::Entry> RecordStore::lookupRecord(int code) {
    BufferNimbo buffer;
    buffer.ReadFile(getRecordFileNameByCode(code), true);
    return findEntry(buffer, code);
}
