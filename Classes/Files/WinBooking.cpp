// Booking a win: the won list, the daily, the note, the record, then the empty saved game.
#include "WinBooking.h"

#include "BufferNimbo.h"
#include "DailyChallenge.h"
#include "FileUtils.h"
#include "GameCodes.h"
#include "SavedGame.h"
#include "Statistics.h"

#include <algorithm>

namespace {

// Books a win through a chain of file writes that can be repeated after a stop at any step. The
// saved game is emptied near the end, so until then the same win can be booked again, and the note
// tells whether its record was already counted. Each failed write returns early with complete
// still false.
bool contains(const std::vector<int>& list, int code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

} // namespace

bool WinBooking::readNote(Note& note) {
    BufferNimbo buffer;
    buffer.ReadFile(kNoteFile, true);
    if (buffer.Empty()) return false;
    note.win.code = buffer.ReadInt();
    note.win.score = buffer.ReadInt();
    note.win.seconds = buffer.ReadInt();
    note.win.moves = buffer.ReadInt();
    note.before = buffer.ReadIntVector();
    note.after = buffer.ReadIntVector();
    // Refuses a note whose records are too short to hold every field.
    return note.before.size() >= RecordStore::kFieldCount && note.after.size() >= RecordStore::kFieldCount;
}

bool WinBooking::writeNote(const Note& note) {
    BufferNimbo buffer;
    buffer.WriteInt(note.win.code);
    buffer.WriteInt(note.win.score);
    buffer.WriteInt(note.win.seconds);
    buffer.WriteInt(note.win.moves);
    buffer.WriteIntVector(note.before);
    buffer.WriteIntVector(note.after);
    return buffer.SaveFile(kNoteFile, true);
}

void WinBooking::forget() {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string path = files->getWritablePath() + kNoteFile;
    if (files->isFileExist(path)) files->removeFile(path);
}

WinBooking::Outcome WinBooking::book(const Win& win, std::vector<int>& playedCodes, const Daily& daily,
                                     const std::string& savedGame, Statistics* statistics) {
    const std::string recordFile = RecordStore::getRecordFileNameByCode(win.code);
    BufferNimbo records;
    records.ReadFile(recordFile, true);
    std::vector<RecordStore::Entry> entries = RecordStore::readEntries(records);

    // A note of this very win whose record is already in the file: an earlier booking counted it and
    // was stopped before the saved game was emptied.
    Note note;
    bool counted = false;
    if (readNote(note) && note.win == win) {
        for (const RecordStore::Entry& e : entries) {
            // If the record equals the note's after state, it was saved. If it still holds the
            // before state, the booking stopped between note and record, and the win must be
            // counted now.
            if (e[RecordStore::kCode] == win.code) counted = e == note.after;
        }
    }
    Outcome out;
    if (counted) {
        // The record on disk already includes this win, so the earlier one comes from the note.
        out.previous = note.before;
    } else {
        // Changes only the entries in memory; they reach the file further down.
        out.previous = RecordStore::applyWin(entries, win.code, win.score, win.seconds, win.moves);
        note = {win, out.previous, {}};
        for (const RecordStore::Entry& e : entries) {
            if (e[RecordStore::kCode] == win.code) note.after = e;
        }
    }

    // Booked again, the code is already last in the list: the file comes out the same.
    playedCodes.erase(std::remove(playedCodes.begin(), playedCodes.end(), win.code), playedCodes.end());
    playedCodes.push_back(win.code);
    if (!GameCodes::savePlayedCodes(playedCodes)) return out;

    if (contains(daily.codes, win.code) && !contains(daily.done, win.code)) {
        daily.done.push_back(win.code);
        if (!DailyChallenge::save(daily.stamp, daily.done)) return out;
    }

    if (!counted) {
        // The note goes first. In the other order, a stop between the two would leave a counted
        // record without a note, and the next booking would count it twice.
        if (!writeNote(note) || !RecordStore::saveEntries(recordFile, entries)) return out;
        out.counted = true;
    }

    if (statistics && !statistics->won(win.code, win.seconds, win.moves)) return out;
    if (!SavedGame::saveEmpty(savedGame)) return out;
    // Dropped only once the saved game is empty, because until then a repeated booking needs the
    // note.
    forget();
    out.complete = true;
    return out;
}
