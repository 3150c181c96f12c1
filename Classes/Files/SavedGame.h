// The game in progress as stored in "save.adv": foundations, free cells, columns, game number,
// score, clock, moves and undo history, read back by position.
#pragma once

#include <array>
#include <string>
#include <vector>

class BufferNimbo;

struct SavedGame {
    static constexpr const char* kFileName = "save.adv";

    std::array<std::vector<int>, 4> foundations;  // bottom card first
    std::array<int, 4> freeCells{-1, -1, -1, -1}; // card code or -1
    std::array<std::vector<int>, 8> columns;      // row 0 (first dealt) first
    int gameCode = 0;
    std::string scoreText;
    int elapsedSeconds = 0;
    std::string movesText;
    std::vector<std::string> history; // oldest first

    // A card code: suit * 16 + rank, rank 0..12, suit 0..3.
    static bool isCardCode(int code);

    void write(BufferNimbo& buffer) const;
    // Reads at the buffer's cursor. False (and the game left as read) for an empty buffer, or when a
    // value is not a card code (other than -1 in a free cell) or a card appears twice: such a file is
    // no saved game. A truncated file reads as zeros and empties for the missing part.
    bool read(BufferNimbo& buffer);

    // Writes the file (logging "savefile save %d, %s" with the length and the file text); a damaged
    // file there is first kept as "<name>.damaged".
    bool save(const std::string& name = kFileName) const;
    // Leaves an empty file: no game to resume.
    static bool saveEmpty(const std::string& name = kFileName);
    // True for empty content or exactly a saved game as written (see BufferNimbo::KeepDamaged).
    static bool isSoundContent(BufferNimbo& content);
    // Loads the file (logging "daddad %d" with the data length); false when there is no saved game.
    bool load(const std::string& name = kFileName);

    bool operator==(const SavedGame&) const = default;
};
