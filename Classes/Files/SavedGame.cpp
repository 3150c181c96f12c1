// Saved game layout: writing and reading the values in order, with the check that every card is real
// and appears once.
#include "SavedGame.h"

#include "BufferNimbo.h"
#include "Log.h"
#include "WinBooking.h"

#include <bitset>

// Stores a game as a plain run of values without tags, so write and read depend on using the same
// order. read fills the fields first and then checks the cards, using the range test here: the low
// four bits may be at most 12, so 12 and 16 pass but 13 does not. save and saveEmpty both let
// KeepDamaged look at the old file, through isSoundContent, before they replace it. load is the
// way back, from file to buffer to read.
bool SavedGame::isCardCode(int code) {
    return code >= 0 && code < 64 && (code & 15) <= 12;
}

// Any change of order or type here needs the same change in read. One value too many would shift
// everything after it, and files already saved would no longer load correctly.
void SavedGame::write(BufferNimbo& buffer) const {
    for (const auto& f : foundations)
        buffer.WriteIntVector(f);
    for (int c : freeCells)
        buffer.WriteInt(c);
    for (const auto& col : columns)
        buffer.WriteIntVector(col);
    buffer.WriteInt(gameCode);
    buffer.WriteString(scoreText);
    buffer.WriteInt(elapsedSeconds);
    buffer.WriteString(movesText);
    buffer.WriteStringVector(history);
}

bool SavedGame::read(BufferNimbo& buffer) {
    if (buffer.Empty()) return false;
    for (auto& f : foundations)
        f = buffer.ReadIntVector();
    for (int& c : freeCells)
        c = buffer.ReadInt();
    for (auto& col : columns)
        col = buffer.ReadIntVector();
    gameCode = buffer.ReadInt();
    scoreText = buffer.ReadString();
    elapsedSeconds = buffer.ReadInt();
    movesText = buffer.ReadString();
    history = buffer.ReadStringVector();

    // The table indexes by card code and tags each sprite with it: anything else, or a card seen twice,
    // means the file is damaged.
    std::bitset<64> seen;
    // One set serves foundations, free cells and columns, so a card lying in two different areas
    // is caught too. The range test must come first: bitset::test throws for positions of 64 and
    // up, and a negative code would become a huge position.
    auto take = [&seen](int code) {
        if (!isCardCode(code) || seen.test(static_cast<size_t>(code))) return false;
        seen.set(static_cast<size_t>(code));
        return true;
    };
    for (const auto& f : foundations) {
        for (int c : f) {
            if (!take(c)) return false;
        }
    }
    for (int c : freeCells) {
        // -1 has to be let through before take, which would refuse it as no card code; several
        // cells may be empty at once.
        if (c != -1 && !take(c)) return false;
    }
    for (const auto& col : columns) {
        for (int c : col) {
            if (!take(c)) return false;
        }
    }
    return true;
}

bool SavedGame::save(const std::string& name) const {
    size_t home = 0;
    for (const auto& f : foundations)
        home += f.size();
    // A game still in play: no win of it is being booked.
    if (home < 52) WinBooking::forget();
    BufferNimbo buffer;
    write(buffer);
    std::string text = buffer.ToFileBytes(true);
    eng::log("savefile save %d, %s", buffer.GetDataLen(), text.c_str());
    if (!BufferNimbo::KeepDamaged(name, true, &isSoundContent)) return false;
    return buffer.SaveFile(name, true);
}

bool SavedGame::saveEmpty(const std::string& name) {
    BufferNimbo empty;
    if (!BufferNimbo::KeepDamaged(name, true, &isSoundContent)) return false;
    return empty.SaveFile(name, true);
}

bool SavedGame::isSoundContent(BufferNimbo& content) {
    // An empty file is what saveEmpty leaves, so it counts as sound. It has to be accepted before
    // read, which returns false for an empty buffer.
    if (content.Empty()) return true;
    SavedGame game;
    if (!game.read(content)) return false;
    // Writing the game out again exposes damage that read lets through, such as extra bytes after
    // the history.
    BufferNimbo again;
    game.write(again);
    return again.HasSameContent(content);
}

bool SavedGame::load(const std::string& name) {
    BufferNimbo buffer;
    buffer.ReadFile(name, true);
    eng::log("daddad %d", buffer.GetDataLen());
    return read(buffer);
}
