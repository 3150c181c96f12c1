// Per-game records (best score, best time, best moves, wins), one "record%d.adv" file per block of
// 1000 game codes.
#pragma once

#include <optional>
#include <string>
#include <vector>

class BufferNimbo;

class RecordStore {
  public:
    // Positions in a record entry (an int vector of at least five values).
    enum Field { kCode = 0, kBestScore = 1, kBestTime = 2, kBestMoves = 3, kWins = 4, kFieldCount = 5 };
    using Entry = std::vector<int>;

    // "record%d.adv" with (code - 1) / 1000 + 1, truncating toward zero.
    static std::string getRecordFileNameByCode(int code);

    // Applies one win to the code's file and returns the entry as it was before: {code, -1, -1, -1, 0}
    // when the code had none. A failed write loses only this win's update.
    static Entry updateRecord(int code, int score, int seconds, int moves);
    // The code's entry, or nothing.
    static std::optional<Entry> lookupRecord(int code);

    // File content: an int count, then that many int vectors. Vectors that are empty or hold fewer
    // than five values (damage) are dropped.
    static std::vector<Entry> readEntries(BufferNimbo& buffer);
    static void writeEntries(BufferNimbo& buffer, const std::vector<Entry>& entries);
    // True when the content is exactly a record file as written (see BufferNimbo::KeepDamaged).
    static bool isSoundContent(BufferNimbo& content);
    // Rewrites a record file with these entries; a damaged file there is first kept as
    // "<name>.damaged".
    static bool saveEntries(const std::string& name, const std::vector<Entry>& entries);
    // The in-memory update rule over a list of entries; returns the previous record.
    static Entry applyWin(std::vector<Entry>& entries, int code, int score, int seconds, int moves);
    static std::optional<Entry> findEntry(BufferNimbo& buffer, int code);
};
